#pragma once

#include "SealingForm.h"

class QTreeWidget;
class QTreeWidgetItem;

// Seals every checked department at one date, and takes back sealings as the
// unsealing window does. Checking a department checks its whole subtree.
class frm解封帐处理 : public SealingForm
{
public:
    frm解封帐处理();

    // Every descendant of `node` in `tree` takes the node's check state.
    void checkDescendants(QTreeWidgetItem *node, QTreeWidget *tree); // 子节点联动

protected:
    void seal() override;

private:
    QList<SealingDocument::Department> checkedDepartments() const;

    bool m_following = false; // while a subtree follows its root
};
