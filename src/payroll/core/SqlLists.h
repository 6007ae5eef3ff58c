#pragma once

#include "db/BoundLists.h"
#include "db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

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
