#pragma once

#include "common/core/RecordNumberValue.h"
#include "base/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// A book a department holds (issued, not returned), with the counts of its bills.
struct HeldBook
{
    QString bookNumber;
    QString typeCode;
    QString typeName;
    QDate issueDate;
    QString firstNumber;
    QString lastNumber;
    int copies = 0;
    int issued = 0;     // issued and not void
    int voided = 0;
    int blank = 0;      // neither issued nor void
    Money issuedAmount;
    int unpaid = 0;     // issued before payment, not paid, not void
    Money unpaidAmount;
    int writtenOff = 0; // already carrying a write-off date
    qint64 issueLineId = 0;
    int writeOffLines = 0; // write-offs of the book so far; one more means another desk wrote it off
    bool marked = false;   // chosen in the write-off's list
};

// What a write-off stores in its header, summed over the books written off.
struct WriteOffTotals
{
    int books = 0;
    int issued = 0;
    int voided = 0;
    int blank = 0;
    int unpaid = 0;
    Money issuedAmount;
    Money unpaidAmount;

    static WriteOffTotals of(const QList<HeldBook> &books);
};

struct WriteOffOptions
{
    bool voidBlank = false;  // 剩余票据做作废处理
    bool voidUnpaid = false; // 未收款票据做作废处理
    bool giveBack = true;    // 做归还处理
};

struct WriteOffHeader
{
    int managerId = 0;
    QString department;
    QDate date;
    QString operatorId;
    QString prefix; // 字; stored NULL when empty
    int serial = 1; // proposed; raised past numbers in use
    QString reason;
    WriteOffOptions options;
};

// A stored write-off as the records window lists it.
struct WriteOffRecord
{
    QString number;
    QDate date;
    QString department; // name, or the code when no department has it
    QString operatorName; // name, or the operator code when no staff row has it
    int books = 0;
    Money issuedAmount;
};

// A book line of a stored write-off.
struct WriteOffLine
{
    QString typeName;
    QString bookNumber;
    QDateTime stockedIn;
    QString firstNumber;
    QString lastNumber;
    int writtenOff = 0;
    int issued = 0;
    int voided = 0;
    int blank = 0;
    int unpaid = 0;
    std::optional<Money> unpaidAmount; // null stays null: shown "0"
    std::optional<Money> issuedAmount;
};

namespace WriteOffs {

// Books per write-off statement, as the batches of old were sent.
constexpr int kChunk = 1000;

// Bills a book's line counts as written off: issued (the unpaid pre-issued among them) and void,
// and the blank ones when they are voided now.
int billsWrittenOff(const HeldBook &book, bool voidBlank);

// The department's held books, by type code and book number. `typeCode` empty: every type.
QList<HeldBook> heldBooks(Connection &connection, const QString &department, const QString &typeCode,
                          bool usedUpOnly);

// The next number under the prefix: one above the greatest serial of that prefix, 1 when none.
RecordNumber proposal(Connection &connection, const QString &prefix);
// The prefix of the newest write-off; empty when there is none.
QString latestPrefix(Connection &connection);

// The books no longer as listed: not issued ('领用') on their listed issue line any more, returned,
// or written off since. Inside a transaction it holds the books until the end of it, so a second
// desk confirming the same books waits and then finds them changed.
QStringList staleBooks(Connection &connection, const QList<HeldBook> &books);

// A book and the day it was issued on its listed issue line.
struct IssuedBook
{
    QString bookNumber;
    QDate issueDate;
};

// The first book, by number, issued on its listed issue line after the day; none when every one
// was issued on or before it.
std::optional<IssuedBook> issuedAfter(Connection &connection, const QList<HeldBook> &books, const QDate &day);

// Writes the header, the book lines and the stamps of bills, issue lines and books. Call inside
// a transaction. Returns the number stored: the proposed one, or the first free one after it.
// Raises StaleBooks, writing nothing that stands, when a book is no longer as listed.
RecordNumber write(Connection &connection, const WriteOffHeader &header, const QList<HeldBook> &books);

// The group's write-offs in the range of dates, of one department when given, by number.
QList<WriteOffRecord> records(Connection &connection, int managerId, const QDate &from, const QDate &to,
                              const QString &department);
QList<WriteOffLine> lines(Connection &connection, const QString &number);

} // namespace WriteOffs
