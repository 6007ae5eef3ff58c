#include "AccountTreeWidget.h"

#include "common/DepartmentTreeWidget.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace AccountTree {

namespace {

void collect(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &list)
{
    list << item;
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), list);
}

} // namespace

void fill(QTreeWidget *tree, const QList<Entry> &entries)
{
    tree->clear();
    const QIcon topLevel = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon subAccount = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    // The department tree's walk already places each code once and skips orphans.
    DepartmentTree::fill(tree, entries, [&](QTreeWidgetItem *item, int depth) {
        item->setIcon(0, depth == 0 ? topLevel : subAccount);
    });
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

QString codeOf(const QTreeWidgetItem *item)
{
    return DepartmentTree::codeOf(item);
}

QList<QTreeWidgetItem *> nodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> list;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collect(tree->topLevelItem(i), list);
    return list;
}

void highlight(QTreeWidget *tree, QTreeWidgetItem *chosen)
{
    const QBrush plain = tree->palette().brush(QPalette::Base);
    const QBrush marked(QColor(0, 192, 192));
    for (QTreeWidgetItem *item : nodes(tree))
        item->setBackground(0, item == chosen ? marked : plain);
}

} // namespace AccountTree
