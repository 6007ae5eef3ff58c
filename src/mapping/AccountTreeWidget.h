#pragma once

#include "mapping/core/AccountTree.h"

class QTreeWidget;
class QTreeWidgetItem;

// The account trees as the mapping window's tree widgets show them.
namespace AccountTree {

// Empties the tree and fills it depth first. The first entry of a code places
// its node; later ones and entries whose parent is not in the tree add nothing.
// The first node is made current.
void fill(QTreeWidget *tree, const QList<Entry> &entries);

// The account code of a node: its key without the "$".
QString codeOf(const QTreeWidgetItem *item);
// Every node in the tree's order, depth first.
QList<QTreeWidgetItem *> nodes(QTreeWidget *tree);
// The chosen node stands out; every other node takes the window colour.
void highlight(QTreeWidget *tree, QTreeWidgetItem *chosen);

} // namespace AccountTree
