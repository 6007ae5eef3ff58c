#pragma once

#include "common/core/DepartmentTree.h"

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// The department tree as a tree widget shows it: one node per department, keyed "$" and its code.
namespace DepartmentTree {

// The department code of a node (its key without the first character).
QString codeOf(const QTreeWidgetItem *item);

// Fills the tree depth first: roots in list order, each followed by its children
// in list order. A department whose parent is not in the tree is left out, and
// each department appears once, so cycles and repeated links cannot hang it.
// `decorate` sets a node's picture; depth 0 is a root.
void fill(QTreeWidget *tree, const QList<Row> &rows,
          const std::function<void(QTreeWidgetItem *, int depth)> &decorate = {});

} // namespace DepartmentTree
