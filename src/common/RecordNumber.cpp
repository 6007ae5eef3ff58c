#include "RecordNumber.h"

#include "platform/Connection.h"

QString formatRecordNumber(const QString &prefix, int serial, int width)
{
    return prefix + QString::number(serial).rightJustified(width, u'0');
}

RecordNumber nextRecordNumber(Connection &connection, const RecordNumbering &n)
{
    const QString where = n.scope.isEmpty() ? QString() : QStringLiteral(" WHERE ") + n.scope;
    const QVariant max = connection.scalar(
        QStringLiteral("SELECT MAX([%1]) FROM [%2]%3").arg(n.serialColumn, n.table, where), n.scopeParams);
    RecordNumber next;
    next.serial = max.isNull() ? 1 : max.toInt() + 1;
    const QString taken = QStringLiteral("SELECT [%1] FROM [%2] WHERE [%1] = ?").arg(n.numberColumn, n.table);
    for (;;) {
        next.number = formatRecordNumber(n.prefix, next.serial, n.width);
        if (!connection.exists(taken, {next.number}))
            return next;
        ++next.serial;
    }
}
