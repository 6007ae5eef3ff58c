#include "WriteOffs.h"

#include "StaleBooks.h"
#include "common/core/BillTypes.h"
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "common/core/RecordNumber.h"

#include <QHash>

namespace {

const QString kVoidReason = QStringLiteral("核销时作废");

// The write-off lines of the book of the row's `books` ([票据入库单] unless the statement names it otherwise).
// They inform: a write-off adds lines only to a book it holds first.
QString writeOffLinesSql(const QString &books = QStringLiteral("[票据入库单]"))
{
    return QStringLiteral("SELECT COUNT(*) FROM [票据核销] /* informs */ WHERE [票据核销].[入库单编号] = %1.[入库单编号]")
        .arg(books);
}

// Runs `sql` with "%1" replaced by the marks of `keys`, after the leading values, when there are keys.
// Returns the rows it changed.
int forKeys(Connection &connection, const QString &sql, QVariantList leading, const QVariantList &keys)
{
    if (keys.isEmpty())
        return 0;
    leading += keys;
    return connection.execute(sql.arg(placeholders(keys.size())), leading);
}

// The bills of one chunk of books, stamped and voided as the options say. A bill voided before
// keeps its date and reason; it only gets the write-off stamp, as the line counts it written off.
// The voiding and the return change as many rows as the list counted; the stamps of bills voided
// or issued earlier fill in what is missing, whatever its count.
void stampBills(Connection &connection, const WriteOffHeader &h, const QList<HeldBook> &chunk)
{
    QVariantList withBlank, withUnpaid, toStamp, lines, books;
    int blankBills = 0;
    int unpaidBills = 0;
    for (const HeldBook &b : chunk) {
        if (h.options.voidBlank && b.blank != 0) {
            withBlank << b.bookNumber;
            blankBills += b.blank;
        }
        if (h.options.voidUnpaid && b.unpaid != 0) {
            withUnpaid << b.bookNumber;
            unpaidBills += b.unpaid;
        }
        if (b.writtenOff != b.copies)
            toStamp << b.bookNumber;
        lines << b.issueLineId;
        books << b.bookNumber;
    }
    const QVariantList voiding{h.date, kVoidReason, h.date, h.operatorId};
    const QVariantList stamp{h.date, h.operatorId};
    const QString voidSql = QStringLiteral(
        "UPDATE [票据] SET [作废日期] = ?, [作废原因] = ?, [核销日期] = ?, [核销人] = ? "
        "WHERE [入库单编号] IN (%1) AND [作废日期] IS NULL AND ");
    const QString blank = QStringLiteral("[开票日期] IS NULL");
    const QString unpaid = QStringLiteral("[开票日期] IS NOT NULL AND [预开] = 1 AND [收款日期] IS NULL");
    expectChanged(forKeys(connection, voidSql + blank, voiding, withBlank), blankBills);
    expectChanged(forKeys(connection, voidSql + unpaid, voiding, withUnpaid), unpaidBills);
    forKeys(connection,
            QStringLiteral("UPDATE [票据] SET [核销日期] = ?, [核销人] = ? WHERE [入库单编号] IN (%1) "
                           "AND [作废日期] IS NOT NULL AND [核销日期] IS NULL"),
            stamp, toStamp);
    forKeys(connection,
            QStringLiteral("UPDATE [票据] SET [核销日期] = ?, [核销人] = ? WHERE [入库单编号] IN (%1) "
                           "AND [金额] IS NOT NULL AND [核销日期] IS NULL AND [核销人] IS NULL "
                           "AND [开票日期] IS NOT NULL"),
            stamp, toStamp);
    if (!h.options.giveBack)
        return;
    expectChanged(forKeys(connection,
                          QStringLiteral("UPDATE [票据领用清单] SET [核销日期] = ?, [归还日期] = ? "
                                         "WHERE [ID] IN (%1) AND [归还日期] IS NULL"),
                          {h.date, h.date}, lines),
                  lines.size());
    expectChanged(forKeys(connection,
                          QStringLiteral("UPDATE [票据入库单] SET [状态] = N'在库' WHERE [入库单编号] IN (%1) "
                                         "AND [状态] = N'领用'"),
                          {}, books),
                  books.size());
}

void insertLines(Connection &connection, const QString &number, const WriteOffOptions &options,
                 const QList<HeldBook> &chunk)
{
    QList<QVariantList> rows;
    for (const HeldBook &b : chunk) {
        rows.append({number, b.bookNumber, WriteOffs::billsWrittenOff(b, options.voidBlank), b.issued, b.voided,
                     b.blank, b.issuedAmount.toVariant(), b.unpaid, b.unpaidAmount.toVariant()});
    }
    connection.insertRows(QStringLiteral("票据核销"),
                          {QStringLiteral("核销记录编号"), QStringLiteral("入库单编号"), QStringLiteral("核销份数"),
                           QStringLiteral("开票份数"), QStringLiteral("作废份数"), QStringLiteral("未用份数"),
                           QStringLiteral("开票金额合计"), QStringLiteral("预开份数"), QStringLiteral("预开金额合计")},
                          rows);
}

// Locked to the end of the transaction, so a second desk raising the same number waits and then sees it taken.
RecordNumber freeNumber(Connection &connection, const QString &prefix, int serial)
{
    RecordNumber n{serial, formatRecordNumber(prefix, serial, 5)};
    while (connection.exists(
        QStringLiteral("SELECT [ID] FROM [票据核销记录] WITH (UPDLOCK, HOLDLOCK) WHERE [核销记录编号] = ?"), {n.number})) {
        ++n.serial;
        n.number = formatRecordNumber(prefix, n.serial, 5);
    }
    return n;
}

void insertHeader(Connection &connection, const WriteOffHeader &h, const RecordNumber &n,
                  const WriteOffTotals &t)
{
    insertNumbered(connection, QStringLiteral("票据核销记录"),
                   {{QStringLiteral("管理人ID"), h.managerId},
                    {QStringLiteral("核销记录编号"), n.number},
                    {QStringLiteral("核销部门代号"), h.department},
                    {QStringLiteral("核销日期"), h.date},
                    {QStringLiteral("核销数量"), t.books},
                    {QStringLiteral("已开数量"), t.issued},
                    {QStringLiteral("作废数量"), t.voided},
                    {QStringLiteral("未用数"), t.blank},
                    {QStringLiteral("预开数量"), t.unpaid},
                    {QStringLiteral("开票金额"), t.issuedAmount.toVariant()},
                    {QStringLiteral("预开金额"), t.unpaidAmount.toVariant()},
                    {QStringLiteral("空白作废"), int(h.options.voidBlank)},
                    {QStringLiteral("预开作废"), int(h.options.voidUnpaid)},
                    {QStringLiteral("核销人"), h.operatorId},
                    {QStringLiteral("流水号"), n.serial},
                    {QStringLiteral("字"), h.prefix.isEmpty() ? QVariant() : QVariant(h.prefix)},
                    {QStringLiteral("核销说明"), h.reason}});
}

} // namespace

WriteOffTotals WriteOffTotals::of(const QList<HeldBook> &books)
{
    WriteOffTotals t;
    for (const HeldBook &b : books) {
        ++t.books;
        t.issued += b.issued;
        t.voided += b.voided;
        t.blank += b.blank;
        t.unpaid += b.unpaid;
        t.issuedAmount += b.issuedAmount;
        t.unpaidAmount += b.unpaidAmount;
    }
    return t;
}

namespace WriteOffs {

int billsWrittenOff(const HeldBook &book, bool voidBlank)
{
    return book.issued + book.voided + (voidBlank ? book.blank : 0);
}

QList<HeldBook> heldBooks(Connection &connection, const QString &department, const QString &typeCode,
                          bool usedUpOnly)
{
    const QString issuedBill = QStringLiteral("[票据].[开票日期] IS NOT NULL AND [票据].[作废日期] IS NULL");
    const QString unpaidBill = issuedBill + QStringLiteral(" AND [票据].[预开] = 1 AND [票据].[收款日期] IS NULL");
    const QString blankBill = QStringLiteral("[票据].[开票日期] IS NULL AND [票据].[作废日期] IS NULL");
    // Each issue line's bills are summed in the order the engine reads them (the line, then its book's
    // bills), so no sort of every bill is needed; the type's name is joined to the books alone.
    QString sql = QStringLiteral(
        "SELECT [g].[入库单编号], [类型].[票据类型代号], [类型].[票据类型], [g].[领用日期], [g].[起始编号], "
        "[g].[终止编号], [g].[份数], [g].[ID], [g].[已开], [g].[作废], [g].[空白], [g].[已开金额], [g].[未收], "
        "[g].[未收金额], [g].[已核销], (%4) FROM ("
        "SELECT [票据领用清单].[ID], [票据入库单].[入库单编号], [票据入库单].[票据类型编号], [票据领用记录].[领用日期], "
        "[票据入库单].[起始编号], [票据入库单].[终止编号], [票据入库单].[份数], "
        "SUM(CASE WHEN %1 THEN 1 ELSE 0 END) AS [已开], "
        "SUM(CASE WHEN [票据].[作废日期] IS NOT NULL THEN 1 ELSE 0 END) AS [作废], "
        "SUM(CASE WHEN %3 THEN 1 ELSE 0 END) AS [空白], "
        "SUM(CASE WHEN %1 THEN ISNULL([票据].[金额], 0) ELSE 0 END) AS [已开金额], "
        "SUM(CASE WHEN %2 THEN 1 ELSE 0 END) AS [未收], "
        "SUM(CASE WHEN %2 THEN ISNULL([票据].[金额], 0) ELSE 0 END) AS [未收金额], "
        "SUM(CASE WHEN [票据].[核销日期] IS NOT NULL THEN 1 ELSE 0 END) AS [已核销] "
        "FROM [票据领用记录] INNER JOIN [票据领用清单] "
        "ON [票据领用记录].[票据领用记录编号] = [票据领用清单].[领用记录编号] "
        "INNER JOIN [票据入库单] ON [票据领用清单].[入库单编号] = [票据入库单].[入库单编号] "
        "INNER JOIN [票据] ON [票据入库单].[入库单编号] = [票据].[入库单编号] "
        "WHERE [票据入库单].[状态] = N'领用' AND [票据领用清单].[归还日期] IS NULL "
        "AND [票据领用记录].[领用部门代号] = ?")
                      .arg(issuedBill, unpaidBill, blankBill, writeOffLinesSql(QStringLiteral("[g]")));
    QVariantList params{department};
    if (!typeCode.isEmpty()) {
        sql += QStringLiteral(" AND [票据入库单].[票据类型编号] = ?");
        params << typeCode;
    }
    sql += QStringLiteral(
        " GROUP BY [票据领用清单].[ID], [票据入库单].[入库单编号], [票据入库单].[票据类型编号], "
        "[票据领用记录].[领用日期], [票据入库单].[起始编号], [票据入库单].[终止编号], [票据入库单].[份数]");
    if (usedUpOnly)
        sql += QStringLiteral(" HAVING SUM(CASE WHEN %1 THEN 1 ELSE 0 END) = 0").arg(blankBill);
    sql += QStringLiteral(") [g] INNER JOIN (%1) [类型] ON [g].[票据类型编号] = [类型].[票据类型代号] "
                          "ORDER BY [类型].[票据类型代号], [g].[入库单编号]")
               .arg(BillTypes::listSql());
    Recordset rows = connection.query(sql, params);
    QList<HeldBook> books;
    while (rows.next()) {
        HeldBook b;
        b.bookNumber = rows.text(0);
        b.typeCode = rows.text(1);
        b.typeName = rows.text(2);
        b.issueDate = rows.date(3);
        b.firstNumber = rows.text(4);
        b.lastNumber = rows.text(5);
        b.copies = rows.integer(6);
        b.issueLineId = rows.value(7).toLongLong();
        b.issued = rows.integer(8);
        b.voided = rows.integer(9);
        b.blank = rows.integer(10);
        b.issuedAmount = rows.money(11);
        b.unpaid = rows.integer(12);
        b.unpaidAmount = rows.money(13);
        b.writtenOff = rows.integer(14);
        b.writeOffLines = rows.integer(15);
        books.append(b);
    }
    return books;
}

RecordNumber proposal(Connection &connection, const QString &prefix)
{
    const QVariant max = prefix.isEmpty()
        ? connection.scalar(QStringLiteral("SELECT MAX(ISNULL([流水号], 0)) FROM [票据核销记录] "
                                           "WHERE ISNULL([字], '') = ''"))
        : connection.scalar(QStringLiteral("SELECT MAX(ISNULL([流水号], 0)) FROM [票据核销记录] WHERE [字] = ?"),
                            {prefix});
    const int serial = max.isNull() ? 1 : max.toInt() + 1;
    return {serial, formatRecordNumber(prefix, serial, 5)};
}

QString latestPrefix(Connection &connection)
{
    return connection.scalar(QStringLiteral("SELECT TOP 1 [字] FROM [票据核销记录] ORDER BY [ID] DESC")).toString();
}

QStringList staleBooks(Connection &connection, const QList<HeldBook> &books)
{
    return staleInChunks(books, [&](const QList<HeldBook> &chunk) {
        QVariantList lines;
        for (const HeldBook &b : chunk)
            lines << b.issueLineId;
        Recordset rows = connection.query(
            QStringLiteral("SELECT [票据领用清单].[ID], [票据入库单].[入库单编号], (%1) "
                           "FROM [票据入库单] WITH (UPDLOCK) INNER JOIN [票据领用清单] WITH (UPDLOCK) "
                           "ON [票据领用清单].[入库单编号] = [票据入库单].[入库单编号] "
                           "WHERE [票据领用清单].[ID] IN (%2) AND [票据入库单].[状态] = N'领用' "
                           "AND [票据领用清单].[归还日期] IS NULL")
                .arg(writeOffLinesSql(), placeholders(lines.size())),
            lines);
        // Book number and write-off lines by issue line, as they stand now.
        QHash<qint64, std::pair<QString, int>> current;
        while (rows.next())
            current.insert(rows.value(0).toLongLong(), {rows.text(1), rows.integer(2)});
        QStringList stale;
        for (const HeldBook &b : chunk) {
            if (current.value(b.issueLineId) != std::pair(b.bookNumber, b.writeOffLines))
                stale << b.bookNumber;
        }
        return stale;
    });
}

std::optional<IssuedBook> issuedAfter(Connection &connection, const QList<HeldBook> &books, const QDate &day)
{
    std::optional<IssuedBook> first;
    for (qsizetype at = 0; at < books.size(); at += kChunk) {
        QVariantList params;
        for (const HeldBook &b : books.mid(at, kChunk))
            params << b.issueLineId;
        const qsizetype lines = params.size();
        // Issued after the day: at or after the next midnight, whatever the time of day.
        params << day.addDays(1);
        Recordset rows = connection.query(
            QStringLiteral("SELECT TOP 1 [票据领用清单].[入库单编号], [票据领用记录].[领用日期] "
                           "FROM [票据领用清单] /* informs */ INNER JOIN [票据领用记录] /* informs */ "
                           "ON [票据领用记录].[票据领用记录编号] = [票据领用清单].[领用记录编号] "
                           "WHERE [票据领用清单].[ID] IN (%1) AND [票据领用记录].[领用日期] >= ? "
                           "ORDER BY [票据领用清单].[入库单编号]")
                .arg(placeholders(lines)),
            params);
        if (rows.next() && (!first || rows.text(0) < first->bookNumber))
            first = IssuedBook{rows.text(0), rows.date(1)};
    }
    return first;
}

RecordNumber write(Connection &connection, const WriteOffHeader &header, const QList<HeldBook> &books)
{
    if (const QStringList stale = staleBooks(connection, books); !stale.isEmpty())
        throw StaleBooks{stale};
    const RecordNumber number = freeNumber(connection, header.prefix, header.serial);
    insertHeader(connection, header, number, WriteOffTotals::of(books));
    for (qsizetype at = 0; at < books.size(); at += kChunk) {
        const QList<HeldBook> chunk = books.mid(at, kChunk);
        stampBills(connection, header, chunk);
        insertLines(connection, number.number, header.options, chunk);
    }
    return number;
}

QList<WriteOffRecord> records(Connection &connection, int managerId, const QDate &from, const QDate &to,
                              const QString &department)
{
    QString sql = QStringLiteral(
        "SELECT [票据核销记录].[核销记录编号], [票据核销记录].[核销日期], "
        "ISNULL([职能部门new].[职能部门名称], [票据核销记录].[核销部门代号]), "
        "ISNULL([员工档案].[姓名], [票据核销记录].[核销人]), [票据核销记录].[核销数量], [票据核销记录].[开票金额] "
        "FROM [票据核销记录] LEFT JOIN [员工档案] ON [票据核销记录].[核销人] = [员工档案].[工号] "
        "LEFT JOIN [职能部门new] ON [票据核销记录].[核销部门代号] = [职能部门new].[职能部门编号] "
        "WHERE [票据核销记录].[管理人ID] = ? AND [票据核销记录].[核销日期] >= ? AND [票据核销记录].[核销日期] < ?");
    QVariantList params{managerId, from, to.addDays(1)};
    if (!department.isEmpty()) {
        sql += QStringLiteral(" AND [票据核销记录].[核销部门代号] = ?");
        params << department;
    }
    sql += QStringLiteral(" ORDER BY [票据核销记录].[核销记录编号]");
    Recordset rows = connection.query(sql, params);
    QList<WriteOffRecord> list;
    while (rows.next()) {
        list.append({rows.text(0), rows.date(1), rows.text(2), rows.text(3), rows.integer(4),
                     rows.money(5)});
    }
    return list;
}

QList<WriteOffLine> lines(Connection &connection, const QString &number)
{
    Recordset rows = connection.query(
        QStringLiteral("SELECT [类型].[票据类型], [票据入库单].[入库单编号], [票据入库单].[入库时间], "
                       "[票据入库单].[起始编号], [票据入库单].[终止编号], [票据核销].[核销份数], [票据核销].[开票份数], "
                       "[票据核销].[作废份数], [票据核销].[未用份数], [票据核销].[预开份数], "
                       "[票据核销].[预开金额合计], [票据核销].[开票金额合计] "
                       "FROM [票据核销] INNER JOIN [票据入库单] ON [票据核销].[入库单编号] = [票据入库单].[入库单编号] "
                       "INNER JOIN (%1) [类型] ON [票据入库单].[票据类型编号] = [类型].[票据类型代号] "
                       "WHERE [票据核销].[核销记录编号] = ? ORDER BY [票据入库单].[入库单编号]")
            .arg(BillTypes::listSql()),
        {number});
    const auto amount = [&](int column) -> std::optional<Money> {
        if (rows.isNull(column))
            return std::nullopt;
        return rows.money(column);
    };
    QList<WriteOffLine> list;
    while (rows.next()) {
        WriteOffLine l;
        l.typeName = rows.text(0);
        l.bookNumber = rows.text(1);
        l.stockedIn = rows.dateTime(2);
        l.firstNumber = rows.text(3);
        l.lastNumber = rows.text(4);
        l.writtenOff = rows.integer(5);
        l.issued = rows.integer(6);
        l.voided = rows.integer(7);
        l.blank = rows.integer(8);
        l.unpaid = rows.integer(9);
        l.unpaidAmount = amount(10);
        l.issuedAmount = amount(11);
        list.append(l);
    }
    return list;
}

} // namespace WriteOffs
