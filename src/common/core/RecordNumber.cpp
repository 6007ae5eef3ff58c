#include "RecordNumber.h"

#include "db/DbError.h"

QString formatRecordNumber(const QString &prefix, int serial, int width)
{
    return prefix + QString::number(serial).rightJustified(width, u'0');
}

QString lockedMaxQuery(const QString &expression, const QString &table)
{
    return QStringLiteral("SELECT MAX(%1) FROM [%2] WITH (UPDLOCK, HOLDLOCK)").arg(expression, table);
}

RecordNumber nextRecordNumber(Connection &connection, const RecordNumbering &n)
{
    const QString where = n.scope.isEmpty() ? QString() : QStringLiteral(" WHERE ") + n.scope;
    const QVariant max = connection.scalar(lockedMaxQuery(u'[' + n.serialColumn + u']', n.table) + where, n.scopeParams);
    RecordNumber next;
    next.serial = max.isNull() ? 1 : max.toInt() + 1;
    // Read under the lock the MAX above took: it tells, the lock decides.
    const QString taken = QStringLiteral("SELECT [%1] FROM [%2] /* informs */ WHERE [%1] = ?").arg(n.numberColumn, n.table);
    for (;;) {
        next.number = formatRecordNumber(n.prefix, next.serial, n.width);
        if (!connection.exists(taken, {next.number}))
            return next;
        ++next.serial;
    }
}

QVariant insertNumbered(Connection &connection, const QString &table, const Connection::Columns &columns)
{
    try {
        return connection.insert(table, columns);
    } catch (const DbError &error) {
        if (error.isDuplicate())
            throw NumberClash(error);
        throw;
    }
}

Outcome numberedWrite(const std::function<Outcome()> &write, const std::function<Outcome()> &taken)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool clashed = false;
        const Outcome outcome = outcomeOf([&] {
            try {
                return write();
            } catch (const NumberClash &) {
                // Its transaction is rolled back; the next attempt reads the number afresh.
                clashed = true;
                return Outcome::done();
            }
        });
        if (!clashed)
            return outcome;
    }
    return taken();
}

Outcome numberTaken()
{
    return Outcome::refused(DbError::userText(DbError::Kind::Duplicate));
}
