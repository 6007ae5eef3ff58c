#include "ClaimLists.h"

#include "MarkPictures.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "shell/DbConnection.h"

#include <QFontMetrics>

namespace ClaimLists {

namespace {

const QColor kTint(208, 248, 255);
const QString kMore = QStringLiteral("…");

// One row per claim with lines: the first line's summary and the sums of amount and tax.
const QString kLineSummary = QStringLiteral(
    "SELECT [首行].[报销单ID], [首行].[摘要], [合计].[金额], [合计].[税额] FROM [报销单明细] [首行] "
    "INNER JOIN (SELECT [报销单ID], SUM([金额]) AS [金额], SUM([税额]) AS [税额] FROM [报销单明细] "
    "GROUP BY [报销单ID]) [合计] ON [首行].[报销单ID] = [合计].[报销单ID] "
    "WHERE [首行].[ID] IN (SELECT MIN([ID]) FROM [报销单明细] GROUP BY [报销单ID])");

QString query(const Request &r, QVariantList *params)
{
    QString sql = QStringLiteral(
        "SELECT [报销单表].[报销单ID], [报销单表].[报销单编号], [报销单表].[报销单类型], [报销单表].[凭证编号], "
        "[汇总].[摘要], [报销单表].[报销日期], [报销单表].[审批日期], [汇总].[金额], [汇总].[税额], "
        "[职能部门new].[职能部门名称], [报销单表].[报销人], [报销单表].[发卡银行], [报销单表].[银行卡种类], "
        "[报销单表].[银行卡号], [报销单表].[对方单位名称], [报销单表].[对方银行], [报销单表].[对方帐号] "
        "FROM [报销单表] %1 JOIN (%2) [汇总] ON [报销单表].[报销单ID] = [汇总].[报销单ID] "
        "INNER JOIN [职能部门new] ON [报销单表].[部门代号] = [职能部门new].[职能部门编号] "
        "WHERE [报销单表].[财务支付确认日期] IS NULL AND [报销单表].[审批日期] IS NOT NULL "
        "AND [报销单表].[审批通过] = 1 AND [报销单表].[出纳退回] = 0 AND [报销单表].[报销单类型] <> ? "
        "AND [报销单表].[作废日期] IS NULL ")
                      .arg(r.page == PaymentPage::Cash ? QStringLiteral("LEFT") : QStringLiteral("INNER"), kLineSummary);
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

// The short date of the desk's locale, with the time when it is not midnight.
QString defaultDateText(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = value.date().toString(QStringLiteral("yyyy/M/d"));
    if (value.time() != QTime(0, 0))
        text += value.time().toString(QStringLiteral(" H:mm:ss"));
    return text;
}

QStringList tailColumns(PaymentPage page, const Recordset &rs)
{
    const auto t = [&rs](const char *column) { return rs.text(QString::fromUtf8(column)); };
    switch (page) {
    case PaymentPage::Cash:
        return {t("报销人"), t("发卡银行"), t("银行卡种类"), t("银行卡号"), kMore};
    case PaymentPage::Cheque:
        return {t("对方单位名称"), kMore};
    case PaymentPage::OnlineBank:
        return {t("对方单位名称"), t("对方银行"), t("对方帐号"), kMore};
    }
    return {};
}

void widenAndTint(FlexGrid *grid, int row, const QFontMetrics &metrics)
{
    for (int c = 0; c <= grid->cols() - 4; ++c) {
        const int width = pixelsToTwips(metrics.horizontalAdvance(grid->textMatrix(row, c))) + 90;
        if (width > grid->colWidth(c))
            grid->setColWidth(c, width);
        if (row % 2 == 1 && c >= 3)
            grid->setCellBackColor(row, c, kTint);
    }
}

} // namespace

QString formatString(PaymentPage page)
{
    switch (page) {
    case PaymentPage::Cash:
        return QStringLiteral("序  |选择|打印|<凭证编号     |<摘要                    |<报销日期    |<批准日期    |>不含税金额 |>税额          |>报销金额    |<报销部门          |<报销人  |<开户银行  |<银行卡类别|<银行卡帐号      |^查看 |||");
    case PaymentPage::Cheque:
        return QStringLiteral("序  |选择|打印|<凭证编号     |<摘要                    |<报销日期    |<批准日期    |>不含税金额 |>税额        |>报报销金额    |<报销部门          |<对方单位                         |^查看 |||");
    case PaymentPage::OnlineBank:
        return QStringLiteral("序  |选择|打印|<凭证编号     |<摘要                    |<报销日期     |<批准日期     |>不含税金额 |>税额        |>报销金额      |<报销部门          |<对方单位名称         |<开户银行  |<银行帐号  |^查看 |||");
    }
    return {};
}

QString amountText(PaymentPage page, const Money &amount)
{
    return page == PaymentPage::Cash ? amount.toString(2) : amount.toPlainString();
}

Money fill(FlexGrid *grid, const Request &request, const QFont &font)
{
    QVariantList params;
    Recordset rs = DBConnection().query(query(request, &params), params);
    const QFontMetrics metrics(font);
    grid->setRedraw(false);
    grid->setRows(1);
    Money total;
    try {
        while (rs.next()) {
            const int row = grid->rows();
            grid->setRows(row + 1);
            grid->setRow(row);
            grid->setTextMatrix(row, 0, QString::number(row));
            if (request.page != PaymentPage::Cheque)
                grid->setCellPicture(row, ClaimColumn::PayMark, MarkPictures::payOff());
            grid->setCellPicture(row, ClaimColumn::PrintMark, MarkPictures::printOff());
            const Money withoutTax = rs.money(QStringLiteral("金额"));
            const Money tax = rs.money(QStringLiteral("税额"));
            const Money amount = withoutTax.rounded(2) + tax.rounded(2);
            QStringList cells = {rs.text(QStringLiteral("凭证编号")), rs.text(QStringLiteral("摘要")),
                                 defaultDateText(rs.dateTime(QStringLiteral("报销日期"))),
                                 rs.dateTime(QStringLiteral("审批日期")).toString(QStringLiteral("yyyy/MM/dd")),
                                 withoutTax.toString(2), tax.toString(2), amountText(request.page, amount),
                                 rs.text(QStringLiteral("职能部门名称"))};
            cells += tailColumns(request.page, rs);
            cells += {rs.text(QStringLiteral("报销单编号")), rs.text(QStringLiteral("报销单类型")),
                      rs.text(QStringLiteral("报销单ID"))};
            for (int i = 0; i < cells.size(); ++i)
                grid->setTextMatrix(row, ClaimColumn::VoucherNumber + i, cells[i]);
            total += amount;
            widenAndTint(grid, row, metrics);
        }
    } catch (...) {
        grid->setRedraw(true);
        throw;
    }
    grid->setRedraw(true);
    return total;
}

} // namespace ClaimLists
