#include "ClaimVouchers.h"

#include "db/Connection.h"

namespace {

QString withoutLineBreaks(QString text)
{
    return text.remove(QStringLiteral("\r\n"));
}

} // namespace

namespace ClaimVouchers {

std::optional<ClaimVoucherHeader> header(Connection &connection, qint64 claimId)
{
    // A department missing from the table leaves the unit empty instead of the whole voucher.
    Recordset rs = connection.query(
        QStringLiteral("SELECT c.[报销单编号], c.[报销日期], c.[凭证编号], c.[付款方式], c.[报销人], c.[银行卡号], c.[对方单位名称], "
                       "c.[对方帐号], c.[对方银行], c.[制单人], d.[职能部门名称] FROM [报销单表] c /* informs */ "
                       "LEFT JOIN [职能部门new] d /* informs */ ON c.[部门代号] = d.[职能部门编号] WHERE c.[报销单ID] = ?"),
        {claimId});
    if (!rs.next())
        return std::nullopt;
    ClaimVoucherHeader h;
    h.claimNumber = rs.text(0);
    h.claimDate = rs.dateTime(1);
    h.voucherNumber = rs.text(2);
    h.paymentMethod = rs.text(3);
    h.claimant = rs.text(4);
    h.cardNumber = rs.text(5);
    h.otherParty = rs.text(6);
    h.otherPartyAccount = rs.text(7);
    h.otherPartyBank = rs.text(8);
    h.preparer = rs.text(9);
    h.departmentName = withoutLineBreaks(rs.text(10));
    return h;
}

ClaimAttachments attachments(Connection &connection, qint64 claimId)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT SUM(a.[附件数量]) AS [附件数量], MIN(d.[ID]) AS [报销单明细ID] FROM [报销附件] a "
                       "INNER JOIN [报销单明细] d ON a.[报销单明细ID] = d.[ID] WHERE d.[报销单ID] = ?"),
        {claimId});
    ClaimAttachments result;
    if (rs.next()) {
        result.count = rs.value(0).toLongLong();
        result.firstLineId = rs.value(1).toLongLong();
    }
    return result;
}

QList<ClaimVoucherLine> lines(Connection &connection, qint64 claimId)
{
    // One name per code, so a code repeated in the chart neither doubles the line nor drops it.
    Recordset rs = connection.query(
        QStringLiteral("SELECT d.[科目代号], d.[摘要], d.[金额], d.[税额], k.[科目名称] FROM [报销单明细] d /* informs */ "
                       "LEFT JOIN (SELECT [科目代号], MIN([科目名称]) AS [科目名称] FROM [财务科目] /* informs */ GROUP BY [科目代号]) k "
                       "ON d.[科目代号] = k.[科目代号] WHERE d.[报销单ID] = ? ORDER BY d.[ID]"),
        {claimId});
    QList<ClaimVoucherLine> result;
    while (rs.next())
        result.append({rs.text(0), rs.text(1),
                       rs.text(4), rs.money(2),
                       rs.money(3)});
    return result;
}

QList<ApprovalStep> approvedSteps(Connection &connection, qint64 claimId)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [审批环节序号], [审批日期], [部门代号], [岗位代号] FROM [报销单审批] "
                       "WHERE [报销单ID] = ? AND [审批日期] IS NOT NULL ORDER BY [审批环节序号] DESC"),
        {claimId});
    QList<ApprovalStep> result;
    while (rs.next())
        result.append({rs.text(2), rs.text(3),
                       rs.date(1)});
    return result;
}

Totals totalsOf(const QList<ClaimVoucherLine> &lines)
{
    Totals totals;
    for (const ClaimVoucherLine &line : lines) {
        const Money lineAmount = line.amount.rounded(2);
        const Money lineTax = line.tax.rounded(2);
        [[maybe_unused]] const Money lineTotal = lineAmount + lineTax; // shown on the line: it must be held too
        totals.amount += lineAmount;
        totals.tax += lineTax;
    }
    totals.grand = totals.amount + totals.tax;
    return totals;
}

} // namespace ClaimVouchers

QString DeptOrHolderName(Connection &connection, const QString &code, int kind, const QDate &date)
{
    if (kind == 1)
        return withoutLineBreaks(
            connection
                .scalar(QStringLiteral("SELECT TOP 1 [职能部门名称] FROM [职能部门new] WHERE [职能部门编号] = ?"), {code})
                .toString());
    if (kind != 2)
        return QString();
    if (!date.isValid())
        return connection
            .scalar(QStringLiteral("SELECT TOP 1 e.[姓名] FROM [岗位员工new] p INNER JOIN [员工档案] e "
                                   "ON p.[员工代号] = e.[工号] WHERE p.[岗位代号] = ? AND p.[离岗日期] IS NULL"),
                    {code})
            .toString();
    const QDateTime day(date, QTime(0, 0));
    return connection
        .scalar(QStringLiteral("SELECT TOP 1 e.[姓名] FROM [岗位员工new] p INNER JOIN [员工档案] e "
                               "ON p.[员工代号] = e.[工号] WHERE p.[岗位代号] = ? AND p.[入岗日期] <= ? "
                               "AND (p.[离岗日期] IS NULL OR p.[离岗日期] >= ?) ORDER BY p.[入岗日期]"),
                {code, day, day})
        .toString();
}
