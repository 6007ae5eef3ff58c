#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QWidget;

// The tick trees of sheets in the salary and bonus windows: one top-level node per sheet,
// keyed by the sheet number.
namespace SheetTree {

struct Node
{
    QString text;
    QString key;
};

// A tree without header, named for its control.
QTreeWidget *tree(QWidget *parent, const char *name);
// Unticked nodes, each with the icon.
void fill(QTreeWidget *tree, const QList<Node> &nodes, const QIcon &icon, bool tickable = true);
// Keys of the ticked nodes, in tree order.
QStringList ticked(const QTreeWidget *tree);
void tickAll(QTreeWidget *tree, bool ticked);

} // namespace SheetTree
