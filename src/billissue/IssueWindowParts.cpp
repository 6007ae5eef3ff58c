/*
 * Builds and fills the widgets for book lists and department choice: named push buttons, grids
 * with one heading row, and a department list that floats over its window. Each builder hands its
 * widget to a Qt parent, which owns it from then on. The department list starts hidden and empty;
 * it is filled separately and placed again each time it is shown.
 */
#include "IssueWindowParts.h"

#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/Twips.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

namespace IssueWindowParts {

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

FlexGrid *listGrid(const QString &name, const QString &format, QWidget *parent)
{
    auto *g = new FlexGrid(parent);
    g->setObjectName(name);
    setFormatString(g, format);
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRows(1);
    g->setSelectionMode(FlexGrid::SelectionByRow);
    for (int c = 0; c < g->cols(); ++c)
        g->setFixedAlignment(c, FlexGrid::CenterCenter);
    return g;
}

// Row 0 holds the headings, so rows[r] lands in grid row r + 1, and an empty list leaves the
// headings alone.
void fill(FlexGrid *grid, const QList<QStringList> &rows, int lastWidened, int extraTwips)
{
    grid->setVisible(false);
    grid->setRedraw(false);
    grid->setRows(1 + int(rows.size()));
    const QFontMetrics metrics(grid->font());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            grid->setTextMatrix(r + 1, c, rows[r][c]);
            // Text is measured in pixels but column widths are compared in twips, hence the
            // conversion before the padding is added.
            const int wanted = pixelsToTwips(metrics.horizontalAdvance(rows[r][c])) + extraTwips;
            if (c <= lastWidened && grid->colWidth(c) < wanted)
                grid->setColWidth(c, wanted);
        }
    }
    grid->setRedraw(true);
    grid->setVisible(true);
}

QTreeWidget *departmentList(QWidget *window)
{
    auto *list = new QTreeWidget(window);
    list->setObjectName(QStringLiteral("TreeView1"));
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->resize(twipsToPixels(3600), twipsToPixels(3000));
    list->hide();
    return list;
}

void fillDepartments(QTreeWidget *list, const QList<GroupDepartment> &departments)
{
    list->clear();
    for (const GroupDepartment &d : departments) {
        auto *node = new QTreeWidgetItem(list, {d.code + u' ' + d.name});
        node->setData(0, Qt::UserRole, QStringLiteral("$") + d.code);
        node->setIcon(0, list->style()->standardIcon(QStyle::SP_DirIcon));
    }
}

void toggleDepartments(QTreeWidget *list, const QLineEdit *box)
{
    if (list->isVisible()) {
        list->hide();
        return;
    }
    placeDepartments(list, box);
    list->show();
    // Siblings created after the list would otherwise cover it.
    list->raise();
}

void placeDepartments(QTreeWidget *list, const QLineEdit *box)
{
    // The list is positioned in its parent's coordinates, so the box must lie somewhere inside
    // that same parent.
    const QPoint boxTop = box->mapTo(list->parentWidget(), QPoint(0, 0));
    // A box top at 150 under a list 200 high would give -50; the clamp puts the list at 0, where
    // it overlaps the box instead of losing its first entries.
    list->move(boxTop.x(), qMax(0, boxTop.y() - list->height()));
}

} // namespace IssueWindowParts
