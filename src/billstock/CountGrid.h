#pragma once

#include "billstock/core/CountRows.h"

#include <QList>
#include <QString>

class FlexGrid;
class QLayout;
class QPushButton;
class QStatusBar;
class QWidget;

// The count reports' grids: a row number, a label, one count per type column, and a totals row.
namespace CountGrid {

// Shows the rows on the grid, laid out with its type columns beforehand; a row without counts
// reads `emptyText` in every type column.
void show(FlexGrid *grid, const QList<CountRow> &rows, const QString &emptyText);
// Hands the grid to the export window with the title as sheet name and title, no text under it.
void exportGrid(FlexGrid *grid, const QString &title);
// The result area of a count report: the centred title, "单位：本" and the grid, stacked.
QLayout *makeResultArea(QWidget *parent, const QString &title, FlexGrid **grid);
// The button bar "Picture1": 统计 (Command4), 输出EXCEL (Command6), 退出 (Command3), in that order.
QWidget *makeButtonBar(QWidget *parent, QPushButton **run, QPushButton **exportButton, QPushButton **close);
// The report status bar: 部门, the department, 岗位, the post, a message panel named "panel5",
// the date and the time.
QStatusBar *makeReportStatusBar(QWidget *parent, const QString &department, const QString &post);

} // namespace CountGrid
