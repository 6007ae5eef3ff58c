#include "ClaimPageGrid.h"

#include "ListWindowParts.h"
#include "MarkPictures.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"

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

// Widens columns to their texts, never narrows them. Measuring every cell is
// most of a list's cost, so a text is measured only when it might not fit:
// ASCII characters are at most as wide as the widest ASCII glyph, and CJK
// ideographs and full-width punctuation all share one advance. Texts with
// other characters are always measured.
class ColumnWidths
{
public:
    ColumnWidths(FlexGrid *grid, const QFont &font)
        : m_grid(grid)
        , m_metrics(font)
        , m_fullWidth(m_metrics.horizontalAdvance(QChar(0x4E2D)))
    {
        for (char ch = ' '; ch <= '~'; ++ch)
            m_widestAscii = qMax(m_widestAscii, m_metrics.horizontalAdvance(QLatin1Char(ch)));
        for (int c = 0; c < grid->cols() - kTrailingColumns; ++c)
            m_widths.append(grid->colWidth(c));
    }

    void fit(int col, const QString &text)
    {
        int &width = m_widths[col];
        const int bound = upperBound(text);
        if (bound >= 0 && pixelsToTwips(bound) + 90 <= width)
            return;
        width = qMax(width, pixelsToTwips(m_metrics.horizontalAdvance(text)) + 90);
    }

    void apply()
    {
        for (int c = 0; c < m_widths.size(); ++c) {
            if (m_widths[c] > m_grid->colWidth(c))
                m_grid->setColWidth(c, m_widths[c]);
        }
    }

private:
    static bool isFullWidth(char16_t ch)
    {
        return (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0x3000 && ch <= 0x303F) || (ch >= 0xFF01 && ch <= 0xFF5E);
    }

    // The widest the text can be, in pixels; -1 when it holds a character of unknown width.
    int upperBound(const QString &text) const
    {
        int bound = 0;
        for (QChar ch : text) {
            if (ch.unicode() < 128)
                bound += m_widestAscii;
            else if (isFullWidth(ch.unicode()))
                bound += m_fullWidth;
            else
                return -1;
        }
        return bound;
    }

    FlexGrid *m_grid;
    QFontMetrics m_metrics;
    int m_fullWidth;
    int m_widestAscii = 0;
    QList<int> m_widths;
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
    grid->setRows(1);
    grid->setRows(int(claims.size()) + 1);
    ColumnWidths widths(grid, font);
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
