/*
 * Feeds grids with rows that exist as functions reading the window's own data. The functions built
 * by marking go to show, which hands them to the grid and widens its columns. Data rows count from
 * 0, while grid rows lie one lower, under the heading.
 */
#include "ListGrid.h"

#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"

#include <QFontMetrics>

void ListGrid::show(FlexGrid *grid, const std::shared_ptr<ListGrid> &rows, int first, int last, int margin)
{
    // Redrawing stays off while rows and widths change, so the steps in between are not painted.
    grid->setRedraw(false);
    grid->showRows(rows);
    const QFontMetrics metrics(grid->font());
    for (int col = first; col <= last; ++col) {
        int widest = 0;
        for (int row = 0; row < rows->count(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(rows->text(row, col)));
        // Text is measured in pixels but columns in twips: at 15 twips a pixel, 100 pixels and a
        // margin of 120 need 1620.
        const int wanted = pixelsToTwips(widest) + margin;
        // An empty list leaves the widths alone; otherwise the margin by itself could widen a
        // column.
        if (rows->count() > 0 && grid->colWidth(col) < wanted)
            grid->setColWidth(col, wanted);
    }
    grid->setRedraw(true);
}

void ListGrid::selectRow(FlexGrid *grid, int row)
{
    grid->setRow(row + 1);
    grid->setCol(0);
    grid->setColSel(grid->cols() - 1);
}

std::shared_ptr<ListGrid> ListGrid::marking(std::function<int()> count, std::function<bool(int row)> marked,
                                            std::function<QString(int row, int col)> cell)
{
    static const QColor tint(187, 204, 250);
    auto rows = std::make_shared<ListGrid>();
    rows->rowCount = std::move(count);
    // marked is copied because the colour function below needs it too.
    rows->cellText = [marked, cell = std::move(cell)](int row, int col) {
        if (col == 0)
            return QString::number(row + 1);
        if (col == 1)
            return marked(row) ? QStringLiteral("√") : QString();
        return cell(row, col);
    };
    rows->cellColor = [marked](int row, int col) { return col == 1 && marked(row) ? tint : QColor(); };
    return rows;
}

FlexGrid *makeListGrid(QWidget *parent, const QString &name, const QString &format)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(name);
    setFormatString(grid, format);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    grid->setRows(1);
    return grid;
}
