#include "ClaimPageGrid.h"

#include "ListWindowParts.h"
#include "MarkPictures.h"
#include "platform/FlexGrid.h"
#include "platform/FlexGridRows.h"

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

using TextField = QString ClaimRow::*;

// The payee columns after 报销部门, page by page.
QList<TextField> payeeFields(PaymentPage page)
{
    switch (page) {
    case PaymentPage::Cash:
        return {&ClaimRow::claimant, &ClaimRow::cardBank, &ClaimRow::cardKind, &ClaimRow::cardNumber};
    case PaymentPage::Cheque:
        return {&ClaimRow::otherParty};
    case PaymentPage::OnlineBank:
        return {&ClaimRow::otherParty, &ClaimRow::otherPartyBank, &ClaimRow::otherPartyAccount};
    }
    return {};
}

// The page's claims as the grid shows them, each cell made when it is shown.
// The claims stay the caller's: the grid reads them in place.
class ClaimRows : public FlexGridRows
{
public:
    ClaimRows(PaymentPage page, const QList<ClaimRow> &claims, int lastShown)
        : m_page(page)
        , m_claims(claims)
        , m_payeeFields(payeeFields(page))
        , m_lastShown(lastShown)
    {}

    int count() const override { return int(m_claims.size()); }

    QString text(int row, int col) const override
    {
        if (row < 0 || row >= m_claims.size())
            return {};
        const ClaimRow &c = m_claims.at(row);
        switch (col) {
        case 0: return QString::number(row + 1);
        case ClaimColumn::PayMark: return m_page == PaymentPage::Cheque && c.payMark ? kChequePayMark : QString();
        case ClaimColumn::PrintMark: return {};
        case ClaimColumn::VoucherNumber: return c.voucherNumber;
        case ClaimColumn::Summary: return c.summary;
        case ClaimColumn::Summary + 1: return ListWindowParts::shortDateTime(c.claimDate);
        case ClaimColumn::Summary + 2: return c.approvalDate.toString(QStringLiteral("yyyy/MM/dd"));
        case ClaimColumn::AmountWithoutTax: return c.amountWithoutTax.toString(2);
        case ClaimColumn::Tax: return c.tax.toString(2);
        case ClaimColumn::Amount: return amountText(m_page, c.amount);
        case ClaimColumn::Department: return c.department;
        default: break;
        }
        const int payee = col - ClaimColumn::Department - 1;
        if (payee < m_payeeFields.size())
            return c.*m_payeeFields.at(payee);
        return payee == m_payeeFields.size() ? kMore : QString();
    }

    QPixmap picture(int row, int col) const override
    {
        if (row < 0 || row >= m_claims.size())
            return {};
        const ClaimRow &c = m_claims.at(row);
        if (col == ClaimColumn::PayMark && m_page != PaymentPage::Cheque)
            return c.payMark ? MarkPictures::payOn() : MarkPictures::payOff();
        if (col == ClaimColumn::PrintMark)
            return c.printMark ? MarkPictures::printOn() : MarkPictures::printOff();
        return {};
    }

    // Odd grid rows are tinted from the voucher number to the last shown column.
    QColor backColor(int row, int col) const override
    {
        const bool tinted = row % 2 == 0 && col >= ClaimColumn::VoucherNumber && col <= m_lastShown;
        return tinted && row < m_claims.size() ? kTint : QColor();
    }

private:
    PaymentPage m_page;
    const QList<ClaimRow> &m_claims;
    QList<TextField> m_payeeFields;
    int m_lastShown;
};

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
    const int lastShown = grid->cols() - kTrailingColumns - 1;
    const auto rows = std::make_shared<ClaimRows>(page, claims, lastShown);
    grid->showRows(rows);
    ListWindowParts::ColumnWidths widths(grid, lastShown + 1, QFontMetrics(font), 90);
    for (int i = 0; i < claims.size(); ++i) {
        widths.fit(0, rows->text(i, 0));
        for (int col = ClaimColumn::VoucherNumber; col <= lastShown; ++col)
            widths.fit(col, rows->text(i, col));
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
