#pragma once

#include "platform/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A list of chosen keys as bound placeholders: "?, ?, ?" for the IN of a statement.
inline QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

inline QVariantList boundValues(const QStringList &values)
{
    QVariantList list;
    for (const QString &value : values)
        list << value;
    return list;
}

// The rows, each made by `read`, of a statement whose %1 takes the IN list of these keys.
// No key, no row: an empty IN list is not valid SQL.
template <typename Row, typename Read>
QList<Row> rowsIn(Connection &connection, const QString &statement, const QStringList &keys, Read read)
{
    QList<Row> list;
    if (keys.isEmpty())
        return list;
    Recordset rs = connection.query(statement.arg(placeholders(keys.size())), boundValues(keys));
    while (rs.next())
        list << read(rs);
    return list;
}
