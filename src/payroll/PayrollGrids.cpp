/*
 * Sets up list grids with one heading row and one fixed column, and fills them with rows of text,
 * widening the columns to fit.
 */
#include "PayrollGrids.h"

#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"

#include <QFontMetrics>

#include <algorithm>

namespace PayrollGrids {

namespace {

// Each shown column to its widest text plus 90 twips, never narrower; hidden ones stay hidden.
void widen(FlexGrid *grid)
{
    const QFontMetrics metrics(grid->font());
    for (int c = 0; c < grid->cols(); ++c) {
        if (grid->colWidth(c) != 0)
            widenToTexts(grid, c, metrics);
    }
}

} // namespace

FlexGrid *listGrid(QWidget *parent, const char *name, const QString &format)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(QLatin1String(name));
    setFormatString(grid, format);
    // The heading row alone; fill() relies on it being row 0 and writes data from row 1.
    grid->setRows(1);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    for (int c = 0; c < grid->cols(); ++c)
        grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    return grid;
}

void fill(FlexGrid *grid, const QList<QStringList> &rows)
{
    grid->setRedraw(false);
    grid->setRows(1 + int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        // Texts beyond the last column are dropped, and a row shorter than the grid leaves its
        // remaining cells unwritten.
        for (int c = 0; c < rows[r].size() && c < grid->cols(); ++c)
            grid->setTextMatrix(r + 1, c, rows[r][c]);
    }
    grid->setRedraw(true);
    widen(grid);
}

} // namespace PayrollGrids
