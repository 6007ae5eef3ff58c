/*
 * Hands out record numbers built from a prefix and a serial, and copes with two desks wanting the
 * same one. nextRecordNumbers reads the greatest serial under a lock and passes over candidates
 * that are stored already. insertNumbered turns a duplicate error into NumberClash, which
 * numberedWrite catches to run the whole write a second time. Numbering and insert belong in one
 * transaction, since the lock ends with it.
 */
#include "RecordNumber.h"

#include "db/BoundLists.h"
#include "db/DbError.h"

#include <QSet>

#include <algorithm>

QString formatRecordNumber(const QString &prefix, int serial, int width)
{
    // The width is a minimum: at width 5, serial 42 becomes 00042, while 123456 keeps its six
    // digits.
    return prefix + QString::number(serial).rightJustified(width, u'0');
}

QString lockedMaxQuery(const QString &expression, const QString &table)
{
    return QStringLiteral("SELECT MAX(%1) FROM [%2] WITH (UPDLOCK, HOLDLOCK)").arg(expression, table);
}

namespace {

// Which of the numbers are stored already, case folded: the number columns compare without case on
// both engines. Read under the lock the MAX took: it tells, the lock decides.
QSet<QString> takenNumbers(Connection &connection, const RecordNumbering &n, const QList<RecordNumber> &candidates)
{
    QVariantList numbers;
    for (const RecordNumber &candidate : candidates)
        numbers.append(candidate.number);
    Recordset rs = connection.query(QStringLiteral("SELECT [%1] FROM [%2] /* informs */ WHERE [%1] IN (%3)")
                                        .arg(n.numberColumn, n.table, placeholders(numbers.size())),
                                    numbers);
    QSet<QString> taken;
    while (rs.next())
        taken.insert(rs.text(0).toCaseFolded());
    return taken;
}

} // namespace

QList<RecordNumber> nextRecordNumbers(Connection &connection, const RecordNumbering &n, qsizetype count)
{
    const QString where = n.scope.isEmpty() ? QString() : QStringLiteral(" WHERE ") + n.scope;
    const QVariant max = connection.scalar(lockedMaxQuery(u'[' + n.serialColumn + u']', n.table) + where, n.scopeParams);
    int serial = max.isNull() ? 1 : max.toInt() + 1;
    QList<RecordNumber> numbers;
    // The serials still wanted are checked in one read; a taken one is skipped for one checked later.
    while (numbers.size() < count) {
        QList<RecordNumber> candidates;
        // One statement holds a limited number of bound values, so a large count is split. With
        // three wanted from 8 on and 9 stored already, the first round yields 8 and 10, and the
        // second checks only 11.
        const qsizetype wanted = std::min(count - numbers.size(), itemsPerStatement(1));
        for (qsizetype i = 0; i < wanted; ++i, ++serial)
            candidates.append({serial, formatRecordNumber(n.prefix, serial, n.width)});
        const QSet<QString> taken = takenNumbers(connection, n, candidates);
        for (const RecordNumber &candidate : std::as_const(candidates)) {
            if (!taken.contains(candidate.number.toCaseFolded()))
                numbers.append(candidate);
        }
    }
    return numbers;
}

RecordNumber nextRecordNumber(Connection &connection, const RecordNumbering &numbering)
{
    // The loop ends only once one number is found, so the list has a first entry.
    return nextRecordNumbers(connection, numbering, 1).constFirst();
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
                // NumberClash is caught inside the function handed to outcomeOf, so it ends in the
                // flag. The outcome returned in its place is dropped, because the flag is looked
                // at first.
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
