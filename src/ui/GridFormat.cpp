/*
 * Sets up a grid's columns from a format string and adjusts their alignment and widths. Column
 * widths are in twips, so pixel measurements are converted before they are compared or set.
 * setFormatString replaces the column count, headings and widths, so the widening and spreading
 * calls belong after it.
 */
#include "GridFormat.h"

#include "ColumnWidths.h"
#include "FlexGrid.h"
#include "Twips.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>

// Each item between bars is one column: "<Name|>Qty" gives a left-aligned Name and a right-aligned
// Qty, and an empty string still gives one column. An item without a mark sets no alignment.
void setFormatString(FlexGrid *grid, const QString &format)
{
    const QStringList items = format.split(u'|');
    const QFontMetrics metrics(grid->font());
    grid->setCols(items.size());
    for (int c = 0; c < items.size(); ++c) {
        QString heading = items[c];
        if (heading.startsWith(u'<'))
            grid->setColAlignment(c, FlexGrid::LeftCenter);
        else if (heading.startsWith(u'>'))
            grid->setColAlignment(c, FlexGrid::RightCenter);
        else if (heading.startsWith(u'^'))
            grid->setColAlignment(c, FlexGrid::CenterCenter);
        if (heading.startsWith(u'<') || heading.startsWith(u'>') || heading.startsWith(u'^'))
            heading.remove(0, 1);
        grid->setTextMatrix(0, c, heading);
        grid->setColWidth(c, heading.isEmpty() ? -1 : pixelsToTwips(metrics.horizontalAdvance(heading)) + 90);
    }
}

void centreHeadings(FlexGrid *grid)
{
    for (int c = 0; c < grid->cols(); ++c)
        grid->setFixedAlignment(c, FlexGrid::CenterCenter);
}

void widenToHeadings(FlexGrid *grid)
{
    const QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < grid->cols(); ++c) {
        const int wanted = pixelsToTwips(header->sectionSizeHint(c));
        // Columns of width zero or below are left alone, and none is narrowed.
        if (grid->colWidth(c) > 0 && grid->colWidth(c) < wanted)
            grid->setColWidth(c, wanted);
    }
}

void widenToTexts(FlexGrid *grid, int col, const QFontMetrics &metrics)
{
    ColumnWidths widths(grid, col + 1, metrics, 90);
    for (int r = 0; r < grid->rows(); ++r)
        widths.fit(col, grid->textMatrix(r, col));
    widths.apply();
}

void widenToLongestTexts(FlexGrid *grid, int col, const QStringList &longest, const QFontMetrics &metrics)
{
    if (col >= grid->cols())
        return;
    // A handful of texts: each measured whole costs less than the table of advances ColumnWidths makes.
    int width = grid->colWidth(col);
    for (const QString &text : longest)
        width = std::max(width, pixelsToTwips(metrics.horizontalAdvance(text)) + 90);
    if (width > grid->colWidth(col))
        grid->setColWidth(col, width);
}

void spreadColumns(FlexGrid *grid, int firstCol, int lastCol, int margin)
{
    const int spread = lastCol - firstCol + 1;
    if (spread <= 0)
        return;
    int total = 0;
    int others = 0;
    for (int col = 0; col < grid->cols(); ++col) {
        total += grid->colWidth(col);
        if (col < firstCol || col > lastCol)
            others += grid->colWidth(col);
    }
    const int width = pixelsToTwips(grid->width());
    // Columns that already fill the grid keep their widths.
    if (width <= total)
        return;
    // With a grid 6000 wide and three columns of 1000, spreading the last two with a margin of 50
    // gives each (6000 - 1000) / 2 - 50 = 2450.
    const int each = qRound(double(width - others) / spread) - margin;
    for (int col = firstCol; col <= lastCol; ++col)
        grid->setColWidth(col, std::max(each, 1));
}
