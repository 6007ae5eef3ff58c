#pragma once

#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStringList>

class FlexGrid;

// Widens columns 0..count-1 of a grid to the texts fitted into them, plus
// `extraTwips`, never narrowing one; apply() sets the widths. Measuring every
// cell is most of a long list's cost, so a text is measured only when it might
// not fit: an ASCII text is at most the sum of its glyphs' advances, and CJK
// ideographs and full-width punctuation all share one advance. A text with
// other characters is measured, but a column's last measured text is
// remembered, so a constant is measured once.
class ColumnWidths
{
public:
    ColumnWidths(FlexGrid *grid, int count, const QFontMetrics &metrics, int extraTwips);
    void fit(int col, const QString &text);
    void apply();

    // How many texts all widenings have fitted: tests see by it that a long list is not read whole.
    static qint64 textsFitted();

private:
    // The widest the text can be, in pixels; -1 when it holds a character of unknown width.
    int upperBound(const QString &text) const;

    FlexGrid *m_grid;
    QFontMetrics m_metrics;
    int m_extraTwips;
    qreal m_fullWidth;
    qreal m_asciiAdvance[128];
    QList<int> m_widths;
    QStringList m_lastMeasured;
};

// Widens columns firstCol..lastCol to the texts of one row, measured with
// `metrics`, plus `extraTwips`; a column is never narrowed.
void widenToRow(FlexGrid *grid, int row, int firstCol, int lastCol, const QFontMetrics &metrics, int extraTwips);
