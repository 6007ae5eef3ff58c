#pragma once

#include "ui/TypedList.h"

class FlexGrid;

// Pieces the payment lists, the slip browser and the paid-claim lists share.
namespace ListWindowParts {

// Leaves the grid's last row current, when it has a row below the headings.
void makeLastRowCurrent(FlexGrid *grid);

// Replaces the rows below the heading with the list's, widens its widened
// columns to them plus `extraTwips` and leaves the last row current.
template<class Row>
void showList(FlexGrid *grid, const TypedList<Row> &list, int extraTwips)
{
    list.show(grid, extraTwips);
    makeLastRowCurrent(grid);
}

} // namespace ListWindowParts
