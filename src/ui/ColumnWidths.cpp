#include "ColumnWidths.h"

#include "FlexGrid.h"
#include "Twips.h"

void widenToRow(FlexGrid *grid, int row, int firstCol, int lastCol, const QFontMetrics &metrics, int extraTwips)
{
    for (int c = firstCol; c <= lastCol && c < grid->cols(); ++c) {
        const int width = pixelsToTwips(metrics.horizontalAdvance(grid->textMatrix(row, c))) + extraTwips;
        if (width > grid->colWidth(c))
            grid->setColWidth(c, width);
    }
}

namespace {

qint64 g_textsFitted = 0;

} // namespace

ColumnWidths::ColumnWidths(FlexGrid *grid, int count, const QFontMetrics &metrics, int extraTwips)
    : m_grid(grid)
    , m_metrics(metrics)
    , m_extraTwips(extraTwips)
{
    const QFontMetricsF exact(metrics);
    m_fullWidth = exact.horizontalAdvance(QChar(0x4E2D));
    for (int ch = 0; ch < 128; ++ch)
        m_asciiAdvance[ch] = exact.horizontalAdvance(QLatin1Char(char(ch)));
    count = qMin(count, grid->cols());
    for (int c = 0; c < count; ++c)
        m_widths.append(grid->colWidth(c));
    m_lastMeasured.resize(count);
}

void ColumnWidths::fit(int col, const QString &text)
{
    ++g_textsFitted;
    if (col >= m_widths.size())
        return;
    int &width = m_widths[col];
    const int bound = upperBound(text);
    if (bound >= 0 && pixelsToTwips(bound) + m_extraTwips <= width)
        return;
    if (bound < 0 && text == m_lastMeasured[col])
        return;
    width = qMax(width, pixelsToTwips(m_metrics.horizontalAdvance(text)) + m_extraTwips);
    m_lastMeasured[col] = text;
}

qint64 ColumnWidths::textsFitted()
{
    return g_textsFitted;
}

void ColumnWidths::apply()
{
    for (int c = 0; c < m_widths.size(); ++c) {
        if (m_widths[c] > m_grid->colWidth(c))
            m_grid->setColWidth(c, m_widths[c]);
    }
}

int ColumnWidths::upperBound(const QString &text) const
{
    const auto isFullWidth = [](char16_t ch) {
        return (ch >= 0x4E00 && ch <= 0x9FFF) || (ch >= 0x3000 && ch <= 0x303F) || (ch >= 0xFF01 && ch <= 0xFF5E);
    };
    qreal bound = 0;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 128)
            bound += m_asciiAdvance[u];
        else if (isFullWidth(u))
            bound += m_fullWidth;
        else
            return -1;
    }
    // Rounded as horizontalAdvance() rounds: a sum of advances is never less than the shaped text.
    return qRound(bound);
}
