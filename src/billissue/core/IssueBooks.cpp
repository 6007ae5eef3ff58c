/*
 * Reads which bill books a manager group still has in stock and who may receive or already holds
 * them, and writes a finished issue to the database. The two long queries are templates: callers
 * fill in a condition, and the manager's number is always bound before the condition's own values.
 * Writing goes from the record to the books' state, then the lines and, on request, the settlement
 * of fixed-value books. These steps share the caller's transaction, because a book found missing
 * halfway leaves earlier rows already written.
 */
#include "IssueBooks.h"

#include "common/core/RecordNumber.h"
#include "db/BoundLists.h"
#include "db/Connection.h"

#include <QSet>

namespace IssueBooks {

namespace {

// The inner join to the bills keeps just those neither issued nor void, so a book with none left
// forms no group and drops out of the list. COUNT, MIN and SUM therefore describe the remaining
// bills, while 起始编号 and 终止编号 still give the whole book. %1 takes further conditions, %2 the sort
// order.
const QString kInStock = QStringLiteral(
    "SELECT [票据入库单].[入库单编号], [票据入库单].[票据类型编号], [票据入库单].[入库时间], "
    "[票据入库单].[起始编号], [票据入库单].[终止编号], COUNT([票据].[ID]) AS [份数], "
    "MIN([票据].[票据编号]) AS [可用起始号], SUM([票据].[金额]) AS [金额], ISNULL([票据类型].[定额], 0) AS [定额] "
    "FROM [票据入库单] "
    "INNER JOIN [票据] ON [票据].[入库单编号] = [票据入库单].[入库单编号] "
    "INNER JOIN [票据类型] ON [票据入库单].[票据类型编号] = [票据类型].[票据类型代号] "
    "WHERE [票据入库单].[状态] = N'在库' AND [票据入库单].[管理人ID] = ? "
    "AND [票据入库单].[入库单编号] NOT LIKE N'%小票%' "
    "AND ISNULL([票据].[开票部门编号], '') = '' AND [票据].[开票日期] IS NULL AND [票据].[作废日期] IS NULL %1 "
    "GROUP BY [票据入库单].[入库单编号], [票据入库单].[票据类型编号], [票据入库单].[入库时间], "
    "[票据入库单].[起始编号], [票据入库单].[终止编号], [票据类型].[定额] "
    "ORDER BY %2");

// The newest record wins, with the higher ID deciding between two of the same date. Staff are
// joined with LEFT JOIN, so a holder is still found when the recipient has no staff entry; a
// record whose department is unknown is not.
const QString kHolder = QStringLiteral(
    "SELECT TOP 1 [职能部门new].[职能部门名称], [员工档案].[姓名], [票据领用记录].[领用日期] "
    "FROM [票据领用记录] "
    "INNER JOIN [票据领用清单] ON [票据领用清单].[领用记录编号] = [票据领用记录].[票据领用记录编号] "
    "INNER JOIN [职能部门new] ON [票据领用记录].[领用部门代号] = [职能部门new].[职能部门编号] "
    "LEFT JOIN [员工档案] ON [票据领用记录].[领用人代号] = [员工档案].[工号] "
    "WHERE [票据领用记录].[管理人ID] = ? AND %1 "
    "ORDER BY [票据领用记录].[领用日期] DESC, [票据领用记录].[ID] DESC");

// The condition must hold exactly one placeholder, which takes the value; it follows the manager's
// placeholder in the query.
std::optional<IssueHolder> holder(Connection &connection, const QString &condition, int managerId,
                                  const QString &value)
{
    Recordset rows = connection.query(kHolder.arg(condition), {managerId, value});
    if (!rows.next())
        return std::nullopt;
    return IssueHolder{rows.text(0), rows.text(1), rows.dateTime(2)};
}

// Marks the books issued, or returns the first of them no longer in stock: another desk may have
// issued it meanwhile. Their rows are held first, so the read names the very books the update misses.
std::optional<QString> issueBooks(Connection &connection, const QList<StockBook> &books)
{
    QStringList numbers;
    for (const StockBook &b : books)
        numbers << b.book;
    // UPDLOCK with HOLDLOCK keeps the rows locked until the transaction ends, so one must be open;
    // without it the locks would be gone before the update below.
    Recordset rows = connection.query(QStringLiteral("SELECT [入库单编号] FROM [票据入库单] WITH (UPDLOCK, HOLDLOCK) "
                                                     "WHERE [入库单编号] IN (%1) AND [状态] = N'在库'")
                                          .arg(placeholders(numbers.size())),
                                      boundValues(numbers));
    QSet<QString> inStock;
    // Both sides are case-folded, so a number stored as "a01" still answers for a book listed as
    // "A01".
    while (rows.next())
        inStock.insert(rows.text(0).toCaseFolded());
    for (const QString &number : std::as_const(numbers)) {
        if (!inStock.contains(number.toCaseFolded()))
            return number;
    }
    // The numbers must be distinct: a book listed twice would make two entries but one changed
    // row, and the count check below would report the first number as gone.
    const int changed = connection.execute(QStringLiteral("UPDATE [票据入库单] SET [状态] = N'领用' "
                                                          "WHERE [入库单编号] IN (%1) AND [状态] = N'在库'")
                                               .arg(placeholders(numbers.size())),
                                           boundValues(numbers));
    // Held since the read, every one of them changes; were one missed, nothing would stand either.
    if (changed != numbers.size())
        return numbers.first();
    return std::nullopt;
}

// The remaining bills of the fixed-value books, issued and paid today by the department.
void settle(Connection &connection, const QVariantList &books, const QString &department, const QDate &today)
{
    // Each statement binds three fixed values besides its book numbers, and the chunk size is
    // asked for with that in mind.
    forEachChunk(books, itemsPerStatement(1, 3), [&](const QVariantList &chunk) {
        // The conditions repeat those of the in-stock query, so bills already issued or void keep
        // their own dates and department.
        connection.execute(QStringLiteral("UPDATE [票据] SET [开票日期] = ?, [收款日期] = ?, [开票部门编号] = ? "
                                          "WHERE [入库单编号] IN (%1) AND ISNULL([开票部门编号], '') = '' "
                                          "AND [开票日期] IS NULL AND [作废日期] IS NULL")
                               .arg(placeholders(chunk.size())),
                           QVariantList{today, today, department} + chunk);
    });
}

} // namespace

QList<StockBook> inStock(Connection &connection, const StockFilter &filter)
{
    QString condition;
    QVariantList params{filter.managerId};
    if (!filter.typeCode) {
        // A type whose 税控 is null counts as a non-tax type here.
        condition = QStringLiteral("AND ISNULL([票据类型].[税控], 0) = 0");
    } else {
        condition = QStringLiteral("AND [票据入库单].[票据类型编号] = ?");
        // Values are added in the order their placeholders appear in the query: manager, type,
        // machine.
        params << *filter.typeCode;
        if (!filter.machine.isEmpty()) {
            condition += QStringLiteral(" AND [票据入库单].[税控机编号] = ?");
            params << filter.machine;
        }
    }
    // Sorting by length first puts "9" before "10", which plain text order would reverse.
    const QString order = filter.typeCode
                              ? QStringLiteral("LEN([票据入库单].[入库单编号]), [票据入库单].[入库单编号]")
                              : QStringLiteral("[票据入库单].[入库单编号]");
    Recordset rows = connection.query(kInStock.arg(condition, order), params);
    QList<StockBook> books;
    while (rows.next()) {
        StockBook b;
        b.book = rows.text(0);
        b.typeCode = rows.text(1);
        b.stockedIn = rows.dateTime(2);
        b.firstNumber = rows.text(3);
        b.lastNumber = rows.text(4);
        b.remaining = rows.integer(5);
        b.firstRemaining = rows.text(6);
        b.amount = rows.money(7);
        b.fixedValue = rows.integer(8) != 0;
        // The machine is copied from the filter, not read from the row; StockFilter::lists()
        // compares it later when a book is given back.
        b.machine = filter.machine;
        books.append(b);
    }
    return books;
}

QList<Recipient> recipients(Connection &connection, const QString &departmentCode)
{
    Recordset rows = connection.query(
        QStringLiteral("SELECT [员工档案].[工号], [员工档案].[姓名] FROM [岗位员工new] "
                       "INNER JOIN [员工档案] ON [岗位员工new].[员工代号] = [员工档案].[工号] "
                       "INNER JOIN [岗位信息new] ON [岗位员工new].[岗位代号] = [岗位信息new].[岗位代号] "
                       "WHERE [岗位员工new].[入岗日期] IS NOT NULL AND [岗位员工new].[离岗日期] IS NULL "
                       "AND [员工档案].[离职日期] IS NULL AND [岗位信息new].[终止日期] IS NULL "
                       "AND [岗位信息new].[职能部门代号] = ?"),
        {departmentCode});
    QList<Recipient> list;
    while (rows.next()) {
        const QString name = rows.text(1);
        list.append({rows.text(0), name.isEmpty() ? QStringLiteral("None") : name});
    }
    return list;
}

std::optional<IssueHolder> holderOfBill(Connection &connection, int managerId, const QString &billNumber)
{
    // Should several books contain a bill with this number, the latest issue among them is
    // returned.
    return holder(connection,
                  QStringLiteral("[票据领用清单].[入库单编号] IN (SELECT [入库单编号] FROM [票据] WHERE [票据编号] = ?)"),
                  managerId, billNumber);
}

std::optional<IssueHolder> holderOfBook(Connection &connection, int managerId, const QString &book)
{
    return holder(connection, QStringLiteral("[票据领用清单].[入库单编号] = ?"), managerId, book);
}

bool recordExists(Connection &connection, const QString &number)
{
    return connection.exists(
        QStringLiteral("SELECT 1 FROM [票据领用记录] /* informs */ WHERE [票据领用记录编号] = ?"), {number});
}

// The record goes in before the books are checked, so a returned book number means rows have
// already been written and the caller must not commit. For two books worth 500.00 and 250.00 the
// record holds quantity 2 and total 750.00.
std::optional<QString> write(Connection &connection, const IssueRecordEntry &entry, const QDate &today)
{
    Money total;
    for (const StockBook &b : entry.books)
        total += b.amount;
    insertNumbered(connection, QStringLiteral("票据领用记录"),
                   {{QStringLiteral("票据领用记录编号"), entry.number},
                    {QStringLiteral("管理人ID"), entry.managerId},
                    {QStringLiteral("领用日期"), entry.date},
                    {QStringLiteral("领用部门代号"), entry.department},
                    {QStringLiteral("领用人代号"), entry.recipient},
                    {QStringLiteral("领用数量"), int(entry.books.size())},
                    {QStringLiteral("领用票面金额合计"), total.toVariant()},
                    {QStringLiteral("领用时核销"), entry.settleAtIssue ? 1 : 0},
                    {QStringLiteral("流水号"), entry.serial}});
    // With room for, say, 1000 numbers in a statement, 2500 books go in runs of 1000, 1000 and
    // 500; mid() shortens the last one.
    const qsizetype perStatement = itemsPerStatement(1);
    for (qsizetype at = 0; at < entry.books.size(); at += perStatement) {
        if (const auto gone = issueBooks(connection, entry.books.mid(at, perStatement)))
            return gone;
    }
    QList<QVariantList> lines;
    QVariantList settled;
    for (const StockBook &b : entry.books) {
        // Count, first number and amount are taken from the books as they were listed, not read
        // again here.
        lines.append({entry.number, b.book, b.remaining, b.firstRemaining, b.amount.toVariant()});
        if (b.fixedValue)
            settled << b.book;
    }
    connection.insertRows(QStringLiteral("票据领用清单"),
                          {QStringLiteral("领用记录编号"), QStringLiteral("入库单编号"), QStringLiteral("领用份数"),
                           QStringLiteral("起始编号"), QStringLiteral("金额")},
                          lines);
    // Settled bills are dated today, even when the record itself carries another date.
    if (entry.settleAtIssue)
        settle(connection, settled, entry.department, today);
    return std::nullopt;
}

} // namespace IssueBooks
