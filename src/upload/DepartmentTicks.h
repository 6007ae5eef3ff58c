#pragma once

#include "upload/core/VoucherExtraction.h"
#include "common/core/DepartmentTree.h"

#include <QList>
#include <QString>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

// The tick rules of the upload window's department tree: a node's tick goes
// to its whole subtree; an exclusive department, once ticked, stays the only
// ticked node until it is unticked or "全选" is cleared; "全选" ticks every
// other node.
class DepartmentTicks
{
public:
    // `exclusiveText`: a node whose text contains it is the exclusive department; empty for none.
    DepartmentTicks(QTreeWidget *tree, QCheckBox *all, const QString &exclusiveText);

    // Gives every node of the (newly filled) tree an empty tick box.
    void prepare();
    // The ticked departments of the rows the tree shows, in the tree's order.
    QList<VoucherExtraction::Department> ticked(const QList<DepartmentTree::Row> &rows) const;
    bool isExclusive() const { return m_exclusiveNode != nullptr; }

private:
    void changed(QTreeWidgetItem *item);
    void allToggled(bool on);
    bool isExclusiveNode(const QTreeWidgetItem *item) const;
    void setAll(bool on, bool sparingExclusive);
    void setSubtree(QTreeWidgetItem *item, Qt::CheckState state);
    void onlyExclusive();

    QTreeWidget *m_tree;
    QString m_exclusiveText;
    QTreeWidgetItem *m_exclusiveNode = nullptr;
    bool m_applying = false;
};
