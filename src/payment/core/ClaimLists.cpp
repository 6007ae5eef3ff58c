#include "ClaimLists.h"

#include "db/Connection.h"
#include "db/Recordset.h"

namespace ClaimLists {

namespace {

// Per claim: the first line's summary and the sums of amount and tax, looked up
// through the line table's claim index (a join with a grouped derived table
// cannot use an index and grows with the square of the claims).
const QString kLineOf = QStringLiteral("FROM [报销单明细] WHERE [报销单明细].[报销单ID] = [报销单表].[报销单ID]");

// The unpaid, not void claims are read through their own index (a file of years holds them among many
// paid ones), which the engines match by its two IS NULL conditions as written here.
QString query(const Request &r, QVariantList *params)
{
    QString sql = QStringLiteral(
        "SELECT [报销单表].[报销单ID], [报销单表].[报销单编号], [报销单表].[报销单类型], [报销单表].[凭证编号], "
        "(SELECT TOP 1 [摘要] %1 ORDER BY [报销单明细].[ID]) AS [摘要], [报销单表].[报销日期], [报销单表].[审批日期], "
        "(SELECT SUM([金额]) %1) AS [金额], (SELECT SUM([税额]) %1) AS [税额], "
        "[职能部门new].[职能部门名称], [报销单表].[报销人], [报销单表].[发卡银行], [报销单表].[银行卡种类], "
        "[报销单表].[银行卡号], [报销单表].[对方单位名称], [报销单表].[对方银行], [报销单表].[对方帐号] "
        "FROM [报销单表] INNER JOIN [职能部门new] ON [报销单表].[部门代号] = [职能部门new].[职能部门编号] "
        "WHERE [报销单表].[财务支付确认日期] IS NULL AND [报销单表].[审批日期] IS NOT NULL "
        "AND [报销单表].[审批通过] = 1 AND [报销单表].[出纳退回] = 0 AND [报销单表].[报销单类型] <> ? "
        "AND [报销单表].[作废日期] IS NULL ")
                      .arg(kLineOf);
    // Only the cash page lists a claim without lines.
    if (r.page != PaymentPage::Cash)
        sql += QStringLiteral("AND EXISTS (SELECT [报销单明细].[ID] %1) ").arg(kLineOf);
    *params << QStringLiteral("分摊自动生成");
    switch (r.page) {
    case PaymentPage::Cash:
        sql += QStringLiteral("AND [报销单表].[付款方式] = ? ");
        *params << QStringLiteral("现金");
        break;
    case PaymentPage::Cheque:
        sql += QStringLiteral("AND [报销单表].[付款方式] = ? ");
        *params << QStringLiteral("银行--支票");
        break;
    case PaymentPage::OnlineBank:
        sql += QStringLiteral("AND ([报销单表].[付款方式] = ? OR [报销单表].[付款方式] = ?) ");
        *params << QStringLiteral("银行-网上银行") << QStringLiteral("内部结算");
        break;
    }
    if (r.page != PaymentPage::Cheque) {
        sql += QStringLiteral("AND [报销单表].[报销日期] <= ? ");
        *params << r.cutOff.startOfDay();
    }
    if (!r.allDepartments) {
        sql += QStringLiteral("AND [报销单表].[部门代号] = ? ");
        *params << r.departmentCode;
    }
    return sql + QStringLiteral("ORDER BY [报销单表].[报销日期]");
}

// Columns in the order the query selects them, read by position.
enum Column {
    Id, Number, Type, VoucherNumber, Summary, ClaimDate, ApprovalDate, AmountWithoutTax, Tax, Department, Claimant,
    CardBank, CardKind, CardNumber, OtherParty, OtherPartyBank, OtherPartyAccount
};

ClaimRow readRow(const Recordset &rs)
{
    ClaimRow row;
    row.id = rs.value(Id).toLongLong();
    row.number = rs.text(Number);
    row.type = rs.text(Type);
    row.voucherNumber = rs.text(VoucherNumber);
    row.summary = rs.text(Summary);
    row.claimDate = rs.wallClock(ClaimDate);
    row.approvalDate = rs.wallClock(ApprovalDate);
    try {
        row.amountWithoutTax = Money::fromVariant(rs.value(AmountWithoutTax));
        row.tax = Money::fromVariant(rs.value(Tax));
        row.amount = row.amountWithoutTax.rounded(2) + row.tax.rounded(2);
    } catch (const MoneyOverflow &) {
        throw AmountOverflow(row.number, row.id);
    }
    row.department = rs.text(Department);
    row.claimant = rs.text(Claimant);
    row.cardBank = rs.text(CardBank);
    row.cardKind = rs.text(CardKind);
    row.cardNumber = rs.text(CardNumber);
    row.otherParty = rs.text(OtherParty);
    row.otherPartyBank = rs.text(OtherPartyBank);
    row.otherPartyAccount = rs.text(OtherPartyAccount);
    return row;
}

} // namespace

QList<ClaimRow> read(Connection &connection, const Request &request)
{
    QVariantList params;
    Recordset rs = connection.query(query(request, &params), params);
    QList<ClaimRow> rows;
    while (rs.next())
        rows.append(readRow(rs));
    return rows;
}

Payee payeeOf(PaymentPage page, const ClaimRow &claim)
{
    switch (page) {
    case PaymentPage::Cash: return {claim.claimant, claim.cardBank, claim.cardNumber};
    case PaymentPage::Cheque: return {claim.otherParty, {}, {}};
    case PaymentPage::OnlineBank: return {claim.otherParty, claim.otherPartyBank, claim.otherPartyAccount};
    }
    return {};
}

} // namespace ClaimLists
