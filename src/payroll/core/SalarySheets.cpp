/*
 * Holds the SQL behind salary payment: the right to pay, the approved unpaid sheets with their
 * lines, and the batches with their stored rows. Results are read by column position, so a SELECT
 * and the code that reads it must change together. A payment calls nextBatchNumber, then
 * insertBatch, then markPaid for each sheet, inside one transaction that the caller opens and
 * commits. Two small functions at the end make the display texts of sheets and batches.
 */
#include "SalarySheets.h"

#include "SqlLists.h"
#include "db/Connection.h"
#include "common/core/RecordNumber.h"

namespace SalarySheets {

namespace {

// Serves both the text stored by markPaid and the batch captions, so a change of the form here
// also changes what is written to the database.
QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Both callers must select id, employee, name, card number and amount in this order.
QList<StoredLine> storedLines(Connection &connection, const QString &sql, const QString &batchNumber)
{
    QList<StoredLine> list;
    Recordset rs = connection.query(sql, {batchNumber});
    while (rs.next())
        list << StoredLine{rs.integer(0), rs.text(1), rs.text(2), rs.text(3), rs.money(4)};
    return list;
}

} // namespace

bool mayPaySalaries(Connection &connection, const QString &departmentCode, const QString &postCode)
{
    return connection.exists(QStringLiteral("SELECT [ID] FROM [专项审核权限表] WHERE [类型] = ? AND [部门代号] = ? "
                                            "AND [岗位代号] = ?"),
                             {QStringLiteral("工资支付"), departmentCode, postCode});
}

QList<Sheet> unpaidSheets(Connection &connection)
{
    QList<Sheet> list;
    // The inner join leaves out a sheet whose type number has no row in the type table. A sheet
    // needs an approval date as well as the approved flag to be listed.
    Recordset rs = connection.query(QStringLiteral(
        "SELECT [工资单].[工资单编号], [工资单类型].[类型名称], [工资单].[年月], [工资单].[发放日期] FROM [工资单] "
        "INNER JOIN [工资单类型] ON [工资单].[工资单类别编号] = [工资单类型].[类型编号] "
        "WHERE [工资单].[审批日期] IS NOT NULL AND [工资单].[审批通过] = 1 AND [工资单].[Finora] = 0"));
    while (rs.next())
        list << Sheet{rs.text(0), rs.text(1), rs.text(2), rs.text(3)};
    return list;
}

QList<Line> lines(Connection &connection, const QStringList &sheetNumbers)
{
    // A line of an employee without a staff row is still paid: the staff join is a left join.
    return rowsIn<Line>(
        connection,
        QStringLiteral("SELECT [工资单明细].[员工编号], [工资单明细].[实发金额], [工资单明细].[入卡金额], "
                       "[工资单明细].[卡号], [工资单明细].[全部入卡], [员工档案].[姓名] FROM [工资单明细] "
                       "LEFT JOIN [员工档案] ON [工资单明细].[员工编号] = [员工档案].[工号] "
                       "WHERE [工资单明细].[工资单编号] IN (%1) ORDER BY [工资单明细].[员工编号], [工资单明细].[ID]"),
        sheetNumbers, [](const Recordset &rs) {
            // Follows the order of the SELECT list, not that of the fields in Line: the name comes
            // last because it is taken from the joined table.
            enum Column { Employee, Net, OnCard, CardNumber, WholeOnCard, Name };
            Line line;
            line.employee = rs.text(Employee);
            line.name = rs.text(Name);
            // Covers both an employee without a staff row and a staff row with an empty name.
            if (line.name.isEmpty())
                line.name = line.employee;
            line.net = rs.money(Net);
            line.onCard = rs.money(OnCard);
            line.cardNumber = rs.text(CardNumber);
            line.wholeOnCard = rs.truth(WholeOnCard);
            return line;
        });
}

QList<Batch> batchesOf(Connection &connection, int year)
{
    QList<Batch> list;
    // The upper bound is exclusive: for 2024 the range runs from 1 January 2024 up to, but not
    // including, 1 January 2025, so a time during 31 December still counts.
    Recordset rs = connection.query(
        QStringLiteral("SELECT [编号], [生成日期], [支付日期] FROM [工资支付表] WHERE [生成日期] >= ? AND [生成日期] < ?"),
        {QDate(year, 1, 1).startOfDay(), QDate(year + 1, 1, 1).startOfDay()});
    while (rs.next())
        list << Batch{rs.text(0), rs.date(1), rs.date(2)};
    return list;
}

QList<StoredLine> cardLines(Connection &connection, const QString &batchNumber)
{
    return storedLines(connection,
                       QStringLiteral("SELECT [ID], [员工编号], [姓名], [卡号], [入卡金额] AS [金额] FROM [工资支付入卡表] "
                                      "WHERE [支付表编号] = ?"),
                       batchNumber);
}

QList<StoredLine> cashLines(Connection &connection, const QString &batchNumber)
{
    // The empty text fills the card number's place, which keeps the amount in the fifth column
    // that storedLines reads.
    return storedLines(connection,
                       QStringLiteral("SELECT [ID], [员工编号], [姓名], '' AS [卡号], [金额] FROM [工资支付现金表] "
                                      "WHERE [支付表编号] = ?"),
                       batchNumber);
}

RecordNumber nextBatchNumber(Connection &connection, const QDate &day)
{
    // A day in March 2024 gives the prefix "202403-", and serial 12 then makes "202403-00000012".
    const QString prefix = day.toString(QStringLiteral("yyyyMM")) + QLatin1Char('-');
    return nextRecordNumber(connection, {QStringLiteral("工资支付表"), QStringLiteral("流水号"), QStringLiteral("编号"),
                                         {}, {}, prefix, 8});
}

void insertBatch(Connection &connection, const RecordNumber &number, const QDate &day, const Money &total,
                 const QString &payer)
{
    insertNumbered(connection, QStringLiteral("工资支付表"),
                   {{QStringLiteral("编号"), number.number},
                    {QStringLiteral("生成日期"), day.startOfDay()},
                    {QStringLiteral("支付日期"), day.startOfDay()},
                    {QStringLiteral("总金额"), total.toVariant()},
                    {QStringLiteral("支付人"), payer},
                    {QStringLiteral("流水号"), number.serial}});
}

bool markPaid(Connection &connection, const QString &sheetNumber, const QString &batchNumber, const QDate &day)
{
    // Test and mark are one statement, so of two desks paying the same sheet one changes a row and
    // the other changes none. An unknown sheet number also changes none and gives false.
    const int changed = connection.execute(
        QStringLiteral("UPDATE [工资单] SET [Finora] = 1, [Finora日期] = ?, [支付表编号] = ? "
                       "WHERE [工资单编号] = ? AND [Finora] = 0"),
        {dayText(day), batchNumber, sheetNumber});
    return changed == 1;
}

QString sheetNodeText(const Sheet &sheet)
{
    // The four texts are filled in by one call, so a percent sign inside a type name is not taken
    // for a place marker.
    return QStringLiteral("%1 %2(年月：%3 发放日期：%4日)").arg(sheet.typeName, sheet.number, sheet.yearMonth, sheet.payDay);
}

QString batchNodeText(const Batch &batch)
{
    // An unpaid batch has an invalid date, which would format as empty text, so a word stands in
    // its place.
    return QStringLiteral("%1  (生成日期：%2 支付日期：%3")
        .arg(batch.number, dayText(batch.created),
             batch.paid.isValid() ? dayText(batch.paid) : QStringLiteral("未支付"));
}

} // namespace SalarySheets
