#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The pictures and files of a supporting document (报销附件图片).
namespace DocumentPictures {

// The suffix that marks a picture row, case and all.
inline const QString kPictureSuffix = QStringLiteral("Jpg");

struct StripItem
{
    qint64 id = 0;
    QByteArray thumbnail; // J图标
    QString suffix;
    bool isPicture() const { return suffix == kPictureSuffix; }
};

struct StoredFile
{
    QByteArray content; // J图片
    QString suffix;
};

// Throw DbError.
QList<StripItem> stripOf(Connection &connection, qint64 documentId);
std::optional<StoredFile> fileOf(Connection &connection, qint64 id);
qint64 add(Connection &connection, qint64 documentId, const QByteArray &content, const QByteArray &thumbnail,
           const QString &suffix);
void remove(Connection &connection, qint64 id);

// The suffix a chosen file is stored under: the text after the last "." of its name, as typed.
QString suffixOf(const QString &path);

} // namespace DocumentPictures
