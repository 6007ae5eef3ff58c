#pragma once

#include "mapping/core/MappingReport.h"

#include <QColor>

class FlexGrid;

// The mapping report as its grid shows it.
namespace MappingReport {

inline const QColor kUnmapped(255, 0, 0);
inline const QColor kEvenRowTint(231, 252, 254);

// Shows the rows in the grid, below its heading row; columns grow to their
// texts and never shrink.
void fill(FlexGrid *grid, const QList<Row> &rows);

} // namespace MappingReport
