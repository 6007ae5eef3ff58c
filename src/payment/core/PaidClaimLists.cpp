#include "PaidClaimLists.h"

#include "common/core/RowValues.h"
#include "db/Connection.h"

#include <QHash>

namespace PaidClaimLists {

namespace {

// Paid claims of one department and payment method, dated in the range; the cash
// list adds the claimant.
const QString kPaidClaims = QStringLiteral(
    "FROM [报销单表] WHERE [报销单表].[部门代号] = ? %1AND [报销单表].[付款方式] = ? "
    "AND [报销单表].[报销日期] >= ? AND [报销单表].[报销日期] < ? AND [报销单表].[作废日期] IS NULL "
    "AND [报销单表].[审批日期] IS NOT NULL AND [报销单表].[审批通过] = 1 "
    "AND [报销单表].[财务支付确认日期] IS NOT NULL");

// Null when the claim has no line; a line without an amount counts as 0.
const QString kLineSum = QStringLiteral(
    "(SELECT SUM(ISNULL([明细].[金额], 0)) FROM [报销单明细] [明细] "
    "WHERE [明细].[报销单ID] = [报销单表].[报销单ID]) AS [明细金额]");

// The summary of the claim's first line, the one with the smallest ID.
const QString kFirstSummary = QStringLiteral(
    "(SELECT [首行].[摘要] FROM [报销单明细] [首行] WHERE [首行].[ID] = "
    "(SELECT MIN([ID]) FROM [报销单明细] WHERE [报销单明细].[报销单ID] = [报销单表].[报销单ID])) AS [首行摘要]");

enum class Method { Cash, Bank };

QString paidClaimsWhere(const Request &request, Method method, QVariantList *params)
{
    *params << request.departmentCode;
    if (method == Method::Cash)
        *params << request.claimant;
    *params << (method == Method::Cash ? QStringLiteral("现金") : QStringLiteral("银行-网上银行"))
            << request.from.startOfDay() << request.to.addDays(1).startOfDay(); // the whole last day
    return kPaidClaims.arg(method == Method::Cash ? QStringLiteral("AND [报销单表].[报销人] = ? ") : QString());
}

// The contract numbers of the documents behind each claim's lines, one read for
// all claims. A line without a document, or a document without a number, falls
// into the group without a number, which sorts first and so adds no stray comma.
QHash<int, QString> contractNumbers(Connection &connection, const Request &request)
{
    QVariantList params;
    const QString where = paidClaimsWhere(request, Method::Bank, &params);
    Recordset groups = connection.query(
        QStringLiteral("SELECT DISTINCT [报销单明细].[报销单ID], [报销附件].[合同编号] FROM [报销单明细] "
                       "LEFT JOIN [报销附件] ON [报销附件].[报销单明细ID] = [报销单明细].[ID] "
                       "WHERE [报销单明细].[报销单ID] IN (SELECT [报销单表].[报销单ID] ")
            + where + QStringLiteral(") ORDER BY [报销单明细].[报销单ID], [报销附件].[合同编号]"),
        params);
    QHash<int, QString> contracts;
    while (groups.next()) {
        QString &numbers = contracts[groups.integer(0)];
        const QString number = groups.text(1);
        numbers = numbers.isEmpty() ? number : numbers + u',' + number;
    }
    return contracts;
}

} // namespace

QList<CashClaim> cashClaims(Connection &connection, const Request &request)
{
    QVariantList params;
    const QString where = paidClaimsWhere(request, Method::Cash, &params);
    Recordset rs = connection.query(
        QStringLiteral("SELECT [报销单表].[报销单ID], [报销单表].[凭证编号], [报销单表].[金额], [报销单表].[制单人], "
                       "[报销单表].[报销日期], [报销单表].[财务支付确认日期], [报销单表].[报销人], [报销单表].[银行卡号], ")
            + kLineSum + QStringLiteral(", ") + kFirstSummary + u' ' + where
            + QStringLiteral(" ORDER BY [报销单表].[报销日期], [报销单表].[报销单ID]"),
        params);
    QList<CashClaim> claims;
    while (rs.next()) {
        claims.append({rs.integer(0), rs.text(1), optionalMoney(rs, 8), rs.text(3), rs.date(4), rs.text(9), rs.date(5),
                       rs.text(6), rs.text(7)});
    }
    return claims;
}

QList<BankClaim> bankClaims(Connection &connection, const Request &request)
{
    QVariantList params;
    const QString where = paidClaimsWhere(request, Method::Bank, &params);
    Recordset rs = connection.query(
        QStringLiteral("SELECT [报销单表].[报销单ID], [报销单表].[凭证编号], [报销单表].[对方单位名称], [报销单表].[制单人], "
                       "[报销单表].[报销日期], [报销单表].[财务支付确认日期], ")
            + kLineSum + u' ' + where + QStringLiteral(" ORDER BY [报销单表].[报销日期], [报销单表].[报销单ID]"),
        params);
    QList<BankClaim> claims;
    while (rs.next()) {
        claims.append({rs.integer(0), rs.text(1), rs.text(2), optionalMoney(rs, 6), rs.text(3), QString(), rs.date(5)});
    }
    const QHash<int, QString> contracts = contractNumbers(connection, request);
    for (BankClaim &claim : claims)
        claim.contractNumbers = contracts.value(claim.id);
    return claims;
}

QList<Claimant> claimants(Connection &connection, const QString &departmentCode)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [岗位信息new].[工号], [员工档案].[姓名] FROM [岗位信息new] "
                       "INNER JOIN [员工档案] ON [岗位信息new].[工号] = [员工档案].[工号] "
                       "WHERE [岗位信息new].[职能部门代号] = ? ORDER BY [岗位信息new].[岗位代号]"),
        {departmentCode});
    QList<Claimant> result;
    while (rs.next())
        result.append({rs.text(0), rs.text(1)});
    return result;
}

} // namespace PaidClaimLists
