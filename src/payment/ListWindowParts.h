#pragma once

#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <QStringList>

class FlexGrid;
class QStatusBar;

// Pieces the payment lists, the slip browser and the paid-claim lists share.
namespace ListWindowParts {

// Widens columns firstCol..lastCol to the texts of one row, measured with
// `metrics`, plus `extraTwips`; a column is never narrowed.
void widenToRow(FlexGrid *grid, int row, int firstCol, int lastCol, const QFontMetrics &metrics, int extraTwips);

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

// Replaces the rows below the heading with one row per entry, numbered in
// column 0 with the entry's cells after it; widens columns 0..lastWidenedCol to
// them and leaves the last row current. Redraw is off while it fills, so the
// time grows with the rows, not their square.
void fillNumberedRows(FlexGrid *grid, const QList<QStringList> &rows, int lastWidenedCol, const QFontMetrics &metrics,
                      int extraTwips);

// The desk's short date ("2023/6/9"), and with the time of day unless it is midnight.
QString shortDate(const QDate &date);
QString shortDateTime(const QDateTime &value);

} // namespace ListWindowParts
