/*
 * Reads the contract tables into plain structs and works out the texts and dates shown for them.
 * Rows are read by column position, so a SELECT list and the reader under it must change together.
 * contractOf() yields the category that tells a caller which plan to ask planOf() for; the plan
 * rows then go to totalsText() and isOverdue(). The calculations touch no database, and nothing is
 * kept between calls.
 */
#include "ContractCard.h"

#include "NumericText.h"
#include "db/Connection.h"

#include <QSet>

namespace ContractCard {

namespace {

std::optional<QDate> optionalDate(const Recordset &rs, int column)
{
    // Whatever does not come back as a valid date-time counts as no date; the time of day is
    // dropped.
    const QDateTime when = rs.dateTime(column);
    return when.isValid() ? std::optional<QDate>(when.date()) : std::nullopt;
}

std::optional<QString> optionalText(const Recordset &rs, int column)
{
    return rs.isNull(column) ? std::nullopt : std::optional<QString>(rs.text(column));
}

} // namespace

QList<CodeAndName> types(Connection &connection)
{
    Recordset rs = connection.query(QStringLiteral("SELECT [合同类型编号], [合同类型] FROM [合同类型]"));
    QList<CodeAndName> items;
    while (rs.next())
        items.append({rs.text(0), rs.text(1)});
    return items;
}

QList<CodeAndName> suppliersOf(Connection &connection, const QString &departmentCode)
{
    // A supplier counts as current while its 结束日期 is NULL. Without an ORDER BY, the order is the
    // database's.
    Recordset rs = connection.query(
        QStringLiteral("SELECT [供方信息].[供应商编号], [供方信息].[供应商名称] FROM [供方信息] "
                       "INNER JOIN [供方对应部门] ON [供方信息].[供应商编号] = [供方对应部门].[供应商编号] "
                       "WHERE [供方对应部门].[职能部门编号] = ? AND [供方信息].[结束日期] IS NULL"),
        {departmentCode});
    QList<CodeAndName> items;
    while (rs.next())
        items.append({rs.text(0), rs.text(1)});
    return items;
}

std::optional<Contract> contractOf(Connection &connection, const QString &number)
{
    // The LEFT JOIN keeps a contract whose type has no row; an INNER JOIN would make it look as if
    // the contract did not exist.
    Recordset rs = connection.query(
        QStringLiteral("SELECT c.[合同编号], c.[合同名称], c.[合同类型], t.[合同类别], c.[合同签订日期], c.[合同生效日期], "
                       "c.[合同终止日期], c.[合同中止日期], c.[合同期限], c.[字], c.[合同状态], c.[是否是合格供方], "
                       "c.[合格供方代码], c.[对方单位], c.[对方开户行], c.[对方帐号], c.[签约人], c.[对方签约人], c.[合同金额], "
                       "c.[主要条款] FROM [合同信息] c "
                       "LEFT JOIN [合同类型] t ON c.[合同类型] = t.[合同类型编号] WHERE c.[合同编号] = ?"),
        {number});
    if (!rs.next())
        return std::nullopt;
    Contract c;
    c.number = rs.text(0);
    c.name = rs.text(1);
    c.typeCode = optionalText(rs, 2);
    c.category = rs.text(3);
    c.signedOn = optionalDate(rs, 4);
    c.effectiveOn = optionalDate(rs, 5);
    c.endsOn = optionalDate(rs, 6);
    c.suspendedOn = optionalDate(rs, 7);
    // A NULL term becomes empty text, which endDate() answers with an invalid date.
    c.term = rs.isNull(8) ? QString() : rs.money(8).toPlainString();
    c.unit = rs.text(9);
    c.state = optionalText(rs, 10);
    c.qualifiedSupplier = rs.truth(11);
    c.supplierCode = optionalText(rs, 12);
    c.party = rs.text(13);
    c.partyBank = rs.text(14);
    c.partyAccount = rs.text(15);
    c.signatory = rs.text(16);
    c.partySignatory = rs.text(17);
    c.amount = rs.isNull(18) ? std::nullopt : std::optional<Money>(rs.money(18));
    c.mainTerms = rs.text(19);
    return c;
}

QList<PlanRow> planOf(Connection &connection, const QString &number, bool receipts)
{
    // Both queries yield the same five columns in the same order, so one loop reads either. The
    // test on 作废 stands in the ON clause: in WHERE it would drop an instalment whose only payment
    // record is void, while here that instalment comes back once, without a record.
    const QString sql = receipts
        ? QStringLiteral("SELECT [合同收款计划表].[ID], [合同收款计划表].[收款日期] AS [计划日期], "
                         "[合同收款计划表].[收款金额] AS [计划金额], [合同收款计划表].[余额], [合同收款记录].[科目代号] "
                         "FROM [合同收款计划表] LEFT JOIN [合同收款记录] "
                         "ON [合同收款记录].[合同收款计划ID] = [合同收款计划表].[ID] "
                         "WHERE [合同收款计划表].[合同编号] = ? ORDER BY [合同收款计划表].[收款日期], [合同收款计划表].[ID]")
        : QStringLiteral("SELECT [合同付款计划表].[ID], [合同付款计划表].[付款日期] AS [计划日期], "
                         "[合同付款计划表].[付款金额] AS [计划金额], [合同付款计划表].[余额], [合同付款记录].[科目代号] "
                         "FROM [合同付款计划表] LEFT JOIN [合同付款记录] "
                         "ON [合同付款记录].[合同付款计划ID] = [合同付款计划表].[ID] AND ISNULL([合同付款记录].[作废], 0) <> 1 "
                         "WHERE [合同付款计划表].[合同编号] = ? ORDER BY [合同付款计划表].[付款日期], [合同付款计划表].[ID]");
    Recordset rs = connection.query(sql, {number.trimmed()});
    QList<PlanRow> rows;
    while (rs.next()) {
        // A NULL balance is kept as no value: isOverdue() then says no, while the totals count it
        // as zero.
        rows.append({rs.value(0).toLongLong(), rs.date(1), rs.money(2),
                     rs.isNull(3) ? std::nullopt : std::optional<Money>(rs.money(3)), rs.text(4)});
    }
    return rows;
}

QList<Milestone> milestonesOf(Connection &connection, const QString &number)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [id], [阶段], [要求], [时间节点], [完成情况], [检查人], [检查日期] FROM [合同履行计划表] "
                       "WHERE [合同编号] = ? ORDER BY [id]"),
        {number.trimmed()});
    QList<Milestone> milestones;
    while (rs.next()) {
        milestones.append({rs.value(0).toLongLong(), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5),
                           rs.text(6)});
    }
    return milestones;
}

QString totalsText(const QList<PlanRow> &rows, bool receipts)
{
    Money planned;
    Money balance;
    QSet<qint64> counted;
    for (const PlanRow &row : rows) {
        // An instalment of 1000.00 with two records comes from planOf() as two rows of the same
        // id; it adds 1000.00 here, not 2000.00.
        if (counted.contains(row.id))
            continue;
        counted.insert(row.id);
        planned += row.planned;
        balance += row.balance.value_or(Money());
    }
    return QStringLiteral("合同总金额：") + planned.toString(2)
           + (receipts ? QStringLiteral("   应收余额：") : QStringLiteral("   应付余额：")) + balance.toString(2);
}

QString hashAmount(const std::optional<Money> &amount)
{
    if (!amount)
        return QStringLiteral("0.00");
    // 0.50 becomes .50, -0.50 becomes -.50 and 0.00 becomes .00; 10.50 does not start with "0."
    // and stays.
    QString text = amount->toString(2);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

QDate endDate(const QDate &effective, const QString &term, const QString &unit)
{
    if (term.isEmpty())
        return {};
    // The fraction is dropped: 1.5 with 年 adds one year. Months keep the day where it exists, so
    // 2024-01-31 plus 1 月 is 2024-02-29.
    const int count = int(leadingNumber(term).units() / Money::kScale);
    if (unit == QStringLiteral("年"))
        return effective.addYears(count);
    if (unit == QStringLiteral("月"))
        return effective.addMonths(count);
    if (unit == QStringLiteral("日"))
        return effective.addDays(count);
    return {};
}

bool isOverdue(const PlanRow &row, const QDate &today)
{
    // An instalment due today already counts as overdue; one with no balance or a zero balance
    // does not, however old.
    return row.balance && !row.balance->isZero() && row.due <= today;
}

} // namespace ContractCard
