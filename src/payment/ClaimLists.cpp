/*
 * Lists the approved, unpaid claims of one payment page in a grid and returns the total of their
 * amounts. fill builds the query from the request, reads every record into cells, then writes the
 * rows and widens the columns to fit. The cells are placed by position, so readRow, tailColumns
 * and formatString have to agree on the column order for each page. The last three columns hold
 * the claim's number, type and id and take no part in measuring or tinting.
 */
#include "ClaimLists.h"

#include "MarkPictures.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "session/DbConnection.h"

#include <QFontMetrics>

namespace ClaimLists {

namespace {

const QColor kTint(208, 248, 255);
const QString kMore = QStringLiteral("…");

// Per claim: the first line's summary and the sums of amount and tax, looked up
// through the line table's claim index (a join with a grouped derived table
// cannot use an index and grows with the square of the claims).
const QString kLineOf = QStringLiteral("FROM [报销单明细] WHERE [报销单明细].[报销单ID] = [报销单表].[报销单ID]");

// The placeholders are positional: each value is appended to params in the order its question mark
// enters the text, first the excluded type, then payment method, cut-off date and department. A
// new condition must add its text and its value at the same point.
QString query(const Request &r, QVariantList *params)
{
    // %1 stands three times in this text and arg replaces them all with the same correlated FROM
    // clause.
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
    // The cheque page has no cut-off date and lists its claims whatever their 报销日期.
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
    // Midnight counts as no time of day: 00:00:00 leaves the date alone, while five past nine adds
    // " 9:05:00".
    if (value.time() != QTime(0, 0))
        text += value.time().toString(QStringLiteral(" H:mm:ss"));
    return text;
}

// The cells between the department and the three closing columns. Their number differs by page (5,
// 2 or 4), so the closing columns start at a different index on each; the order must follow the
// headings in formatString.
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

// Widens columns to their texts, never narrows them. Measuring every cell is
// most of a list's cost, so a text is measured only when it might not fit:
// ASCII characters are at most as wide as the widest ASCII glyph, and CJK
// ideographs and full-width punctuation all share one advance. Texts with
// other characters are always measured.
class ColumnWidths
{
public:
    // The grid must already have its page's columns, since their present widths are the starting
    // point. One ideograph is measured to stand for all full-width characters.
    ColumnWidths(FlexGrid *grid, const QFont &font)
        : m_grid(grid)
        , m_metrics(font)
        , m_fullWidth(m_metrics.horizontalAdvance(QChar(0x4E2D)))
    {
        for (char ch = ' '; ch <= '~'; ++ch)
            m_widestAscii = qMax(m_widestAscii, m_metrics.horizontalAdvance(QLatin1Char(ch)));
        // Leaves out the last three columns: with the cash page's 19 columns, 0 to 15 are
        // measured.
        for (int c = 0; c <= grid->cols() - 4; ++c)
            m_widths.append(grid->colWidth(c));
    }

    // Takes a column from 0 to lastMeasured(); any other would index outside m_widths.
    void fit(int col, const QString &text)
    {
        int &width = m_widths[col];
        const int bound = upperBound(text);
        // If even the upper bound fits with its 90 twips of margin, the real width must fit too. A
        // bound of -1 never passes, so a text such as "…" is always measured.
        if (bound >= 0 && pixelsToTwips(bound) + 90 <= width)
            return;
        // The bound may overshoot, so the column grows by the measured width, not by the bound.
        width = qMax(width, pixelsToTwips(m_metrics.horizontalAdvance(text)) + 90);
    }

    // Widths are gathered in m_widths during the fill and written once at the end, only for
    // columns that grew.
    void apply()
    {
        for (int c = 0; c < m_widths.size(); ++c) {
            if (m_widths[c] > m_grid->colWidth(c))
                m_grid->setColWidth(c, m_widths[c]);
        }
    }

    int lastMeasured() const { return int(m_widths.size()) - 1; }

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
        // An empty text gives 0, which fits any column at least 90 twips wide.
        return bound;
    }

    FlexGrid *m_grid;
    QFontMetrics m_metrics;
    int m_fullWidth;
    int m_widestAscii = 0;
    QList<int> m_widths;
};

// A claim read into plain values, so the whole result is in memory before the grid changes.
struct ClaimRow
{
    QStringList cells; // from column 3 on
    Money amount;
};

ClaimRow readRow(PaymentPage page, const Recordset &rs)
{
    const Money withoutTax = rs.money(QStringLiteral("金额"));
    const Money tax = rs.money(QStringLiteral("税额"));
    ClaimRow row;
    // Each part is rounded before adding, so the amount equals the sum of the two cents figures:
    // 10.004 and 0.004 give 10.00, where rounding their sum would give 10.01.
    row.amount = withoutTax.rounded(2) + tax.rounded(2);
    // Eight cells common to all pages, filling columns 3 to 10.
    row.cells = {rs.text(QStringLiteral("凭证编号")), rs.text(QStringLiteral("摘要")),
                 defaultDateText(rs.dateTime(QStringLiteral("报销日期"))),
                 rs.dateTime(QStringLiteral("审批日期")).toString(QStringLiteral("yyyy/MM/dd")), withoutTax.toString(2),
                 tax.toString(2), amountText(page, row.amount), rs.text(QStringLiteral("职能部门名称"))};
    row.cells += tailColumns(page, rs);
    // The closing three cells; the claim's id comes last on every page.
    row.cells += {rs.text(QStringLiteral("报销单编号")), rs.text(QStringLiteral("报销单类型")),
                  rs.text(QStringLiteral("报销单ID"))};
    return row;
}

} // namespace

// One heading per column, parted by bars, with the alignment sign before the text. The three empty
// headings at the end belong to the number, type and id that readRow appends, so adding a column
// here means adding a cell there.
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

// The cash page always shows two decimals; the other pages use Money's plain form.
QString amountText(PaymentPage page, const Money &amount)
{
    return page == PaymentPage::Cash ? amount.toString(2) : amount.toPlainString();
}

Money fill(FlexGrid *grid, const Request &request, const QFont &font)
{
    QVariantList params;
    // All records are read before the grid is touched, so an exception while reading leaves the
    // old list standing.
    Recordset rs = DBConnection().query(query(request, &params), params);
    QList<ClaimRow> rows;
    while (rs.next())
        rows.append(readRow(request.page, rs));

    grid->setRedraw(false);
    // Cutting back to the heading first drops the old rows, with their marks and tints, before new
    // ones are made.
    grid->setRows(1);
    grid->setRows(int(rows.size()) + 1);
    ColumnWidths widths(grid, font);
    Money total;
    for (int i = 0; i < rows.size(); ++i) {
        const int row = i + 1;
        const QString number = QString::number(row);
        grid->setTextMatrix(row, 0, number);
        widths.fit(0, number);
        // Rows on the cheque page get a print mark but no pay mark.
        if (request.page != PaymentPage::Cheque)
            grid->setCellPicture(row, ClaimColumn::PayMark, MarkPictures::payOff());
        grid->setCellPicture(row, ClaimColumn::PrintMark, MarkPictures::printOff());
        const QStringList &cells = rows[i].cells;
        for (int k = 0; k < cells.size(); ++k) {
            const int col = ClaimColumn::VoucherNumber + k;
            grid->setTextMatrix(row, col, cells[k]);
            // The closing three cells are written but not measured; they have no entry in the
            // widths.
            if (col <= widths.lastMeasured())
                widths.fit(col, cells[k]);
        }
        // Odd rows are tinted, from the voucher number to the 查看 column, leaving the number and
        // mark columns plain.
        if (row % 2 == 1)
            grid->tintRow(row, ClaimColumn::VoucherNumber, widths.lastMeasured(), kTint);
        // Adds the rounded amounts, so the total agrees with the rows' cents.
        total += rows[i].amount;
    }
    widths.apply();
    // Makes the last claim current; with no claims this is row 0, the heading.
    grid->setRow(grid->rows() - 1);
    grid->setRedraw(true);
    return total;
}

} // namespace ClaimLists
