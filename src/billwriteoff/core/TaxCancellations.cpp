#include "TaxCancellations.h"

#include "StaleBooks.h"
#include "common/core/BillTypes.h"
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "common/core/RecordNumber.h"

#include <QSet>

namespace TaxCancellations {

QList<CancellableBook> cancellable(Connection &connection, const QString &typeCode)
{
    // The latest issue line and the latest write-off are each picked as one row, so two lines of
    // the same day cannot list a book twice.
    QString sql = QStringLiteral(
        "SELECT [b].[ID], [b].[入库单编号], [b].[票据类型编号], [类型].[票据类型], [b].[起始编号], [b].[终止编号], "
        "[b].[份数], [b].[入库时间], [r].[领用日期], [d].[职能部门名称], [e].[姓名], [l].[归还日期], [l].[核销日期], "
        "[h].[核销说明] "
        "FROM [票据入库单] [b] "
        "INNER JOIN (%1) [类型] ON [b].[票据类型编号] = [类型].[票据类型代号] "
        "INNER JOIN [票据领用清单] [l] ON [l].[ID] = (SELECT MAX([l2].[ID]) FROM [票据领用清单] [l2] "
        "INNER JOIN [票据领用记录] [r2] ON [r2].[票据领用记录编号] = [l2].[领用记录编号] "
        "WHERE [l2].[入库单编号] = [b].[入库单编号] AND [r2].[领用日期] = (SELECT MAX([r3].[领用日期]) "
        "FROM [票据领用清单] [l3] INNER JOIN [票据领用记录] [r3] ON [r3].[票据领用记录编号] = [l3].[领用记录编号] "
        "WHERE [l3].[入库单编号] = [b].[入库单编号])) "
        "INNER JOIN [票据领用记录] [r] ON [r].[票据领用记录编号] = [l].[领用记录编号] "
        "INNER JOIN [票据核销记录] [h] ON [h].[ID] = (SELECT MAX([h2].[ID]) FROM [票据核销] [w2] "
        "INNER JOIN [票据核销记录] [h2] ON [h2].[核销记录编号] = [w2].[核销记录编号] "
        "WHERE [w2].[入库单编号] = [b].[入库单编号] AND [h2].[核销日期] = (SELECT MAX([h3].[核销日期]) "
        "FROM [票据核销] [w3] INNER JOIN [票据核销记录] [h3] ON [h3].[核销记录编号] = [w3].[核销记录编号] "
        "WHERE [w3].[入库单编号] = [b].[入库单编号])) "
        "LEFT JOIN [职能部门new] [d] ON [d].[职能部门编号] = [r].[领用部门代号] "
        "LEFT JOIN [员工档案] [e] ON [e].[工号] = [r].[领用人代号] "
        "WHERE [b].[状态] = N'核销' AND [b].[税务注销日期] IS NULL "
        "AND [l].[归还日期] IS NOT NULL AND [l].[核销日期] IS NOT NULL")
                      .arg(BillTypes::listSql());
    QVariantList params;
    if (!typeCode.isEmpty()) {
        sql += QStringLiteral(" AND [b].[票据类型编号] = ?");
        params << typeCode;
    }
    sql += QStringLiteral(" ORDER BY [b].[票据类型编号], LEN([b].[入库单编号]), [b].[入库单编号]");
    Recordset rows = connection.query(sql, params);
    QList<CancellableBook> books;
    while (rows.next()) {
        CancellableBook b;
        b.id = rows.value(0).toLongLong();
        b.bookNumber = rows.text(1);
        b.typeCode = rows.text(2);
        b.typeName = rows.text(3);
        b.firstNumber = rows.text(4);
        b.lastNumber = rows.text(5);
        b.copies = rows.integer(6);
        b.stockedIn = rows.date(7);
        b.issueDate = rows.date(8);
        b.department = rows.text(9);
        b.recipient = rows.text(10);
        b.returned = rows.date(11);
        b.writtenOff = rows.date(12);
        b.reason = rows.text(13);
        books.append(b);
    }
    return books;
}

RecordNumber proposal(Connection &connection)
{
    const QVariant max = connection.scalar(
        QStringLiteral("SELECT MAX(ISNULL([流水号], 0)) FROM [票据税务注销记录] WHERE ISNULL([字], '') = ''"));
    const int serial = max.isNull() ? 1 : max.toInt() + 1;
    return {serial, formatRecordNumber({}, serial, 5)};
}

RecordNumber freeProposal(Connection &connection)
{
    return nextRecordNumber(connection, {QStringLiteral("票据税务注销记录"), QStringLiteral("流水号"),
                                         QStringLiteral("注销记录编号"), QStringLiteral("ISNULL([字], '') = ''"), {}, {}, 5});
}

bool exists(Connection &connection, const QString &number)
{
    return connection.exists(
        QStringLiteral("SELECT [ID] FROM [票据税务注销记录] WITH (UPDLOCK, HOLDLOCK) WHERE [注销记录编号] = ?"), {number});
}

QStringList staleBooks(Connection &connection, const QList<CancellableBook> &books)
{
    return staleInChunks(books, [&](const QList<CancellableBook> &chunk) {
        QVariantList numbers;
        for (const CancellableBook &b : chunk)
            numbers << b.bookNumber;
        Recordset rows = connection.query(
            QStringLiteral("SELECT [入库单编号] FROM [票据入库单] WITH (UPDLOCK) WHERE [入库单编号] IN (%1) "
                           "AND [状态] = N'核销' AND [税务注销日期] IS NULL")
                .arg(placeholders(numbers.size())),
            numbers);
        QSet<QString> current;
        while (rows.next())
            current.insert(rows.text(0));
        QStringList stale;
        for (const CancellableBook &b : chunk) {
            if (!current.contains(b.bookNumber))
                stale << b.bookNumber;
        }
        return stale;
    });
}

void write(Connection &connection, const TaxCancellation &record, const QList<CancellableBook> &books)
{
    insertNumbered(connection, QStringLiteral("票据税务注销记录"),
                   {{QStringLiteral("注销记录编号"), record.number},
                    {QStringLiteral("注销日期"), record.date},
                    {QStringLiteral("注销数量"), int(books.size())},
                    {QStringLiteral("注销人"), record.operatorId},
                    {QStringLiteral("流水号"), record.serial},
                    {QStringLiteral("注销说明"),
                     record.description.isEmpty() ? QVariant() : QVariant(record.description)},
                    {QStringLiteral("CzyDH"), record.operatorId},
                    {QStringLiteral("updatedate"), QDate::currentDate()}});
    // As sets, a statement a chunk: a book no longer written off and uncancelled leaves the
    // count short, and the whole cancellation rolls back.
    forEachChunk(books, itemsPerStatement(1, 1), [&](const QList<CancellableBook> &chunk) {
        QVariantList values{record.date};
        for (const CancellableBook &b : chunk)
            values << b.bookNumber;
        expectChanged(connection.execute(QStringLiteral("UPDATE [票据入库单] SET [税务注销日期] = ? "
                                                        "WHERE [入库单编号] IN (%1) AND [状态] = N'核销' "
                                                        "AND [税务注销日期] IS NULL")
                                             .arg(placeholders(chunk.size())),
                                         values),
                      chunk.size());
    });
    QList<QVariantList> lines;
    lines.reserve(books.size());
    for (const CancellableBook &b : books)
        lines << QVariantList{record.number, b.bookNumber, b.copies};
    connection.insertRows(QStringLiteral("票据税务注销清单"),
                          {QStringLiteral("注销记录编号"), QStringLiteral("入库单编号"), QStringLiteral("注销份数")}, lines);
}

QList<TaxCancellationRecord> records(Connection &connection, const QDate &from, const QDate &to)
{
    Recordset rows = connection.query(
        QStringLiteral("SELECT [c].[注销记录编号], [c].[注销日期], ISNULL([e].[姓名], [c].[注销人]), [c].[注销数量] "
                       "FROM [票据税务注销记录] [c] LEFT JOIN [员工档案] [e] ON [c].[注销人] = [e].[工号] "
                       "WHERE [c].[注销日期] >= ? AND [c].[注销日期] < ? ORDER BY [c].[注销记录编号]"),
        {from, to.addDays(1)});
    QList<TaxCancellationRecord> list;
    while (rows.next())
        list.append({rows.text(0), rows.date(1), rows.text(2), rows.integer(3)});
    return list;
}

QList<TaxCancellationLine> lines(Connection &connection, const QString &number)
{
    Recordset rows = connection.query(
        QStringLiteral("SELECT [类型].[票据类型], [b].[入库单编号], [b].[入库时间], [b].[起始编号], [b].[终止编号], "
                       "[t].[注销份数] FROM [票据税务注销清单] [t] "
                       "INNER JOIN [票据入库单] [b] ON [t].[入库单编号] = [b].[入库单编号] "
                       "INNER JOIN (%1) [类型] ON [b].[票据类型编号] = [类型].[票据类型代号] "
                       "WHERE [t].[注销记录编号] = ? ORDER BY [b].[入库单编号]")
            .arg(BillTypes::listSql()),
        {number});
    QList<TaxCancellationLine> list;
    while (rows.next()) {
        list.append({rows.text(0), rows.text(1), rows.dateTime(2), rows.text(3), rows.text(4), rows.integer(5)});
    }
    return list;
}

} // namespace TaxCancellations
