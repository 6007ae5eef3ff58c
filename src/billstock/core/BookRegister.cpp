/*
 * Builds one SELECT per request from shared fragments: the columns, the join to a book's latest
 * issue, the conditions and the order. Both queries end in read(), which turns records into rows
 * by column position. The issue join matches a single line ID, so a book issued several times
 * stays one row, and a book never issued stays in with empty issue columns.
 */
#include "BookRegister.h"

#include "db/Connection.h"
#include "base/DateText.h"

namespace BookRegister {

namespace {

// read() depends on these positions: 0 to 13 go to BillBooks::fromRecord(), 14 to 16 are the
// cancellation, issue and write-off dates. A query that adds the type name must append it as
// column 17.
const QString kColumns = QStringLiteral(
    "SELECT b.[ID], b.[管理人ID], b.[入库单编号], b.[票据类型编号], b.[份数], b.[起始编号], b.[终止编号], "
    "b.[入库时间], b.[状态], b.[税控机编号], b.[税控], b.[流水号], b.[备注], b.[使用], b.[税务注销日期], "
    "r.[领用日期], l.[核销日期]");

// The book's issue line of the latest issue date; of two lines on that date, the later one.
const QString kLatestIssue = QStringLiteral(
    " LEFT JOIN [票据领用清单] l ON l.[ID] = (SELECT TOP 1 l2.[ID] FROM [票据领用清单] l2 "
    "INNER JOIN [票据领用记录] r2 ON l2.[领用记录编号] = r2.[票据领用记录编号] "
    "WHERE l2.[入库单编号] = b.[入库单编号] ORDER BY r2.[领用日期] DESC, l2.[ID] DESC) "
    "LEFT JOIN [票据领用记录] r ON r.[票据领用记录编号] = l.[领用记录编号]");

QString orderBy(Sort sort)
{
    switch (sort) {
    // Length before text puts "99" ahead of "100", which a plain text order would reverse.
    case Sort::ByNumber: return QStringLiteral(" ORDER BY LEN(b.[入库单编号]), b.[入库单编号], b.[入库时间]");
    case Sort::ByStockDate: return QStringLiteral(" ORDER BY b.[入库时间], b.[入库单编号]");
    // SQL Server sorts nulls first, so books without an issue lead the list.
    case Sort::ByIssueDate: return QStringLiteral(" ORDER BY r.[领用日期], b.[入库时间], b.[入库单编号]");
    case Sort::ByWriteOffDate:
        return QStringLiteral(" ORDER BY l.[核销日期], b.[入库时间], r.[领用日期], b.[入库单编号]");
    }
    return {};
}

QString day(const QDateTime &when)
{
    return dashedDateText(when.date());
}

QList<Row> read(Recordset rs, const std::optional<QString> &typeName)
{
    QList<Row> rows;
    while (rs.next()) {
        Row row;
        row.stock.book = BillBooks::fromRecord(rs);
        // Without a given name the query must have selected column 17.
        row.stock.typeName = typeName ? *typeName : rs.text(17);
        row.stock.issueDate = day(rs.dateTime(15));
        row.writeOffDate = day(rs.dateTime(16));
        row.taxCancelled = rs.date(14);
        rows << row;
    }
    return rows;
}

} // namespace

QString Row::shownState() const
{
    return stock.book.state == QStringLiteral("核销") && taxCancelled.isValid() ? kTaxCancelled : stock.book.state;
}

QList<Row> books(Connection &connection, const Conditions &c)
{
    // Each condition appends its text and its values together, since the placeholders are matched
    // by position.
    QString where = QStringLiteral(" WHERE b.[票据类型编号] = ? AND b.[管理人ID] = ?");
    QVariantList params = {c.typeCode, c.managerId};
    if (c.stockDays) {
        where += QStringLiteral(" AND b.[入库时间] >= ? AND b.[入库时间] < ?");
        // The end is the midnight after the last day, excluded: for 3 to 5 March the test is below
        // 6 March 00:00, so a book stocked late on the 5th still counts.
        params << QDateTime(c.stockDays->first, QTime(0, 0)) << QDateTime(c.stockDays->second.addDays(1), QTime(0, 0));
    }
    if (c.machine) {
        where += QStringLiteral(" AND b.[税控机编号] = ?");
        params << *c.machine;
    }
    if (c.range) {
        where += QStringLiteral(" AND b.[起始编号] = ? AND b.[终止编号] = ?");
        params << c.range->first << c.range->second;
    }
    // This state is derived, as in Row::shownState(), so it is searched as 核销 with a cancellation
    // date. Searching plain 核销 finds those books too.
    if (c.state == kTaxCancelled) {
        where += QStringLiteral(" AND b.[状态] = ? AND b.[税务注销日期] IS NOT NULL");
        params << QStringLiteral("核销");
    } else if (c.state) {
        where += QStringLiteral(" AND b.[状态] = ?");
        params << *c.state;
    }
    return read(connection.query(kColumns + QStringLiteral(" FROM [票据入库单] b") + kLatestIssue + where
                                     + orderBy(c.sort),
                                 params),
                c.typeName);
}

QList<Row> booksHoldingBill(Connection &connection, int managerId, const QString &billNumber, Sort sort)
{
    // EXISTS only tests for the bill, so matching bill rows cannot multiply a book.
    return read(connection.query(
                    kColumns + QStringLiteral(", t.[票据类型] FROM [票据入库单] b INNER JOIN [票据类型] t ON "
                                              "b.[票据类型编号] = t.[票据类型代号]")
                        + kLatestIssue
                        + QStringLiteral(" WHERE b.[管理人ID] = ? AND EXISTS (SELECT 1 FROM [票据] p WHERE "
                                         "p.[入库单编号] = b.[入库单编号] AND p.[票据编号] = ?)")
                        + orderBy(sort),
                    {managerId, billNumber}),
                std::nullopt);
}

} // namespace BookRegister
