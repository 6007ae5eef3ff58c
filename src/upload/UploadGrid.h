#pragma once

#include "upload/core/UploadLine.h"

#include <QList>

#include <optional>

class FlexGrid;

// How the upload windows' list shows its lines: one row per line after the
// heading, red text for a line without a package account, odd rows tinted,
// columns widened to their texts and never narrowed.
namespace UploadGrid {

// The upload window's columns; the older window shows all but the last.
enum Column { Number, Kind, VoucherNumber, Date, Summary, AccountCode, AccountName, Debit, Credit, Department, ColumnCount };

// An empty list with its centred heading row and the first `columns` columns.
void setUp(FlexGrid *grid, int columns);

// Shows the lines, and the totals row when given and there is a line.
void show(FlexGrid *grid, QList<UploadLine> lines, const std::optional<UploadTotals> &totals);

// Empties the list below its heading, letting its lines go.
void clear(FlexGrid *grid);

} // namespace UploadGrid
