/*
 * Measures a cell's text in pixels and converts it to twips, the unit it compares column widths
 * in.
 */
#include "GridWidths.h"

#include "platform/FlexGrid.h"
#include "platform/Twips.h"

#include <QFontMetrics>

void widenToText(FlexGrid *grid, int row, int col, const QFontMetrics &metrics)
{
    const int wanted = pixelsToTwips(metrics.horizontalAdvance(grid->textMatrix(row, col))) + 90;
    if (wanted > grid->colWidth(col))
        grid->setColWidth(col, wanted);
}
