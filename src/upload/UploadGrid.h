#pragma once

#include "UploadLine.h"

#include <QStringList>

#include <optional>

class FlexGrid;

// How the upload windows' list shows its lines: one row per line after the
// heading, red text for a line without a package account, odd rows tinted,
// columns widened to their texts and never narrowed.
namespace UploadGrid {

// The headings of the upload window's list; the older window shows the first nine.
QStringList headings();

// An empty list with its centred heading row and `columns` columns.
void setUp(FlexGrid *grid, int columns);

// Shows the lines, and the totals row when given and there is a line.
void show(FlexGrid *grid, const QList<UploadLine> &lines, const std::optional<UploadTotals> &totals);

// The shown texts of a line, in column order.
QStringList cellsOf(const UploadLine &line, int columns);

} // namespace UploadGrid
