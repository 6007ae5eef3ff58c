/*
 * Reads the payments made under a claim and the payment plan of an order line, and turns plan rows
 * into display text and a total. Both queries fill their records by column position, so a change
 * to a SELECT list must be matched in the reading code below it. A missing amount stays distinct
 * from zero all the way to the display, where it is blank.
 */
#include "PurchasePayments.h"

#include "db/Connection.h"

#include <QSet>

namespace PurchasePayments {

namespace {

std::optional<Money> optionalMoney(const Recordset &rs, int column)
{
    return rs.isNull(column) ? std::nullopt : std::optional<Money>(rs.money(column));
}

QString dateCell(const Recordset &rs, int column)
{
    const QDateTime when = rs.dateTime(column);
    return when.isValid() ? when.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

QString amountText(const std::optional<Money> &amount)
{
    return amount ? amount->toString(2) : QString();
}

QStringList PlanRow::cells() const
{
    QString claim = claimNumber;
    if (!outcome.isEmpty())
        claim += u' ' + outcome;
    // balance() can refuse an amount out of range; PurchaseDetailsDocument::readPlan tries it on
    // each row before the rows are shown.
    return {planDate, amountText(planned), paymentDate, amountText(payment), claim, balance().toString(2)};
}

QList<PaidLine> paidLinesOf(Connection &connection, qint64 claimId)
{
    // Inner joins leave out a payment whose instalment, order line or order is absent. A line paid
    // twice under the claim is listed twice, once for each payment.
    Recordset rs = connection.query(
        QStringLiteral("SELECT [KC采购单].[采购单编号], [KC采购单清单].[ID] AS [清单ID], [KC采购单清单].[物品编号], "
                       "[KC采购单清单].[名称], [KC采购单清单].[单位], [KC采购单清单].[采购单价], [KC采购单清单].[采购数量], "
                       "[KC采购单清单].[金额] AS [清单金额], [KC采购付款计划].[计划金额], [KC采购付款记录].[金额] AS [报支金额], "
                       "[KC采购付款记录].[付款日期], [KC采购付款记录].[发票编号], [KC采购付款记录].[供应商] "
                       "FROM [KC采购付款记录] "
                       "INNER JOIN [KC采购付款计划] ON [KC采购付款记录].[计划ID] = [KC采购付款计划].[ID] "
                       "INNER JOIN [KC采购单清单] ON [KC采购付款计划].[采购单清单ID] = [KC采购单清单].[ID] "
                       "INNER JOIN [KC采购单] ON [KC采购单清单].[采购单ID] = [KC采购单].[ID] "
                       "WHERE [KC采购付款记录].[报销单ID] = ? ORDER BY [KC采购单].[采购单编号], [KC采购付款记录].[ID]"),
        {claimId});
    QList<PaidLine> lines;
    while (rs.next()) {
        lines.append({rs.value(1).toLongLong(), rs.text(0), rs.text(2), rs.text(3), rs.text(4), optionalMoney(rs, 5),
                      optionalMoney(rs, 6), optionalMoney(rs, 7), optionalMoney(rs, 8), optionalMoney(rs, 9),
                      rs.date(10), rs.text(11), rs.text(12)});
    }
    return lines;
}

QList<PlanRow> planOf(Connection &connection, qint64 orderLineId)
{
    // Left joins keep an instalment that has no payment yet, with its payment and claim columns
    // null. One with two payments comes back as two rows bearing the same instalment id, which
    // balanceTotal relies on.
    Recordset rs = connection.query(
        QStringLiteral("SELECT [KC采购付款计划].[采购单清单ID], [KC采购付款计划].[计划日期], [KC采购付款计划].[计划金额], "
                       "[KC采购付款计划].[已付金额], [KC采购付款记录].[金额], [KC采购付款记录].[付款日期], "
                       "[KC采购付款计划].[ID], [报销单表].[报销单编号], [KC采购付款记录].[处理结果] "
                       "FROM [KC采购付款计划] "
                       "LEFT JOIN [KC采购付款记录] ON [KC采购付款记录].[计划ID] = [KC采购付款计划].[ID] "
                       "LEFT JOIN [报销单表] ON [KC采购付款记录].[报销单ID] = [报销单表].[报销单ID] "
                       "WHERE [KC采购付款计划].[采购单清单ID] = ? ORDER BY [KC采购付款计划].[计划日期], [KC采购付款计划].[ID]"),
        {orderLineId});
    QList<PlanRow> rows;
    while (rs.next()) {
        rows.append({rs.value(6).toLongLong(), dateCell(rs, 1), optionalMoney(rs, 2), optionalMoney(rs, 3),
                     dateCell(rs, 5), optionalMoney(rs, 4), rs.text(7), rs.text(8)});
    }
    return rows;
}

Money balanceTotal(const QList<PlanRow> &rows)
{
    Money total;
    QSet<qint64> counted;
    for (const PlanRow &row : rows) {
        // Only the first row of an instalment counts: rows of instalments 7, 7 and 8 with balances
        // 40, 40 and 25 total 65, not 105. With no rows the total is the initial value of Money.
        if (!counted.contains(row.instalmentId)) {
            counted.insert(row.instalmentId);
            total += row.balance();
        }
    }
    return total;
}

} // namespace PurchasePayments
