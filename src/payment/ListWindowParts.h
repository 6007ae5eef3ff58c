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
