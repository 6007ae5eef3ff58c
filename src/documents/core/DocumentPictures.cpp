/*
 * Keeps attachments as rows of one table, with a single SQL statement per call on the caller's
 * connection. The strip is listed without the J图片 contents; an id taken from it then fetches or
 * deletes one row.
 */
#include "DocumentPictures.h"

#include "db/Connection.h"

#include <QFileInfo>

namespace DocumentPictures {

QList<StripItem> stripOf(Connection &connection, qint64 documentId)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [ID], [J图标], [后缀] FROM [报销附件图片] WHERE [附件ID] = ? ORDER BY [ID]"), {documentId});
    QList<StripItem> items;
    while (rs.next())
        items.append({rs.value(0).toLongLong(), rs.value(1).toByteArray(),
                      rs.text(2)});
    return items;
}

std::optional<StoredFile> fileOf(Connection &connection, qint64 id)
{
    Recordset rs = connection.query(QStringLiteral("SELECT [J图片], [后缀] FROM [报销附件图片] WHERE [ID] = ?"), {id});
    // No row has this id, for instance because it was deleted after the strip was read.
    if (!rs.next())
        return std::nullopt;
    return StoredFile{rs.value(0).toByteArray(), rs.text(1)};
}

qint64 add(Connection &connection, qint64 documentId, const QByteArray &content, const QByteArray &thumbnail,
           const QString &suffix)
{
    // A null that still carries the byte-array type, so an empty thumbnail is stored as NULL.
    const QVariant noThumbnail(QMetaType(QMetaType::QByteArray));
    return connection
        .insert(QStringLiteral("报销附件图片"), {{QStringLiteral("附件ID"), documentId},
                                                 {QStringLiteral("J图片"), content},
                                                 {QStringLiteral("J图标"), thumbnail.isEmpty() ? noThumbnail : thumbnail},
                                                 {QStringLiteral("后缀"), suffix}})
        .toLongLong();
}

void remove(Connection &connection, qint64 id)
{
    connection.execute(QStringLiteral("DELETE FROM [报销附件图片] WHERE [ID] = ?"), {id});
}

QString suffixOf(const QString &path)
{
    // "scan.jpg" gives "jpg", which differs in case from kPictureSuffix and so marks no picture;
    // "README", having no suffix, gives its whole name.
    return QFileInfo(path).suffix().isEmpty() ? QFileInfo(path).fileName() : QFileInfo(path).suffix();
}

} // namespace DocumentPictures
