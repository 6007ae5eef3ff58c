#pragma once

#include <QFileDialog>
#include <QIdentityProxyModel>

// The lists of the file dialog in Chinese: Qt's translations name its captions and buttons, but the
// file model writes dates and sizes in the desktop's language and calls a folder "Folder".
class ChineseFileTexts : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

namespace FileDialog {

// Qt's own dialog, never the desktop's, so that it speaks Chinese whatever the desktop's language.
// Empty when the user cancels.
QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                     QFileDialog::Options options = {});

} // namespace FileDialog
