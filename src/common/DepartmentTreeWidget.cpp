#include "DepartmentTreeWidget.h"

#include <QTreeWidget>

namespace DepartmentTree {

QString codeOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString().mid(1) : QString();
}

void fill(QTreeWidget *tree, const QList<Row> &rows,
          const std::function<void(QTreeWidgetItem *, int depth)> &decorate)
{
    QList<QTreeWidgetItem *> branch; // the last node placed at each depth
    for (const Placed &placed : arrange(rows)) {
        const Row &row = rows[placed.row];
        auto *item = new QTreeWidgetItem(QStringList{row.code + u' ' + row.name});
        item->setData(0, Qt::UserRole, nodeKey(row.code));
        if (decorate)
            decorate(item, placed.depth);
        branch.resize(placed.depth);
        if (placed.depth == 0)
            tree->addTopLevelItem(item);
        else
            branch.last()->addChild(item);
        branch.append(item);
    }
}

} // namespace DepartmentTree
