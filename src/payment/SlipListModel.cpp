#include "SlipListModel.h"

#include "base/DateText.h"
#include "payment/core/SlipBrowserDocument.h"

SlipListModel::SlipListModel(const SlipBrowserDocument &document, QObject *parent)
    : QAbstractListModel(parent)
    , m_document(document)
{
}

void SlipListModel::clear()
{
    beginResetModel();
    m_listed = 0;
    endResetModel();
}

void SlipListModel::relist()
{
    beginResetModel();
    m_listed = int(m_document.slips().size());
    endResetModel();
}

int SlipListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_listed;
}

QVariant SlipListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const PaymentSlips::ListedSlip &slip = m_document.slips().at(index.row());
    return QString(slip.number + QStringLiteral(" [") + shortDateText(slip.paidOn) + u']');
}
