#pragma once

#include "WriteOffs.h"
#include "common/core/ManagerGroups.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>

#include <optional>

class Connection;

// What the write-off records window works on: the group and its departments, the group's records
// in a range of dates (of one department when chosen) and the books of the record picked. Only reads.
class WriteOffRecordsDocument
{
public:
    WriteOffRecordsDocument(Connection &connection, int managerId);
    // On the program's connection.
    explicit WriteOffRecordsDocument(int managerId);

    int managerId() const { return m_managerId; }
    void setManagerId(int managerId) { m_managerId = managerId; }

    // The group's departments, for the department choice.
    Outcome loadDepartments();
    const QList<GroupDepartment> &departments() const { return m_departments; }
    // Where the department stands in departments(); -1 when the group does not serve it.
    int departmentIndex(const QString &code) const;

    // Lists the records from `from` to `to`, both days included, of departments()[department] when
    // `byDepartment`; the record picked goes. Refused without a group, a department asked for but
    // not chosen, or a date, and when `from` is after `to`.
    Outcome list(const std::optional<QDate> &from, const std::optional<QDate> &to, bool byDepartment,
                 int department);
    const Rows<WriteOffRecord> &records() const { return m_records; }

    // Reads the books of record `index`, which becomes the record picked; nothing for an index
    // that is no record.
    Outcome pick(int index);
    const std::optional<WriteOffRecord> &picked() const { return m_picked; }
    const Rows<WriteOffLine> &lines() const { return m_lines; }

private:
    Connection &m_connection;
    int m_managerId = 0;
    QList<GroupDepartment> m_departments;
    Rows<WriteOffRecord> m_records;
    std::optional<WriteOffRecord> m_picked;
    Rows<WriteOffLine> m_lines;
};
