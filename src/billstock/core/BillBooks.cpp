/*
 * Reads and writes the stored books: it maps rows to BillBook, finds which books hold a range of
 * bill numbers, and changes or removes a book only while it is untouched. exists() and find()
 * merely inform, while findToChange(), rangesHeld() and isUntouched() read under update locks.
 * Those locks last until the transaction ends, so a caller that checks and then writes must do
 * both in one transaction.
 */
#include "BillBooks.h"

#include "BillNumbers.h"
#include "NewBooks.h"
#include "common/core/RecordNumber.h"
#include "db/Connection.h"
#include "base/Money.h"

namespace BillBooks {

namespace {

// Turns an empty text into a null that still carries the string type, so a book without a machine
// is stored with NULL.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// Its issue lines inform: an issue writes the book's row before its line goes in, so the lock on
// the book's row that this condition is read or written under holds them too.
const QString kUntouched = QStringLiteral(
    "[状态] = N'在库' AND [使用] = 0 AND NOT EXISTS (SELECT [ID] FROM [票据领用清单] /* informs */ "
    "WHERE [票据领用清单].[入库单编号] = [票据入库单].[入库单编号])");

} // namespace

// Reads by position: the record must come from a query that selects the columns in the order of
// kBookColumns.
BillBook fromRecord(const Recordset &r)
{
    BillBook b;
    b.id = r.integer(0);
    b.managerId = r.integer(1);
    b.number = r.text(2);
    b.typeCode = r.text(3);
    b.copies = r.integer(4);
    b.start = r.text(5);
    b.end = r.text(6);
    b.stockDate = r.date(7);
    b.state = r.text(8);
    b.machine = r.text(9);
    b.taxControl = r.truth(10);
    // A null serial leaves the field unset, which keeps a book without one apart from a book with
    // serial 0.
    if (!r.isNull(11))
        b.serial = r.integer(11);
    b.remark = r.text(12);
    b.used = r.truth(13);
    return b;
}

bool exists(Connection &connection, const QString &number)
{
    // The unique index on the number stands behind the insert this tells in advance.
    return connection.exists(QStringLiteral("SELECT [ID] FROM [票据入库单] /* informs */ WHERE [入库单编号] = ?"),
                             {number});
}

namespace {

// fromRecord() depends on this order, so a new column belongs at the end or both change together.
// The trailing space lets callers append a table hint or the WHERE clause directly.
const QString kBookColumns = QStringLiteral(
    "SELECT [ID], [管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], [入库时间], "
    "[状态], [税控机编号], [税控], [流水号], [备注], [使用] FROM [票据入库单] ");

} // namespace

// The row is not held after the read, so a decision to change the book should rest on
// findToChange() instead.
std::optional<BillBook> find(Connection &connection, const QString &number)
{
    Recordset r = connection.query(kBookColumns + QStringLiteral("/* informs */ WHERE [入库单编号] = ?"), {number});
    if (!r.next())
        return std::nullopt;
    return fromRecord(r);
}

// One locking read fetches the book, whatever its state, together with the books of `typeCode` in
// stock or issued. A caller can then test a new range against `others` knowing that none of them
// changes before the transaction ends. `book` stays empty when the number is not stored.
BookAmongItsType findToChange(Connection &connection, const QString &number, const QString &typeCode)
{
    Recordset r = connection.query(kBookColumns
                                       + QStringLiteral("WITH (UPDLOCK, HOLDLOCK) WHERE [入库单编号] = ? "
                                                        "OR ([票据类型编号] = ? AND [状态] IN (?, ?)) "
                                                        "ORDER BY [入库单编号]"),
                                   {number, typeCode, kInStock, kIssued});
    BookAmongItsType found;
    while (r.next()) {
        const BillBook book = fromRecord(r);
        // A database that compares without case may return the number in another spelling. An
        // exact comparison would put the book among the others, where it would clash with its own
        // range.
        if (book.number.compare(number, Qt::CaseInsensitive) == 0)
            found.book = book;
        else
            found.others.append({book.number, book.start, book.end});
    }
    return found;
}

// The values must stay in the order of kColumns, as insert() pairs the two by position. The ID and
// the used flag are not part of the row.
QVariantList rowOf(const BillBook &book)
{
    return {book.managerId,
            book.number,
            book.typeCode,
            book.copies,
            book.start,
            book.end,
            book.stockDate,
            book.state,
            textOrNull(book.machine),
            book.taxControl ? 1 : 0,
            book.serial ? QVariant(*book.serial) : QVariant(QMetaType::fromType<int>()),
            book.remark};
}

int insert(Connection &connection, const BillBook &book)
{
    const QVariantList row = rowOf(book);
    Connection::Columns columns;
    // The loop runs over the column names, so rowOf() must supply a value for each of them.
    for (qsizetype i = 0; i < kColumns.size(); ++i)
        columns.emplace_back(kColumns.at(i), row.at(i));
    return insertNumbered(connection, QStringLiteral("票据入库单"), columns).toInt();
}

// Returns the number of rows changed: 0 means the book is missing or no longer untouched. The
// condition is part of the UPDATE, so no change can slip in between test and write. The bills are
// left as they are, so a new range or count needs them rewritten separately.
int updateHeader(Connection &connection, const BillBook &book)
{
    return connection.execute(
        QStringLiteral("UPDATE [票据入库单] SET [票据类型编号] = ?, [份数] = ?, [起始编号] = ?, [终止编号] = ?, "
                       "[入库时间] = ?, [备注] = ? WHERE [入库单编号] = ? AND ") + kUntouched,
        {book.typeCode, book.copies, book.start, book.end, book.stockDate, book.remark, book.number});
}

void insertBills(Connection &connection, const QString &bookNumber, const QString &first, qint64 count, int width,
                 const std::optional<Money> &amount)
{
    // The collector lives only for this call, so the bills are flushed before it goes.
    NewBooks books(connection);
    books.addBills(bookNumber, first, count, width, amount);
    books.flush();
}

// Deletes whatever the state of the book; removeIfUnused() tests that before calling it.
void removeBills(Connection &connection, const QString &bookNumber)
{
    connection.execute(QStringLiteral("DELETE FROM [票据] WHERE [入库单编号] = ?"), {bookNumber});
}

// A null `except` is replaced before binding, because a comparison with NULL is never true in SQL
// and the query would then return no books at all.
QList<HeldRange> rangesHeld(Connection &connection, const QString &typeCode, const QString &start,
                            const QString &end, const QString &except)
{
    // Locked as the numbering reads: on SQL Server the rows and the gaps between them stay held
    // to the end of the transaction, as SQLite's write lock holds the whole file. A written-off
    // book (cancelled with the tax office or not) is done with: a new print run may repeat its numbers.
    Recordset r = connection.query(QStringLiteral("SELECT [入库单编号], [起始编号], [终止编号] FROM [票据入库单] "
                                                  "WITH (UPDLOCK, HOLDLOCK) "
                                                  "WHERE [票据类型编号] = ? AND [入库单编号] <> ? AND [状态] IN (?, ?) "
                                                  "ORDER BY [入库单编号]"),
                                   {typeCode, except.isNull() ? QStringLiteral("") : except, kInStock, kIssued});
    QList<HeldRange> held;
    while (r.next()) {
        // The overlap is tested here, on the number texts, after the query has narrowed the books
        // to type and state. A book 0150 - 0249 is held against the range 0101 - 0200, since they
        // share 0150 to 0200.
        if (BillNumbers::overlap(start, end, r.text(1), r.text(2)))
            held.append({r.text(0), r.text(1), r.text(2)});
    }
    return held;
}

// Lets a single rangesHeld() read serve many books: the batch run reads the ranges for the rest of
// its run once per slice and tests each book against them. Where several overlap, the first in the
// list is named.
std::optional<QString> holderAmong(const QList<HeldRange> &held, const QString &start, const QString &end)
{
    for (const HeldRange &h : held) {
        if (BillNumbers::overlap(start, end, h.start, h.end))
            return h.book;
    }
    return std::nullopt;
}

// Takes the same locks as rangesHeld() and names the first holder by book number.
std::optional<QString> holderOfRange(Connection &connection, const QString &typeCode, const QString &start,
                                     const QString &end, const QString &except)
{
    const QList<HeldRange> held = rangesHeld(connection, typeCode, start, end, except);
    return held.isEmpty() ? std::nullopt : std::optional<QString>(held.first().book);
}

QString rangeHeldText(const QString &start, const QString &end, const QString &holder)
{
    return QStringLiteral("票据号码%1 - %2中有票据已在票据本%3中入库，不能重复入库").arg(start, end, holder);
}

// The lock keeps the answer true until the transaction ends; without a surrounding transaction it
// only describes the moment of the read.
bool isUntouched(Connection &connection, const QString &bookNumber)
{
    return connection.exists(
        QStringLiteral("SELECT [ID] FROM [票据入库单] WITH (UPDLOCK, HOLDLOCK) WHERE [入库单编号] = ? AND ") + kUntouched,
        {bookNumber});
}

// The test comes first because the bills are deleted before the book's own row. Inside a
// transaction its lock keeps the book untouched through both deletes.
bool removeIfUnused(Connection &connection, const QString &bookNumber)
{
    if (!isUntouched(connection, bookNumber))
        return false;
    removeBills(connection, bookNumber);
    // The condition is repeated in the DELETE, so true means that exactly this one row went.
    return connection.execute(QStringLiteral("DELETE FROM [票据入库单] WHERE [入库单编号] = ? AND ") + kUntouched,
                              {bookNumber}) == 1;
}

// Returns 1 when the book was issued by this call and 0 when it was not untouched, so a second
// call for the same book changes nothing. The caller has to look at the count.
int markIssued(Connection &connection, const QString &bookNumber)
{
    return connection.execute(QStringLiteral("UPDATE [票据入库单] SET [状态] = ? WHERE [入库单编号] = ? AND ") + kUntouched,
                              {kIssued, bookNumber});
}

// The greatest serial plus one, so 41 gives 42, and 1 when no book has a serial yet. It should be
// called in the transaction that stores the serial, or two desks could be given the same one.
int nextSerial(Connection &connection)
{
    const QVariant max = connection.scalar(lockedMaxQuery(QStringLiteral("[流水号]"), QStringLiteral("票据入库单")));
    return max.isNull() ? 1 : max.toInt() + 1;
}

} // namespace BillBooks
