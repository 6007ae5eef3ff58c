#include "PaidClaimLists.h"

#include "ListWindowParts.h"
#include "platform/FlexGrid.h"
#include "platform/Money.h"
#include "session/DbConnection.h"

#include <QFontMetrics>
#include <QHash>
#include <QList>

namespace PaidClaimLists {

namespace {

const QString kTotal = QStringLiteral("总计");
constexpr int kRowExtraTwips = 90;
constexpr int kTotalExtraTwips = 120;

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

QString dayText(const QDateTime &value)
{
    return value.isValid() ? value.date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString amountText(const Recordset &rs, const QString &column)
{
    return rs.isNull(column) ? QString() : rs.money(column).toString(2);
}

// Rows read whole before the grid is touched.
using Rows = QList<QStringList>;

void showRows(FlexGrid *grid, const Rows &rows, int amountColumn, const Money &total, int lastWidenedColumn,
              const QFontMetrics &metrics)
{
    grid->setRedraw(false);
    ListWindowParts::emptyToHeading(grid);
    for (const QStringList &cells : rows) {
        const int row = grid->rows();
        grid->setRows(row + 1);
        grid->setRow(row);
        grid->setTextMatrix(row, 0, QString::number(row));
        for (int c = 0; c < cells.size(); ++c)
            grid->setTextMatrix(row, c + 1, cells[c]);
        ListWindowParts::widenToRow(grid, row, 0, lastWidenedColumn, metrics, kRowExtraTwips);
    }
    if (!rows.isEmpty()) {
        const int row = grid->rows();
        grid->setRows(row + 1);
        grid->setTextMatrix(row, 1, kTotal);
        grid->setTextMatrix(row, amountColumn, total.toString(2));
        grid->setRow(row);
        ListWindowParts::widenToRow(grid, row, 0, 6, metrics, kTotalExtraTwips);
    }
    grid->setRedraw(true);
}

} // namespace

QString cashFormat()
{
    return QStringLiteral("序  |<凭证编号|>金额       |<制单人   |<报销日期     |<摘要             |<财务支付日期|<受款人     |<卡号                    |");
}

QString bankFormat()
{
    return QStringLiteral("序  |<凭证编号     |<对方单位名称          |>金额         |<制单人   |<合同编号   |<财务支付日期");
}

void fillCash(FlexGrid *grid, const Request &request, const QFontMetrics &metrics)
{
    QVariantList params;
    const QString where = paidClaimsWhere(request, Method::Cash, &params);
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [报销单表].[报销单ID], [报销单表].[凭证编号], [报销单表].[金额], [报销单表].[制单人], "
                       "[报销单表].[报销日期], [报销单表].[财务支付确认日期], [报销单表].[报销人], [报销单表].[银行卡号], ")
            + kLineSum + QStringLiteral(", ") + kFirstSummary + u' ' + where
            + QStringLiteral(" ORDER BY [报销单表].[报销日期], [报销单表].[报销单ID]"),
        params);
    Rows rows;
    Money total;
    while (rs.next()) {
        // The total is the sum of the amounts shown.
        total += rs.money(QStringLiteral("明细金额"));
        rows.append({rs.text(QStringLiteral("凭证编号")), amountText(rs, QStringLiteral("明细金额")),
                     rs.text(QStringLiteral("制单人")), dayText(rs.dateTime(QStringLiteral("报销日期"))),
                     rs.text(QStringLiteral("首行摘要")), dayText(rs.dateTime(QStringLiteral("财务支付确认日期"))),
                     rs.text(QStringLiteral("报销人")), rs.text(QStringLiteral("银行卡号"))});
    }
    showRows(grid, rows, 2, total, 8, metrics);
}

void fillBank(FlexGrid *grid, const Request &request, const QFontMetrics &metrics)
{
    QVariantList params;
    const QString where = paidClaimsWhere(request, Method::Bank, &params);
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [报销单表].[报销单ID], [报销单表].[凭证编号], [报销单表].[对方单位名称], [报销单表].[制单人], "
                       "[报销单表].[报销日期], [报销单表].[财务支付确认日期], ")
            + kLineSum + u' ' + where + QStringLiteral(" ORDER BY [报销单表].[报销日期], [报销单表].[报销单ID]"),
        params);
    struct Claim
    {
        int id;
        QStringList cells;
    };
    QList<Claim> claims;
    Money total;
    while (rs.next()) {
        total += rs.money(QStringLiteral("明细金额"));
        claims.append({rs.integer(QStringLiteral("报销单ID")),
                       {rs.text(QStringLiteral("凭证编号")), rs.text(QStringLiteral("对方单位名称")),
                        amountText(rs, QStringLiteral("明细金额")), rs.text(QStringLiteral("制单人")), QString(),
                        dayText(rs.dateTime(QStringLiteral("财务支付确认日期")))}});
    }

    // The contract numbers of the documents behind each claim's lines, one read for
    // all claims. A line without a document, or a document without a number, falls
    // into the group without a number, which sorts first and so adds no stray comma.
    QVariantList contractParams;
    const QString contractWhere = paidClaimsWhere(request, Method::Bank, &contractParams);
    Recordset groups = DBConnection().query(
        QStringLiteral("SELECT DISTINCT [报销单明细].[报销单ID], [报销附件].[合同编号] FROM [报销单明细] "
                       "LEFT JOIN [报销附件] ON [报销附件].[报销单明细ID] = [报销单明细].[ID] "
                       "WHERE [报销单明细].[报销单ID] IN (SELECT [报销单表].[报销单ID] ")
            + contractWhere + QStringLiteral(") ORDER BY [报销单明细].[报销单ID], [报销附件].[合同编号]"),
        contractParams);
    QHash<int, QString> contracts;
    while (groups.next()) {
        QString &text = contracts[groups.integer(QStringLiteral("报销单ID"))];
        const QString number = groups.text(QStringLiteral("合同编号"));
        text = text.isEmpty() ? number : text + u',' + number;
    }

    Rows rows;
    for (Claim &claim : claims) {
        claim.cells[4] = contracts.value(claim.id);
        rows.append(claim.cells);
    }
    showRows(grid, rows, 3, total, 6, metrics);
}

} // namespace PaidClaimLists
