#include "SheetTree.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace SheetTree {

QTreeWidget *tree(QWidget *parent, const char *name)
{
    auto *tree = new QTreeWidget(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    return tree;
}

void fill(QTreeWidget *tree, const QList<Node> &nodes, const QIcon &icon, bool tickable)
{
    const QSignalBlocker quiet(tree); // building the tree is no tick of the user's
    tree->clear();
    // Long node texts scroll sideways rather than being cut off.
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    for (const Node &n : nodes) {
        auto *node = new QTreeWidgetItem(tree, {n.text});
        node->setData(0, Qt::UserRole, n.key);
        if (tickable)
            node->setCheckState(0, Qt::Unchecked);
        node->setIcon(0, icon);
    }
}

QStringList ticked(const QTreeWidget *tree)
{
    QStringList keys;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = tree->topLevelItem(i);
        if (node->checkState(0) == Qt::Checked)
            keys << node->data(0, Qt::UserRole).toString();
    }
    return keys;
}

void tickAll(QTreeWidget *tree, bool ticked)
{
    const QSignalBlocker quiet(tree);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

} // namespace SheetTree
