#include "ClaimPageGrid.h"

#include "ListWindowParts.h"
#include "MarkPictures.h"
#include "platform/FlexGrid.h"

#include <QFontMetrics>

namespace ClaimPageGrid {

namespace {

const QColor kTint(208, 248, 255);
const QString kMore = QStringLiteral("…");
// The spec's layout ends in three untitled columns; they stay hidden and empty.
constexpr int kTrailingColumns = 3;

// Column 9 as the page writes it: two decimals on the cash page, plain on the others.
QString amountText(PaymentPage page, const Money &amount)
{
    return page == PaymentPage::Cash ? amount.toString(2) : amount.toPlainString();
}

// The texts of a row from column 3 (凭证编号) to the "查看" column.
QStringList cellsOf(PaymentPage page, const ClaimRow &c)
{
    QStringList cells = {c.voucherNumber, c.summary, ListWindowParts::shortDateTime(c.claimDate),
                         c.approvalDate.toString(QStringLiteral("yyyy/MM/dd")), c.amountWithoutTax.toString(2),
                         c.tax.toString(2), amountText(page, c.amount), c.department};
    switch (page) {
    case PaymentPage::Cash:
        cells += {c.claimant, c.cardBank, c.cardKind, c.cardNumber};
        break;
    case PaymentPage::Cheque:
        cells += {c.otherParty};
        break;
    case PaymentPage::OnlineBank:
        cells += {c.otherParty, c.otherPartyBank, c.otherPartyAccount};
        break;
    }
    return cells << kMore;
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

void show(FlexGrid *grid, PaymentPage page, const QList<ClaimRow> &claims, const QFont &font)
{
    grid->setRedraw(false);
    grid->setRows(1);
    grid->setRows(int(claims.size()) + 1);
    ListWindowParts::ColumnWidths widths(grid, grid->cols() - kTrailingColumns, QFontMetrics(font), 90);
    const int lastShown = grid->cols() - kTrailingColumns - 1;
    for (int i = 0; i < claims.size(); ++i) {
        const int row = i + 1;
        const QString number = QString::number(row);
        grid->setTextMatrix(row, 0, number);
        widths.fit(0, number);
        showMarks(grid, page, row, claims[i]);
        const QStringList cells = cellsOf(page, claims[i]);
        for (int k = 0; k < cells.size(); ++k) {
            const int col = ClaimColumn::VoucherNumber + k;
            grid->setTextMatrix(row, col, cells[k]);
            widths.fit(col, cells[k]);
        }
        if (row % 2 == 1)
            grid->tintRow(row, ClaimColumn::VoucherNumber, lastShown, kTint);
    }
    widths.apply();
    grid->setRow(grid->rows() - 1);
    grid->setRedraw(true);
}

void showMarks(FlexGrid *grid, PaymentPage page, int gridRow, const ClaimRow &claim)
{
    if (page == PaymentPage::Cheque)
        grid->setTextMatrix(gridRow, ClaimColumn::PayMark, claim.payMark ? kChequePayMark : QString());
    else
        grid->setCellPicture(gridRow, ClaimColumn::PayMark, claim.payMark ? MarkPictures::payOn() : MarkPictures::payOff());
    grid->setCellPicture(gridRow, ClaimColumn::PrintMark, claim.printMark ? MarkPictures::printOn() : MarkPictures::printOff());
}

void showVoucherNumber(FlexGrid *grid, int gridRow, const QString &number)
{
    grid->setTextMatrix(gridRow, ClaimColumn::VoucherNumber, number);
    const QFontMetrics metrics(grid->font());
    ListWindowParts::widenToRow(grid, gridRow, ClaimColumn::VoucherNumber, ClaimColumn::VoucherNumber, metrics, 90);
}

} // namespace ClaimPageGrid
