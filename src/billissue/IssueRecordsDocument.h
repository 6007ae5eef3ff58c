#pragma once

#include "IssueRecords.h"
#include "IssueSlipContent.h"
#include "common/ManagerGroups.h"
#include "session/Outcome.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

class Connection;

// What the issue records window works on: the group's departments, the records listed, and
// the record clicked with its lines, which its slip prints.
class IssueRecordsDocument
{
public:
    explicit IssueRecordsDocument(Connection &connection) : m_connection(connection) {}

    void setManagerId(int managerId) { m_managerId = managerId; }
    int managerId() const { return m_managerId; }
    void loadDepartments();
    const QList<GroupDepartment> &departments() const { return m_departments; }

    // Refused with "请选择部门" when the filter is on without a department. A new list has no
    // record chosen, so no lines of another record stay beside it.
    Outcome list(bool departmentFilter, const std::optional<QString> &department, const QDate &from,
                 const QDate &to);
    const QList<IssueRecordRow> &records() const { return m_records; }

    // Row counts from 1, as the grid shows it.
    void select(int row);
    std::optional<int> selected() const { return m_selected; }
    const QList<IssueLineRow> &lines() const { return m_lines; }

    static QStringList recordCells(int row, const IssueRecordRow &record);
    static QStringList lineCells(int row, const IssueLineRow &line);

    // The slip of the chosen record, its lines read afresh; none without a chosen record.
    std::optional<IssueSlip::Content> slip(IssueSlip::Variant variant);

private:
    Connection &m_connection;
    int m_managerId = 0;
    QList<GroupDepartment> m_departments;
    QList<IssueRecordRow> m_records;
    std::optional<int> m_selected;
    QList<IssueLineRow> m_lines;
};
