#pragma once

#include "payment/core/PaymentSlips.h"
#include "rows/Rows.h"

#include <QAbstractListModel>

#include <memory>

// The slips the browser lists (List1), one line each: the slip's number and its day in
// brackets. It follows the document's slips as they change and reads them in place, making a
// line's text only when the view asks for it, so a slip listed costs no more than the
// document's row of it.
class SlipListModel final : public QAbstractListModel
{
public:
    explicit SlipListModel(const Rows<PaymentSlips::ListedSlip> &slips, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void follow();

    std::shared_ptr<const Rows<PaymentSlips::ListedSlip>::Shared> m_slips;
};
