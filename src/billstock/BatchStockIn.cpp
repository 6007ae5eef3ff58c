/*
 * Turns one batch entry into a run of consecutively numbered bill books and stores them with their
 * bills. plan() works out the books from the entry alone, so check() and run() get the same list
 * from the same input. check() tests the fields first and asks the database only about a plan
 * without repeats. run() goes through check() again, writes the books in short transactions and
 * reports the stored numbers through `made`.
 */
#include "BatchStockIn.h"

#include "BillBooks.h"
#include "BillNumbers.h"
#include "common/RecordNumber.h"
#include "platform/BoundLists.h"
#include "platform/Connection.h"

#include <QElapsedTimer>
#include <QSet>

namespace BatchStockIn {

namespace {

constexpr int kLookupChunk = 500;
// Tested after each book, so a slice holds at least one book and may overrun by the time of its
// last one.
constexpr qint64 kSliceMs = 200;

Outcome informed(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, Dialogs::programTitle());
}

// A positive whole number, as the count boxes need.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    // Text beyond 64 bits also fails to convert, so overflow ends as nullopt like zero, a negative
    // or letters.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok && value > 0 ? std::optional<qint64>(value) : std::nullopt;
}

// Accepts zero and negatives too: check() uses it to tell text that is no integer from a number
// out of range, which get different messages.
bool isWholeText(const QString &text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok && !text.contains(u'.');
}

// Lets each test in check() refuse in one statement; a null `field` just drops the position.
std::optional<Outcome> fail(BatchField *field, BatchField at, Outcome outcome)
{
    if (field)
        *field = at;
    return outcome;
}

Outcome alreadyStored(const QStringList &numbers)
{
    return Outcome::refused(QStringLiteral("下列编号已经存在，请核对！\n") + numbers.join(u'\n'));
}

// Only the pattern's length counts: prefix "A", pattern "0000" and serial "12" give "A0012".
QString serialNumber(const BatchEntry &entry, const QString &serial)
{
    return entry.prefix + BillNumbers::padded(serial, int(entry.pattern.size()));
}

QStringList existing(Connection &connection, const QStringList &numbers)
{
    QStringList found;
    for (qsizetype from = 0; from < numbers.size(); from += kLookupChunk) {
        // mid() stops at the end of the list, so 1200 numbers go as 500, 500 and 200. The sorting
        // holds within a chunk, not across the result.
        const QStringList chunk = numbers.mid(from, kLookupChunk);
        Recordset rows = connection.query(QStringLiteral("SELECT [入库单编号] FROM [票据入库单] WHERE [入库单编号] IN (%1) "
                                                         "ORDER BY [入库单编号]")
                                              .arg(placeholders(chunk.size())),
                                          boundValues(chunk));
        while (rows.next())
            found << rows.text(0);
    }
    return found;
}

// One book with all its bills.
void writeBook(Connection &connection, const BatchEntry &entry, const PlannedBook &p)
{
    // Needs an entry that passed check(): the type is dereferenced below, and the cast to int
    // relies on the limit of kMaxBillsPerBook.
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
    // Follows from the machine, not from the type's own flag, so a book of another type that
    // carries a machine is marked as well.
    book.taxControl = !entry.machine.isEmpty();
    BillBooks::insert(connection, book);
    BillBooks::insertBills(connection, book.number, p.first, copies, int(entry.start.trimmed().size()),
                           entry.type->faceValue);
}

QStringList repeated(const QList<PlannedBook> &books)
{
    QSet<QString> seen;
    QStringList twice;
    for (const PlannedBook &b : books) {
        // Compared without case, so "a01" and "A01" clash; a number met three times is still
        // listed once.
        if (seen.contains(b.number.toCaseFolded()) && !twice.contains(b.number))
            twice << b.number;
        seen.insert(b.number.toCaseFolded());
    }
    return twice;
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
    if (!ok1 || !ok2 || n <= 0 || p <= 0)
        return {};
    // The last bill belongs to the range, hence the - 1: start "0001" with 4 books of 25 gives 1 +
    // 100 - 1, shown as "0100".
    return BillNumbers::padded(BillNumbers::add(BillNumbers::valueOf(first), n * p - 1), int(first.size()));
}

QString proposedFirstSerial(Connection &connection)
{
    const QVariant greatest = connection.scalar(QStringLiteral("SELECT MAX([入库单编号]) FROM [票据入库单]"));
    // MAX over an empty table is NULL, so the first serial there is 1.
    if (greatest.isNull())
        return QStringLiteral("1");
    return BillNumbers::add(BillNumbers::valueOf(greatest.toString()), 1);
}

// Lays the books end to end without checking anything. Start "0098" with 2 books of 25 gives
// 0098-0122 and 0123-0147. With prefix "P", the serial rule numbers them from the first serial,
// say P007 and P008; otherwise they take their first bill, P0098 and P0123.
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

// Returns nullopt when the entry may be written, and sets `field` only on a refusal. The order
// matters: the type is tested before it is dereferenced, and the counts before plan(), which
// parses them unchecked.
std::optional<Outcome> check(Connection &connection, const BatchEntry &entry, BatchField *field)
{
    using F = BatchField;
    if (!entry.type)
        return fail(field, F::Type, informed(QStringLiteral("请选择票据类型！")));
    if (entry.copies.trimmed().isEmpty())
        return fail(field, F::Copies, informed(QStringLiteral("请输入每本份数！")));
    if (!isWholeText(entry.copies))
        return fail(field, F::Copies, informed(QStringLiteral("请输入整数！")));
    const auto copies = wholeNumber(entry.copies);
    // "0" and "-5" pass the whole number test above but give no value here, so they get the range
    // message.
    if (!copies || *copies > BillNumbers::kMaxBillsPerBook)
        return fail(field, F::Copies,
                    informed(QStringLiteral("每本份数应在1到%1之间！").arg(BillNumbers::kMaxBillsPerBook)));
    // A blank or letter inside a number would shift its width and value.
    if (!BillNumbers::isDigits(entry.start.trimmed()))
        return fail(field, F::Start, informed(QStringLiteral("请输入起始编号！")));
    if (!BillNumbers::isDigits(entry.end.trimmed()))
        return fail(field, F::End, informed(QStringLiteral("请输入终止编号！")));
    if (entry.books.trimmed().isEmpty())
        return fail(field, F::Books, informed(QStringLiteral("请输入本数！")));
    if (!isWholeText(entry.books))
        return fail(field, F::Books, informed(QStringLiteral("请输入整数！")));
    const auto books = wholeNumber(entry.books);
    // The upper limit also bounds the plan and the lookup: 100000 numbers take 200 queries.
    if (!books || *books > 100000)
        return fail(field, F::Books, informed(QStringLiteral("本数应在1到100000之间！")));
    if (entry.type->taxControl && entry.machine.isEmpty())
        return fail(field, F::Machine, Outcome::refused(QStringLiteral("请选择对应的税控机")));
    if (entry.rule == BatchEntry::Rule::None)
        return fail(field, F::None, Outcome::refused(QStringLiteral("请选择票据本编号规则")));
    if (entry.rule == BatchEntry::Rule::Serial) {
        if (!isWholeText(entry.firstSerial) || entry.firstSerial.trimmed().startsWith(u'-'))
            return fail(field, F::None, Outcome::refused(QStringLiteral("请输入票据本起始编号")));
        // The empty test is needed: an empty pattern has as many zeros as characters, namely none,
        // and would pass the count.
        if (entry.pattern.isEmpty() || entry.pattern.count(u'0') != entry.pattern.size())
            return fail(field, F::None, Outcome::refused(QStringLiteral("格式只能由0组成，例如00000000")));
    }
    const QList<PlannedBook> planned = plan(entry);
    const QStringList twice = repeated(planned);
    if (!twice.isEmpty())
        return fail(field, F::None,
                    Outcome::refused(QStringLiteral("下列编号重复，请核对！\n") + twice.join(u'\n')));
    QStringList numbers;
    for (const PlannedBook &b : planned)
        numbers << b.number;
    const QStringList taken = existing(connection, numbers);
    if (!taken.isEmpty())
        return fail(field, F::None, alreadyStored(taken));
    // At least one book is planned, so both ends exist; as the books adjoin, one range test covers
    // the whole batch.
    const QString first = planned.first().first;
    const QString last = planned.last().last;
    if (const auto holder = BillBooks::holderOfRange(connection, entry.type->code, first, last))
        return fail(field, F::Start, Outcome::refused(BillBooks::rangeHeldText(first, last, *holder)));
    return std::nullopt;
}

Outcome run(Connection &connection, const BatchEntry &entry, const std::function<void(int book)> &progress,
            QStringList &made)
{
    if (auto refusal = check(connection, entry))
        return *refusal;
    const QList<PlannedBook> planned = plan(entry);
    const auto write = [&](int i) { writeBook(connection, entry, planned[i]); };
    return outcomeOf([&] {
        for (int i = 0; i < planned.size();) {
            // Kept outside the try block, because the handler needs to know where the failed slice
            // began.
            const int first = i;
            try {
                // Books go in transactions of a short slice each: a commit per book would cost
                // a disk flush per book, a single one would hold the database for the whole run.
                Transaction transaction(connection);
                QElapsedTimer slice;
                slice.start();
                do {
                    if (progress)
                        progress(i + 1);
                    // The index moves on before the write runs, so after a throw it is already
                    // past the failing book. If a slice starts at 10 and book 13 throws, i is 14
                    // and the handler retries 10 to 13.
                    write(i++);
                } while (i < planned.size() && slice.elapsed() < kSliceMs);
                transaction.commit();
            } catch (const DbError &) {
                // The slice is undone: its books before the failing one are written again one
                // by one, so each book is kept whole and the failing one stops the run.
                for (int j = first; j < i; ++j) {
                    // Any error but a number clash leaves the handler here and ends the run in
                    // outcomeOf(), with the books committed so far already in `made`. If the book
                    // goes in this time, the run carries on after it.
                    try {
                        Transaction transaction(connection);
                        write(j);
                        transaction.commit();
                    } catch (const NumberClash &) {
                        // Another desk stocked in this number after the check.
                        return alreadyStored({planned[j].number});
                    }
                    made << planned[j].number;
                }
                // Skips the loop below, which would list the same books a second time.
                continue;
            }
            // Reached only after the commit, so `made` names no book whose slice was undone.
            for (int j = first; j < i; ++j)
                made << planned[j].number;
        }
        return Outcome::done();
    });
}

} // namespace BatchStockIn
