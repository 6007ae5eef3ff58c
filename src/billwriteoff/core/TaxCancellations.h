#pragma once

#include "common/core/RecordNumberValue.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// A written-off, returned book not yet cancelled with the tax office.
struct CancellableBook
{
    qint64 id = 0;
    QString bookNumber;
    QString typeCode;
    QString typeName;
    QString firstNumber;
    QString lastNumber;
    int copies = 0;
    QDate stockedIn;
    QDate issueDate;  // of its latest issue
    QString department;
    QString recipient;
    QDate returned;
    QDate writtenOff;
    QString reason;   // of its latest write-off
    bool ticked = false; // chosen in the tax cancellation's list
};

struct TaxCancellation
{
    QString number;
    int serial = 0;
    QDate date;
    QString operatorId;
    QString description; // stored NULL when empty
};

struct TaxCancellationRecord
{
    QString number;
    QDate date;
    QString operatorName; // name, or the operator code when no staff row has it
    int books = 0;
};

struct TaxCancellationLine
{
    QString typeName;
    QString bookNumber;
    QDateTime stockedIn;
    QString firstNumber;
    QString lastNumber;
    int copies = 0;
};

namespace TaxCancellations {

// One row per book: state '核销', no tax cancellation, its latest issue line returned and
// written off, a write-off line of its own. By type, then number length, then number.
QList<CancellableBook> cancellable(Connection &connection, const QString &typeCode);

// The next number: one above the greatest serial of the records without prefix.
RecordNumber proposal(Connection &connection);
// The same, passing over numbers in use: what the window proposes once its proposal was taken.
RecordNumber freeProposal(Connection &connection);

bool exists(Connection &connection, const QString &number);
// The books no longer as listed: not written off ('核销') any more, or cancelled already. Inside a
// transaction it holds the books until the end of it, so a second desk waits and then finds them
// cancelled.
QStringList staleBooks(Connection &connection, const QList<CancellableBook> &books);
// Stores the record, its lines and the books' cancellation date. Call inside a transaction, once
// staleBooks found the books as listed. Raises StaleBooks, writing nothing that stands, when a book
// changed under it all the same.
void write(Connection &connection, const TaxCancellation &record, const QList<CancellableBook> &books);

QList<TaxCancellationRecord> records(Connection &connection, const QDate &from, const QDate &to);
QList<TaxCancellationLine> lines(Connection &connection, const QString &number);

} // namespace TaxCancellations
