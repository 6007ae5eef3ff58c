/*
 * Adds one row below the grid's last, fills in caption and two-decimal amounts, and returns the
 * new row's index.
 */
#include "TotalsRow.h"

#include "FlexGrid.h"

int appendTotalsRow(FlexGrid *grid, int captionCol, const QList<TotalCell> &amounts, const QString &caption)
{
    const int row = grid->rows();
    grid->setRows(row + 1);
    grid->setTextMatrix(row, captionCol, caption);
    for (const TotalCell &cell : amounts)
        grid->setTextMatrix(row, cell.col, cell.amount.toString(2));
    return row;
}
