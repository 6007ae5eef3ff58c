/*
 * Sets up grid columns from a compact heading string and widens a column to its longest text,
 * measuring in pixels and storing twips.
 */
#include "GridFormat.h"

#include "FlexGrid.h"
#include "Twips.h"

#include <QFontMetrics>

#include <algorithm>

void setFormatString(FlexGrid *grid, const QString &format)
{
    // "<A|>B" makes two columns, A left and B right aligned; a heading without a mark leaves its
    // column's alignment untouched.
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

void widenToTexts(FlexGrid *grid, int col, const QFontMetrics &metrics)
{
    // Starts from the present width, so a column never shrinks; row 0, the heading, is measured
    // too.
    int widest = grid->colWidth(col);
    for (int r = 0; r < grid->rows(); ++r)
        widest = std::max(widest, pixelsToTwips(metrics.horizontalAdvance(grid->textMatrix(r, col))) + 90);
    grid->setColWidth(col, widest);
}
