/*
 * Reads from the issue records which books departments hold now. A book counts as held while its
 * issue line has neither a write-off nor a return date and the book itself is in state 领用. The
 * counts and the book list share the same SQL fragments for this, so both follow one rule.
 */
#include "DepartmentHoldings.h"

#include "StockStatistics.h"
#include "billstock/core/BillBooks.h"
#include "db/BoundLists.h"
#include "db/Connection.h"

namespace DepartmentHoldings {

namespace {

// Further joins must go between this fragment and kStillHeld, which opens the WHERE clause; later
// conditions follow with AND.
const QString kHeldLines = QStringLiteral(
    "FROM [票据领用记录] r INNER JOIN [票据领用清单] l ON r.[票据领用记录编号] = l.[领用记录编号] "
    "INNER JOIN [票据入库单] b ON b.[入库单编号] = l.[入库单编号] ");
const QString kStillHeld = QStringLiteral(
    "WHERE l.[核销日期] IS NULL AND l.[归还日期] IS NULL AND b.[状态] = ?");

} // namespace

QHash<QString, QList<int>> countsByDepartment(Connection &connection, const QStringList &typeCodes)
{
    // The values follow the placeholders through the statement: the type codes belong to the count
    // columns of the SELECT list, the state to the WHERE clause behind them.
    QVariantList params = boundValues(typeCodes);
    params << BillBooks::kIssued;
    // Grouped by the department table's code, so each comes back spelled as the tree holds it.
    Recordset rs = connection.query(
        QStringLiteral("SELECT d.[职能部门编号], %1 ").arg(
            StockStatistics::countColumns(QStringLiteral("b.[票据类型编号]"), typeCodes.size(), true))
            + kHeldLines
            + QStringLiteral("INNER JOIN [职能部门new] d ON d.[职能部门编号] = r.[领用部门代号] ") + kStillHeld
            + QStringLiteral(" GROUP BY d.[职能部门编号]"),
        params);
    QHash<QString, QList<int>> held;
    while (rs.next()) {
        QList<int> counts;
        // Column 0 is the department code, so the count of type k stands in column k + 1. A
        // department that holds nothing yields no group and is absent from the result.
        for (int k = 0; k < typeCodes.size(); ++k)
            counts << rs.value(k + 1).toInt();
        held.insert(rs.text(0), counts);
    }
    return held;
}

QList<Department> receivingDepartments(Connection &connection)
{
    Recordset rs = connection.query(QStringLiteral(
        "SELECT [职能部门编号], [职能部门名称] FROM [职能部门new] WHERE [发票领用] = 1 ORDER BY [职能部门编号]"));
    QList<Department> departments;
    while (rs.next())
        departments << Department{rs.text(0), rs.text(1)};
    return departments;
}

QList<HeldBook> booksOf(Connection &connection, const QString &department)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT t.[票据类型], b.[入库单编号], b.[入库时间], r.[领用日期], b.[起始编号], b.[终止编号], "
                       "b.[份数] ")
            + kHeldLines
            + QStringLiteral("INNER JOIN [票据类型] t ON b.[票据类型编号] = t.[票据类型代号] ") + kStillHeld
            + QStringLiteral(" AND r.[领用部门代号] = ? ORDER BY b.[票据类型编号], l.[入库单编号]"),
        {BillBooks::kIssued, department});
    QList<HeldBook> books;
    while (rs.next()) {
        books << HeldBook{rs.text(0), rs.text(1), rs.date(2),
                          rs.date(3), rs.text(4), rs.text(5),
                          rs.integer(6)};
    }
    return books;
}

} // namespace DepartmentHoldings
