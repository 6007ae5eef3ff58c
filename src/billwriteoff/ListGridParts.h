#pragma once

#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/TypedList.h"

// A grid laid out for a typed list of the write-off windows: the list's headings, one heading
// row and the "序" column fixed, the list shown (empty at first).
template<class Row>
FlexGrid *makeListGrid(QWidget *parent, const QString &name, const TypedList<Row> &list)
{
    auto *grid = new FlexGrid(parent);
    grid->setObjectName(name);
    setFormatString(grid, list.formatString());
    list.show(grid);
    return grid;
}

// The column of a list the user marks: "√" on a marked row, that cell tinted.
template<class Row>
ListColumn<Row> markColumn(const QString &heading, bool Row::*marked)
{
    const QColor tint(187, 204, 250);
    return {heading, [marked](const Row &row) { return row.*marked ? QStringLiteral("√") : QString(); }, {},
            [marked, tint](const Row &row, int) { return row.*marked ? tint : QColor(); }};
}

// Makes list row `index` (from 0) current and selects it from the first column to the last.
inline void selectListRow(FlexGrid *grid, int index)
{
    grid->setRow(index + 1);
    grid->setCol(0);
    grid->setColSel(grid->cols() - 1);
}
