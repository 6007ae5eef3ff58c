#pragma once

#include <QAbstractListModel>

class SlipBrowserDocument;

// The slips the browser lists (List1), one line each: the slip's number and its day in
// brackets. It reads the document's slips in place and makes a line's text only when the
// view asks for it, so a slip listed costs no more than the document's row of it.
class SlipListModel final : public QAbstractListModel
{
public:
    explicit SlipListModel(const SlipBrowserDocument &document, QObject *parent = nullptr);

    // Lists nothing; called before the document lets its slips go.
    void clear();
    // Lists the document's slips as they are now.
    void relist();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const SlipBrowserDocument &m_document;
    int m_listed = 0; // the slips the view knows of; none while the document reads
};
