#pragma once

#include "MappingReport.h"

#include <QColor>

class FlexGrid;
class QFont;

// The mapping report as its grid shows it.
namespace MappingReport {

inline const QColor kUnmapped(255, 0, 0);
inline const QColor kEvenRowTint(231, 252, 254);

// Lists the rows into the grid, below its heading row; columns grow to their
// texts in `font` and never shrink.
void fill(FlexGrid *grid, const QList<Row> &rows, const QFont &font);

} // namespace MappingReport
