#pragma once

#include "CountRows.h"
#include "common/core/BillTypes.h"
#include "common/core/DepartmentTree.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QStringList>

class Connection;

// What the window of the books each department holds works on: the department tree, the
// stock bill types, and the counts of the ticked departments per ticked type.
class DepartmentCountDocument
{
public:
    explicit DepartmentCountDocument(Connection &connection) : m_connection(connection) {}
    // On the program's connection.
    DepartmentCountDocument();

    // The departments in display order and the stock types by code.
    Outcome loadLists();
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }
    const QList<BillType> &types() const { return m_types; }

    // Refused unless a department and a type are ticked.
    static Outcome checkChoice(const QStringList &departmentCodes, const QStringList &typeCodes);
    // One row per department in the order given, then the totals; none after a failure.
    Outcome count(const QStringList &departmentCodes, const QStringList &typeCodes);
    const QList<CountRow> &counts() const { return m_counts; }

private:
    Connection &m_connection;
    QList<DepartmentTree::Row> m_departments;
    QList<BillType> m_types;
    QList<CountRow> m_counts;
};
