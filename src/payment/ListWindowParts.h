#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class FlexGrid;
class QFontMetrics;
class QStatusBar;

// Pieces the slip browser and the paid-claim lists share.
namespace ListWindowParts {

// Widens columns firstCol..lastCol to the texts of one row, measured with
// `metrics`, plus `extraTwips`; a column is never narrowed.
void widenToRow(FlexGrid *grid, int row, int firstCol, int lastCol, const QFontMetrics &metrics, int extraTwips);

// Cuts a grid back to its heading row.
void emptyToHeading(FlexGrid *grid);

// Appends a row numbered in column 0 with `cells` after it, makes it current and
// widens columns 0..lastWidenedCol to it. Returns the new row.
int appendNumberedRow(FlexGrid *grid, const QStringList &cells, int lastWidenedCol, const QFontMetrics &metrics,
                      int extraTwips);

// The desk's short date ("2023/6/9"), and with the time of day unless it is midnight.
QString shortDate(const QDate &date);
QString shortDateTime(const QDateTime &value);

} // namespace ListWindowParts
