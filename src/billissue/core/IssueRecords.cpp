/*
 * Reads stored issues back from the database: list() finds a group's records within a span of days
 * and lines() the books of one record. Both send a query over the caller's connection and copy the
 * result into plain rows by column position, so the order of each SELECT list and the indexes used
 * below it must change together. Neither keeps state or catches a database error.
 */
#include "IssueRecords.h"

#include "common/core/BillTypes.h"
#include "db/Connection.h"

QString IssueLineRow::state() const
{
    // Either date is enough: a line that has a return date but no write-off date already counts as
    // closed.
    return writtenOff.isValid() || returned.isValid() ? QStringLiteral("已核销并归还") : QStringLiteral("使用中");
}

namespace IssueRecords {

QList<IssueRecordRow> list(Connection &connection, int managerId, const QDate &from, const QDate &to,
                           const std::optional<QString> &department)
{
    // The whole end day counts, and a recipient missing from the staff table shows its code.
    QString sql = QStringLiteral(
        "SELECT [票据领用记录].[票据领用记录编号], [票据领用记录].[领用日期], [职能部门new].[职能部门名称], "
        "ISNULL([员工档案].[姓名], [票据领用记录].[领用人代号]) AS [领用人], [票据领用记录].[领用数量], "
        "[票据领用记录].[领用票面金额合计] "
        "FROM [票据领用记录] "
        "INNER JOIN [职能部门new] ON [票据领用记录].[领用部门代号] = [职能部门new].[职能部门编号] "
        "LEFT JOIN [员工档案] ON [票据领用记录].[领用人代号] = [员工档案].[工号] "
        "WHERE [票据领用记录].[管理人ID] = ? AND [票据领用记录].[领用日期] >= ? AND [票据领用记录].[领用日期] < ?");
    // The upper bound is midnight after the end day, compared with <. With the 31st as end day, a
    // record made on the 31st at 16:20 is listed and one made on the 1st at 00:00 is not.
    QVariantList params{managerId, from, to.addDays(1)};
    if (department) {
        // The fourth mark and its value are added together, because values bind to the marks by
        // position.
        sql += QStringLiteral(" AND [票据领用记录].[领用部门代号] = ?");
        params << *department;
    }
    sql += QStringLiteral(" ORDER BY [票据领用记录].[票据领用记录编号]");
    Recordset rows = connection.query(sql, params);
    QList<IssueRecordRow> records;
    while (rows.next())
        records.append({rows.text(0), rows.dateTime(1), rows.text(2), rows.text(3),
                        rows.integer(4), rows.money(5)});
    return records;
}

QList<IssueLineRow> lines(Connection &connection, const QString &number)
{
    Recordset rows = connection.query(
        QStringLiteral("SELECT [类型].[票据类型], [票据领用清单].[入库单编号], [票据入库单].[入库时间], "
                       "[票据入库单].[起始编号], [票据入库单].[终止编号], [票据领用清单].[领用份数], "
                       "[票据领用清单].[起始编号] AS [领用起始号], [票据领用清单].[金额], "
                       "[票据领用清单].[核销日期], [票据领用清单].[归还日期] "
                       "FROM [票据领用清单] "
                       "INNER JOIN [票据入库单] ON [票据领用清单].[入库单编号] = [票据入库单].[入库单编号] "
                       "INNER JOIN (%1) [类型] ON [票据入库单].[票据类型编号] = [类型].[票据类型代号] "
                       "WHERE [票据领用清单].[领用记录编号] = ? ORDER BY [票据领用清单].[入库单编号]")
            .arg(BillTypes::listSql()),
        {number});
    QList<IssueLineRow> lines;
    while (rows.next()) {
        IssueLineRow line;
        line.typeName = rows.text(0);
        line.book = rows.text(1);
        line.stockedIn = rows.dateTime(2);
        line.firstNumber = rows.text(3);
        line.lastNumber = rows.text(4);
        line.copies = rows.integer(5);
        line.firstIssued = rows.text(6);
        // A NULL amount stays empty instead of becoming a zero; amountText() then shows "0" for
        // it.
        if (!rows.isNull(7))
            line.amount = rows.money(7);
        line.writtenOff = rows.dateTime(8);
        line.returned = rows.dateTime(9);
        lines.append(line);
    }
    return lines;
}

} // namespace IssueRecords
