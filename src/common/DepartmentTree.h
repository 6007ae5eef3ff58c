#pragma once

#include <QList>
#include <QString>

#include <functional>

class Connection;
class QTreeWidget;
class QTreeWidgetItem;

// Current departments placed under their current parents, as the list windows show them.
namespace DepartmentTree {

struct Row
{
    QString code;
    QString name;
    QString parent; // empty for a department without a parent
};

enum class Order { ByCode, ByDisplayPosition, BySequence };

// Departments in use with the parent of their latest link.
QList<Row> readCurrent(Connection &connection, Order order);

// Key of a node: "$" and the department code.
QString nodeKey(const QString &code);
// The department code of a node (its key without the first character).
QString codeOf(const QTreeWidgetItem *item);

// A row as the tree places it: its index in the list and its depth, 0 for a root.
struct Placed
{
    int row;
    int depth;
};

// The rows in the tree's order, depth first, without the ones the tree leaves out.
QList<Placed> arrange(const QList<Row> &rows);

// Fills the tree depth first: roots in list order, each followed by its children
// in list order. A department whose parent is not in the tree is left out, and
// each department appears once, so cycles and repeated links cannot hang it.
// `decorate` sets a node's picture; depth 0 is a root.
void fill(QTreeWidget *tree, const QList<Row> &rows,
          const std::function<void(QTreeWidgetItem *, int depth)> &decorate = {});

} // namespace DepartmentTree
