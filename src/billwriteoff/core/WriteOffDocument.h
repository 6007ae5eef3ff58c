#pragma once

#include "WriteOffs.h"
#include "common/core/BillTypes.h"
#include "common/core/ManagerGroups.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QString>

class Connection;

// What the write-off window works on: the group, its departments and types, the books the
// chosen department holds with their marks, the totals of the marked books and the number
// the next write-off takes.
class WriteOffDocument
{
public:
    explicit WriteOffDocument(Connection &connection);
    // On the program's connection.
    WriteOffDocument();

    Outcome loadGroups(const QString &postCode);
    const QList<ManagerGroup> &groups() const { return m_groups; }

    // A new group: its types and departments; the department, the books and the totals go.
    Outcome chooseGroup(int managerId);
    int managerId() const { return m_managerId; }
    const QList<BillType> &types() const { return m_types; }
    const QList<GroupDepartment> &departments() const { return m_departments; }

    Outcome chooseDepartment(const GroupDepartment &department);
    const QString &departmentCode() const { return m_department.code; }
    // Code, a blank and the name, as the department box shows it.
    QString departmentText() const;
    // Empty code: every type.
    Outcome setTypeFilter(const QString &typeCode);
    Outcome setUsedUpOnly(bool usedUpOnly);
    bool usedUpOnly() const { return m_usedUpOnly; }

    const Rows<HeldBook> &books() const { return m_books; }
    bool isMarked(int row) const { return m_books.value(row).marked; }
    void toggle(int row);
    // Marks the rows from `current` to `last`, down or up, but `current`, which took its own click;
    // rows already marked stay as they are.
    void markRange(int current, int last);
    void markAll(bool marked);
    int markedCount() const;
    QList<HeldBook> markedBooks() const;
    WriteOffTotals totals() const { return WriteOffTotals::of(markedBooks()); }
    // The boxes are empty after a listing or a write-off, until something is marked or unmarked.
    bool totalsShown() const { return m_totalsShown; }

    // The number proposed for the prefix.
    Outcome setPrefix(const QString &prefix);
    const QString &prefix() const { return m_prefix; }
    const RecordNumber &number() const { return m_number; }

    // The marked row with an unpaid pre-issued bill that stops a write-off without voiding them.
    std::optional<int> firstUnpaidMarked() const;
    // Writes the marked books off as one record, all or nothing. Nothing marked: done, nothing written.
    Outcome writeOff(const QDate &date, const WriteOffOptions &options, const QString &reason,
                     const QString &operatorId);
    // The number of the last write-off.
    const QString &lastWritten() const { return m_lastWritten; }

private:
    Outcome reload();

    Connection &m_connection;
    QList<ManagerGroup> m_groups;
    int m_managerId = 0;
    QList<BillType> m_types;
    QList<GroupDepartment> m_departments;
    GroupDepartment m_department;
    QString m_typeCode;
    bool m_usedUpOnly = true;
    Rows<HeldBook> m_books;
    bool m_totalsShown = false;
    QString m_prefix;
    RecordNumber m_number{1, QStringLiteral("00001")};
    QString m_lastWritten;
};
