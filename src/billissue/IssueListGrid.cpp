/*
 * Makes a grid with only its heading row and no fixed columns; records are added later by whoever
 * shows them.
 */
#include "IssueListGrid.h"

#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"

FlexGrid *issueListGrid(const QString &name, const QString &format, QWidget *parent)
{
    auto *g = new FlexGrid(parent);
    g->setObjectName(name);
    setFormatString(g, format);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRows(1);
    g->setSelectionMode(FlexGrid::SelectionByRow);
    centreHeadings(g);
    return g;
}
