#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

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

// The desk's short date ("2023/6/9"), and with the time of day unless it is midnight.
QString shortDate(const QDate &date);
QString shortDateTime(const QDateTime &value);

} // namespace ListWindowParts
