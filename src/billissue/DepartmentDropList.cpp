/*
 * Lists departments, each as its code and name, in a tree that floats over its parent window and
 * is placed by hand so that its bottom edge meets the box's top.
 */
#include "DepartmentDropList.h"

#include "ui/DropDown.h"
#include "ui/Twips.h"

#include <QLineEdit>
#include <QStyle>

DepartmentDropList::DepartmentDropList(QWidget *window)
    : QTreeWidget(window)
{
    setObjectName(QStringLiteral("TreeView1"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    resize(twipsToPixels(3600), twipsToPixels(3000));
    hide();
    // The keys take an entry as a click on it does.
    takeKeysAsDropDown(this, [this] { emit itemClicked(currentItem(), 0); });
}

void DepartmentDropList::fill(const QList<GroupDepartment> &departments)
{
    clear();
    for (const GroupDepartment &d : departments) {
        auto *node = new QTreeWidgetItem(this, {d.code + u' ' + d.name});
        node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    }
}

void DepartmentDropList::toggleAbove(const QLineEdit *box)
{
    if (isVisible()) {
        hide();
        return;
    }
    placeAbove(box);
    show();
    raise();
}

void DepartmentDropList::placeAbove(const QLineEdit *box)
{
    const QPoint boxTop = box->mapTo(parentWidget(), QPoint(0, 0));
    // With the box at 500 and a list 200 high the top is 300; with the box at 150 it is held at 0
    // and not -50.
    move(boxTop.x(), qMax(0, boxTop.y() - height()));
}
