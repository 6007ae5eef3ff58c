#pragma once

#include "RecordNumberValue.h"
#include "db/Connection.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// Generated record numbers: a prefix, then a zero-padded serial. The serial is
// one above the greatest stored one in its scope (1 when there is none), raised
// while a record with that number exists.
struct RecordNumbering
{
    QString table;
    QString serialColumn; // the stored serial, e.g. 流水号
    QString numberColumn; // the stored number the serial forms
    QString scope;        // further condition of the rows counted, with ? marks; may be empty
    QVariantList scopeParams;
    QString prefix;
    int width = 5;
};

QString formatRecordNumber(const QString &prefix, int serial, int width);
// Run inside the transaction that stores the record: the greatest serial is read under an update
// lock held to the end of the transaction, so a second desk numbering at once waits for this one.
RecordNumber nextRecordNumber(Connection &connection, const RecordNumbering &numbering);
// The next `count` numbers, in serial order, from one locked read of the greatest serial: the
// transaction's lock keeps them free until it ends.
QList<RecordNumber> nextRecordNumbers(Connection &connection, const RecordNumbering &numbering, qsizetype count);

// The read of the greatest `expression` over `table`, locked as nextRecordNumber() reads it; a
// WHERE clause may follow.
QString lockedMaxQuery(const QString &expression, const QString &table);

// The unique index refused a record's number: another desk stored it in between. Other unique
// indexes (a bill number twice in its book) stay plain DbErrors.
class NumberClash : public DbError
{
public:
    explicit NumberClash(const DbError &error) : DbError(error) {}
};

// Inserts the row that carries a record's number; throws NumberClash when the number is taken.
QVariant insertNumbered(Connection &connection, const QString &table, const Connection::Columns &columns);

// Stores a numbered record: `write` opens its own transaction and numbers inside it. When the
// number clashes (NumberClash), `write` runs once more, numbering afresh; a second clash is
// refused with `taken`.
Outcome numberedWrite(const std::function<Outcome()> &write, const std::function<Outcome()> &taken);
// The refusal of a number another desk took, where the window has no message of its own.
Outcome numberTaken();
