/*
 * Spreads a tick made in the tree over the node's subtree, then enforces the exclusive node on the
 * result. The tree's itemChanged and the check box's toggled signals drive it, and m_applying
 * mutes itemChanged while the code sets ticks itself. prepare() has to run after each filling of
 * the tree, since m_exclusiveNode points at one of its items.
 */
#include "DepartmentTicks.h"

#include "common/DepartmentTreeWidget.h"

#include <QCheckBox>
#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

DepartmentTicks::DepartmentTicks(QTreeWidget *tree, QCheckBox *all, const QString &exclusiveText)
    : m_tree(tree), m_exclusiveText(exclusiveText)
{
    QObject::connect(tree, &QTreeWidget::itemChanged, tree, [this](QTreeWidgetItem *item, int) { changed(item); });
    QObject::connect(all, &QCheckBox::toggled, tree, [this](bool on) { allToggled(on); });
}

void DepartmentTicks::prepare()
{
    m_applying = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
    m_exclusiveNode = nullptr;
    m_applying = false;
}

QList<VoucherExtraction::Department> DepartmentTicks::ticked(const QList<DepartmentTree::Row> &rows) const
{
    QHash<QString, QString> names;
    for (const DepartmentTree::Row &row : rows)
        names.insert(row.code, row.name);
    QList<VoucherExtraction::Department> list;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->checkState(0) != Qt::Checked)
            continue;
        const QString code = DepartmentTree::codeOf(*it);
        // A code that none of the rows has gets an empty name.
        list.append({code, names.value(code)});
    }
    return list;
}

bool DepartmentTicks::isExclusiveNode(const QTreeWidgetItem *item) const
{
    // contains() is true for an empty text, so without the first test every node would count as
    // exclusive.
    return !m_exclusiveText.isEmpty() && item->text(0).contains(m_exclusiveText);
}

void DepartmentTicks::changed(QTreeWidgetItem *item)
{
    if (m_applying)
        return;
    m_applying = true;
    const Qt::CheckState state = item->checkState(0);
    setSubtree(item, state);
    // With exclusive node X ticked, ticking A first ticks A's children, then onlyExclusive()
    // clears them all and ticks X again. Ticking X likewise leaves its own children unticked.
    if (isExclusiveNode(item)) {
        if (state == Qt::Checked) {
            m_exclusiveNode = item;
            onlyExclusive();
        } else if (item == m_exclusiveNode) {
            m_exclusiveNode = nullptr;
        }
    } else if (m_exclusiveNode) {
        onlyExclusive();
    }
    m_applying = false;
}

void DepartmentTicks::allToggled(bool on)
{
    m_applying = true;
    if (on) {
        setAll(true, true);
    } else {
        setAll(false, false);
        m_exclusiveNode = nullptr;
    }
    m_applying = false;
}

void DepartmentTicks::setAll(bool on, bool sparingExclusive)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (!(sparingExclusive && isExclusiveNode(*it)))
            (*it)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

void DepartmentTicks::setSubtree(QTreeWidgetItem *item, Qt::CheckState state)
{
    for (int i = 0; i < item->childCount(); ++i) {
        item->child(i)->setCheckState(0, state);
        setSubtree(item->child(i), state);
    }
}

void DepartmentTicks::onlyExclusive()
{
    // Needs m_exclusiveNode set, and m_applying true so that these changes don't come back through
    // changed().
    setAll(false, false);
    m_exclusiveNode->setCheckState(0, Qt::Checked);
}
