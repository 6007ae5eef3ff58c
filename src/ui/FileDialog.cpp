/*
 * Runs a file dialog modally and returns the chosen path, with a proxy over its file system model
 * that replaces the display texts for size, folder type and date. Opening and saving share one
 * routine and differ in accept mode, file mode and options.
 */
#include "FileDialog.h"

#include "AnswerGuard.h"
#include "Dialogs.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {

// Follows the column order of QFileSystemModel, since data() compares these values with the
// index's column.
enum Column { Name, Size, Type, Modified };

QString chosenFile(QFileDialog &dialog, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                   QFileDialog::Options options)
{
    // Comes before the proxy model, which takes effect only in Qt's own dialog, not a native one.
    dialog.setOptions(options | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    dialog.setProxyModel(new ChineseFileTexts(&dialog));
    Dialogs::placeOnShow(&dialog, dialog.parentWidget());
    AnswerGuard::dropTypedAhead(&dialog);
    // value(0) gives an empty string even if the accepted list were empty.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace

QVariant ChineseFileTexts::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    // Default-constructed, so sizes and dates follow the locale set with QLocale::setDefault, or
    // the system's if none was set.
    const QLocale chinese;
    switch (index.column()) {
    case Size:
        return files->isDir(source) ? QString() : chinese.formattedDataSize(files->size(source));
    case Type:
        return files->isDir(source) ? QStringLiteral("文件夹") : QIdentityProxyModel::data(index, role);
    case Modified:
        return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

namespace FileDialog {

QString openFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, caption, folder, filter);
    return chosenFile(dialog, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, {});
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                     QFileDialog::Options options)
{
    QFileDialog dialog(parent, caption, folder, filter);
    return chosenFile(dialog, QFileDialog::AcceptSave, QFileDialog::AnyFile, options);
}

} // namespace FileDialog
