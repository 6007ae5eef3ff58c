#pragma once

#include "platform/FlexGridRows.h"

#include <QColor>

#include <functional>
#include <memory>

class FlexGrid;
class QWidget;

// The lists of the write-off windows: a grid showing typed rows its window keeps, through
// functions that read them, with columns widened to their widest text.
class ListGrid : public FlexGridRows
{
public:
    std::function<int()> rowCount;
    std::function<QString(int row, int col)> cellText;
    std::function<QColor(int row, int col)> cellColor; // may be empty

    int count() const override { return rowCount(); }
    QString text(int row, int col) const override { return row < rowCount() ? cellText(row, col) : QString(); }
    QColor backColor(int row, int col) const override
    {
        return cellColor && row < rowCount() ? cellColor(row, col) : QColor();
    }

    // Shows the rows afresh; columns first..last are widened to their widest text plus `margin`
    // twips, never narrowed.
    static void show(FlexGrid *grid, const std::shared_ptr<ListGrid> &rows, int first, int last, int margin);

    // Makes data row `row` (from 0) current and selects it from the first column to the last.
    static void selectRow(FlexGrid *grid, int row);

    // Rows the user marks: the row number in column 0, "√" in column 1 on a marked row, that cell
    // tinted; `cell` gives the other columns.
    static std::shared_ptr<ListGrid> marking(std::function<int()> count, std::function<bool(int row)> marked,
                                             std::function<QString(int row, int col)> cell);
};

// A list grid laid out from its format string: one heading row, the "序" column fixed, no data row.
FlexGrid *makeListGrid(QWidget *parent, const QString &name, const QString &format);
