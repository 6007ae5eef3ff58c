/*
 * Reads what a claim paid on purchase-order lines and how one such line is paid in instalments.
 * paidLinesOf starts from the payment records and gives a row for each payment. planOf starts from
 * the instalments of an order line, so one with several payments comes back as several rows;
 * balanceTotal allows for that repeat.
 */
#include "PurchasePayments.h"

#include "platform/Connection.h"

#include <QSet>

namespace PurchasePayments {

namespace {

std::optional<Money> optionalMoney(const Recordset &rs, const QString &column)
{
    return rs.isNull(column) ? std::nullopt : std::optional<Money>(rs.money(column));
}

// An instalment without a payment has no payment date, so an invalid date becomes an empty cell.
QString dateCell(const Recordset &rs, const QString &column)
{
    const QDateTime when = rs.dateTime(column);
    return when.isValid() ? when.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

QString amountText(const std::optional<Money> &amount)
{
    return amount ? amount->toString(2) : QString();
}

// The order is that of the plan grid's columns after 序. The outcome shares the claim number's
// cell: number "B12" with outcome "X" gives "B12 X".
QStringList PlanRow::cells() const
{
    QString claim = claimNumber;
    if (!outcome.isEmpty())
        claim += u' ' + outcome;
    return {planDate, amountText(planned), paymentDate, amountText(payment), claim, balance().toString(2)};
}

QList<PaidLine> paidLinesOf(Connection &connection, qint64 claimId)
{
    // The joins are inner, so a payment is listed only if its instalment, order line and order are
    // all found. Both the order line and the payment have a 金额 column, and the aliases keep the
    // two apart.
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
        auto t = [&rs](const char *column) { return rs.text(QString::fromUtf8(column)); };
        auto m = [&rs](const char *column) { return optionalMoney(rs, QString::fromUtf8(column)); };
        lines.append({rs.value(QStringLiteral("清单ID")).toLongLong(), t("采购单编号"), t("物品编号"), t("名称"), t("单位"),
                      m("采购单价"), m("采购数量"), m("清单金额"), m("计划金额"), m("报支金额"),
                      rs.dateTime(QStringLiteral("付款日期")).date(), t("发票编号"), t("供应商")});
    }
    return lines;
}

QList<PlanRow> planOf(Connection &connection, qint64 orderLineId)
{
    // The left joins keep instalments that have no payment yet. Ordering by date and then
    // instalment ID puts the rows of one instalment next to each other, which merging their cells
    // in the grid relies on.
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
        rows.append({rs.value(QStringLiteral("ID")).toLongLong(), dateCell(rs, QStringLiteral("计划日期")),
                     optionalMoney(rs, QStringLiteral("计划金额")), optionalMoney(rs, QStringLiteral("已付金额")),
                     dateCell(rs, QStringLiteral("付款日期")), optionalMoney(rs, QStringLiteral("金额")),
                     rs.text(QStringLiteral("报销单编号")), rs.text(QStringLiteral("处理结果"))});
    }
    return rows;
}

Money balanceTotal(const QList<PlanRow> &rows)
{
    Money total;
    QSet<qint64> counted;
    for (const PlanRow &row : rows) {
        // Each instalment counts once, however many payments repeat it: instalment 7 on two rows
        // with a balance of 300 and instalment 8 with 200 make 500, not 800.
        if (!counted.contains(row.instalmentId)) {
            counted.insert(row.instalmentId);
            total += row.balance();
        }
    }
    return total;
}

} // namespace PurchasePayments
