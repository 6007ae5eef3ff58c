#include "ListWindowParts.h"

#include "ui/FlexGrid.h"

namespace ListWindowParts {

void makeLastRowCurrent(FlexGrid *grid)
{
    if (grid->rows() > grid->fixedRows())
        grid->setRow(grid->rows() - 1);
}

} // namespace ListWindowParts
