/*
 * Plans a run of books from the texts of an entry, finds numbers that repeat or are already
 * stored, and hands planned books on for writing. Bill numbers stay strings, so leading zeros and
 * width survive the arithmetic. BatchStockInDocument::check() validates the texts before it calls
 * plan() and the two lookups; its run() plans again and passes each book to addBook().
 */
#include "BatchStockIn.h"

#include "BillBooks.h"
#include "BillNumbers.h"
#include "NewBooks.h"
#include "db/BoundLists.h"
#include "db/Connection.h"

#include <QSet>
#include <QtNumeric>

namespace BatchStockIn {

namespace {

// Each number looked up takes one bound parameter, so the chunk keeps a statement well below SQL
// Server's limit of 2100.
constexpr int kLookupChunk = 500;

// Only the length of the pattern counts: prefix "A", serial 7 and eight zeros give "A00000007".
QString serialNumber(const BatchEntry &entry, const QString &serial)
{
    return entry.prefix + BillNumbers::padded(serial, int(entry.pattern.size()));
}

} // namespace

QString endNumber(const QString &start, const QString &copies, const QString &books)
{
    const QString first = start.trimmed();
    if (first.isEmpty())
        return {};
    bool ok1 = false, ok2 = false;
    const qint64 n = books.trimmed().toLongLong(&ok1);
    const qint64 p = copies.trimmed().toLongLong(&ok2);
    qint64 bills = 0;
    // No end for books no book can be, nor for a run past counting.
    if (!ok1 || !ok2 || n <= 0 || p <= 0 || p > BillTypes::kMaxBillsPerBook || qMulOverflow(n, p, &bills))
        return {};
    // The start number is itself the first bill, hence one less: start 00000101 with 4 books of 25
    // bills is 100 bills and ends at 00000200, at the width of the start.
    return BillNumbers::padded(BillNumbers::add(BillNumbers::valueOf(first), bills - 1), int(first.size()));
}

QString proposedFirstSerial(Connection &connection)
{
    const QVariant greatest = connection.scalar(QStringLiteral("SELECT MAX([入库单编号]) FROM [票据入库单]"));
    // MAX over an empty table is null, and the serials then begin at 1.
    if (greatest.isNull())
        return QStringLiteral("1");
    return BillNumbers::add(BillNumbers::valueOf(greatest.toString()), 1);
}

// Start 0098 with 25 copies and 2 books gives 0098 - 0122 and 0123 - 0147. A book count that is no
// number reads as 0 and yields an empty plan.
QList<PlannedBook> plan(const BatchEntry &entry)
{
    const qint64 p = entry.copies.trimmed().toLongLong();
    const qint64 n = entry.books.trimmed().toLongLong();
    const QString start = entry.start.trimmed();
    const int width = int(start.size());
    QList<PlannedBook> books;
    QString first = BillNumbers::valueOf(start);
    QString serial = BillNumbers::valueOf(entry.firstSerial.trimmed());
    for (qint64 i = 0; i < n; ++i) {
        PlannedBook b;
        b.first = BillNumbers::padded(first, width);
        b.last = BillNumbers::padded(BillNumbers::add(first, p - 1), width);
        b.number = entry.rule == BatchEntry::Rule::Serial ? serialNumber(entry, serial) : entry.prefix + b.first;
        books.append(b);
        first = BillNumbers::add(first, p);
        serial = BillNumbers::add(serial, 1);
    }
    return books;
}

// The order by number holds within a chunk; the chunks follow each other in the order of
// `numbers`.
QStringList storedNumbers(Connection &connection, const QStringList &numbers)
{
    QStringList found;
    forEachChunk(numbers, kLookupChunk, [&](const QStringList &chunk) {
        Recordset rows = connection.query(QStringLiteral("SELECT [入库单编号] FROM [票据入库单] WHERE [入库单编号] IN (%1) "
                                                         "ORDER BY [入库单编号]")
                                              .arg(placeholders(chunk.size())),
                                          boundValues(chunk));
        while (rows.next())
            found << rows.text(0);
    });
    return found;
}

// The entry must have a type. The book counts as tax controlled exactly when a machine was chosen,
// and the caller still has to flush `books`.
void addBook(NewBooks &books, const BatchEntry &entry, const PlannedBook &p)
{
    const qint64 copies = entry.copies.trimmed().toLongLong();
    BillBook book;
    book.managerId = entry.managerId;
    book.number = p.number;
    book.typeCode = entry.type->code;
    book.copies = int(copies);
    book.start = p.first;
    book.end = p.last;
    book.stockDate = entry.stockDate;
    book.machine = entry.machine;
    book.taxControl = !entry.machine.isEmpty();
    books.addBook(book);
    books.addBills(book.number, p.first, copies, int(entry.start.trimmed().size()), entry.type->faceValue);
}

// Numbers are compared without regard to case, so "A1" and "a1" repeat each other; the later
// spelling is the one reported.
QStringList repeatedNumbers(const QList<PlannedBook> &books)
{
    QSet<QString> seen;
    QStringList twice;
    for (const PlannedBook &b : books) {
        if (seen.contains(b.number.toCaseFolded()) && !twice.contains(b.number))
            twice << b.number;
        seen.insert(b.number.toCaseFolded());
    }
    return twice;
}

} // namespace BatchStockIn
