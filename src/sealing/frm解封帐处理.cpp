/*
 * Lets several departments be checked in the tree and sealed together at one date. A change to a
 * parent node is carried down to all its descendants, and sealing then collects the checked nodes,
 * asks for confirmation, and reports the departments skipped.
 */
#include "frm解封帐处理.h"

#include "ui/Dialogs.h"
#include "session/core/LoginRecord.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

frm解封帐处理::frm解封帐处理()
    : SealingForm(Kind::Combined, QStringLiteral("frm解封帐处理"), QStringLiteral("解封帐处理"))
{
    connect(departmentTree(), &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int) {
        if (!m_following && node->childCount() > 0)
            checkDescendants(node, departmentTree());
    });
}

void frm解封帐处理::checkDescendants(QTreeWidgetItem *node, QTreeWidget *tree)
{
    if (!node || node->treeWidget() != tree)
        return;
    // setCheckState emits itemChanged again; while m_following is set the handler ignores it, and
    // the recursion does the descending. Only the outermost call clears the flag, or the first
    // finished subtree would let the handler in again.
    const bool outermost = !m_following;
    m_following = true;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        child->setCheckState(0, node->checkState(0));
        if (child->childCount() > 0)
            checkDescendants(child, tree);
    }
    if (outermost)
        m_following = false;
}

// Checked departments in tree order.
QList<SealingDocument::Department> frm解封帐处理::checkedDepartments() const
{
    QList<SealingDocument::Department> departments;
    for (QTreeWidgetItemIterator it(departmentTree(), QTreeWidgetItemIterator::Checked); *it; ++it)
        departments.append(departmentOf(*it));
    return departments;
}

void frm解封帐处理::seal()
{
    const QList<SealingDocument::Department> departments = checkedDepartments();
    if (!presenter().show(document().canSealEach(departments)))
        return;
    if (Dialogs::message(QStringLiteral("您确定要封帐吗？"), Dialogs::Buttons::YesNo, Dialogs::Icon::Warning, {}, this)
        != Dialogs::Answer::Yes)
        return;
    // On a refusal or failure the grid stays as it is and no skipped report appears.
    if (!presenter().show(document().sealEach(departments, sealingDate(), LoginRecord.LoginUserID)))
        return;
    showRows();
    if (const std::optional<Dialogs::Message> report = document().skippedReport())
        Dialogs::message(*report, this);
}
