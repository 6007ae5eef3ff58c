/*
 * Presents the shared slip rows as a flat Qt list model without copying them. Signals from the row
 * store are passed on as the matching model calls, and the text of a line is built when a view
 * asks for it.
 */
#include "SlipListModel.h"

#include "base/DateText.h"
#include "rows/RowChanges.h"

SlipListModel::SlipListModel(const Rows<PaymentSlips::ListedSlip> &slips, QObject *parent)
    : QAbstractListModel(parent)
    , m_slips(slips.shared())
{
    // Needs m_slips already set, since the signals come from inside the shared rows.
    follow();
}

// The store announces a change of the rows' number before it, as the views expect.
void SlipListModel::follow()
{
    const RowChanges *changes = &m_slips->changes;
    connect(changes, &RowChanges::aboutToReset, this, &SlipListModel::beginResetModel);
    connect(changes, &RowChanges::reset, this, &SlipListModel::endResetModel);
    connect(changes, &RowChanges::changed, this,
            [this](int first, int last) { emit dataChanged(index(first), index(last)); });
    // Qt requires each begin call before the rows change and its end call after, so these
    // connections must stay in pairs.
    connect(changes, &RowChanges::aboutToInsert, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(changes, &RowChanges::inserted, this, &SlipListModel::endInsertRows);
    connect(changes, &RowChanges::aboutToRemove, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(changes, &RowChanges::removed, this, &SlipListModel::endRemoveRows);
}

int SlipListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_slips->list.size());
}

QVariant SlipListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const PaymentSlips::ListedSlip &slip = m_slips->list.at(index.row());
    return QString(slip.number + QStringLiteral(" [") + shortDateText(slip.paidOn) + u']');
}
