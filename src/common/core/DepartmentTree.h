#pragma once

#include <QList>
#include <QString>

class Connection;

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

// A row as the tree places it: its index in the list and its depth, 0 for a root.
struct Placed
{
    int row;
    int depth;
};

// The rows in the tree's order, depth first, without the ones the tree leaves out.
QList<Placed> arrange(const QList<Row> &rows);

} // namespace DepartmentTree
