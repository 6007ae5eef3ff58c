/*
 * Checks what was typed for a stock-in book and then creates, changes or deletes the book together
 * with its bills. Both saves trim the numbers, run the same check and build a BillBook before they
 * write inside a transaction. A refusal met on the way returns before the commit, so the steps
 * already done are not committed. The caller's `saved` book is replaced only after the commit.
 */
#include "StockIn.h"

#include "BillNumbers.h"
#include "base/ColumnLengths.h"
#include "common/core/RecordNumber.h"
#include "db/Connection.h"

#include <tuple>

namespace StockIn {

namespace {

// For slips in the typed entry: an information icon under the program's title, where other
// refusals choose their own look.
Outcome informed(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, Dialogs::programTitle());
}

// The checks of the panel, in the order the user meets them; the bill count when they pass.
std::optional<Outcome> check(const StockInEntry &entry, bool numbered, qint64 &bills, int &copies)
{
    // A new book with a generated number has none to check yet, so `numbered` is false for it.
    if (numbered && entry.number.isEmpty())
        return informed(QStringLiteral("请输入入库单编号"));
    if (entry.start.isEmpty())
        return informed(QStringLiteral("请输入起始编号"));
    if (entry.end.isEmpty())
        return informed(QStringLiteral("请输入终止编号"));
    // A blank or letter inside a number would shift the bills' width and value.
    if (!BillNumbers::isDigits(entry.start))
        return informed(QStringLiteral("起始编号只能是数字！"));
    if (!BillNumbers::isDigits(entry.end))
        return informed(QStringLiteral("终止编号只能是数字！"));
    if (entry.type.code.isEmpty())
        return informed(QStringLiteral("请选择票据类型！"));
    // Choosing "[无]" sets machineChosen but leaves the machine empty, so both are tested: a
    // tax-controlled type needs a real machine.
    if (entry.type.taxControl && (!entry.machineChosen || entry.machine.isEmpty()))
        return Outcome::refused(QStringLiteral("请选择对应的税控机"));
    // Measures the texts against the column lengths before anything is written, so a text that is
    // too long is refused under the name the user knows it by. A number still to be generated is
    // passed as empty.
    if (auto refusal = lengthRefusal([&] {
            ColumnLengths::check(u"票据入库单", u"入库单编号", numbered ? entry.number : QString(), QStringLiteral("票据本编号"));
            ColumnLengths::check(u"票据入库单", u"起始编号", entry.start, QStringLiteral("票据起始号码"));
            ColumnLengths::check(u"票据入库单", u"终止编号", entry.end, QStringLiteral("终止号码"));
            ColumnLengths::check(u"票据入库单", u"备注", entry.remark, QStringLiteral("备注"));
        }))
        return refusal;
    // Starts true because an empty copies box skips the conversion and counts as 0. "25" gives 25,
    // while "2a" or a number too large for an int sets it false and is refused.
    bool ok = true;
    copies = entry.copies.trimmed().isEmpty() ? 0 : entry.copies.trimmed().toInt(&ok);
    if (!ok || copies < 0)
        return informed(QStringLiteral("请输入整数！"));
    // No value means the range is larger than a book may hold, and 0 means the end lies before the
    // start. The callers use the count to create the bills.
    const auto count = BillNumbers::countOf(entry.start, entry.end);
    if (!count)
        return informed(QStringLiteral("票据号码范围过大，每本最多%1份").arg(BillTypes::kMaxBillsPerBook));
    if (*count == 0)
        return informed(QStringLiteral("终止号码不能小于起始号码"));
    bills = *count;
    return std::nullopt;
}

// The numbers without the blanks a copy out of a sheet brings around them.
StockInEntry trimmedNumbers(StockInEntry entry)
{
    // Done before the check, which would refuse the blanks as non-digits, and before the length of
    // the start number is used as the width of the bill numbers.
    entry.start = entry.start.trimmed();
    entry.end = entry.end.trimmed();
    return entry;
}

// Leaves number, serial and id unset; each save fills in those it needs.
BillBook bookOf(const StockInEntry &entry, int copies)
{
    BillBook book;
    book.managerId = entry.managerId;
    book.typeCode = entry.type.code;
    book.copies = copies;
    book.start = entry.start;
    book.end = entry.end;
    book.stockDate = entry.stockDate;
    book.remark = entry.remark;
    book.machine = entry.machine;
    book.taxControl = entry.type.taxControl;
    return book;
}

// A face value of zero means the type has no fixed amount, so the bills get none instead of 0.
std::optional<Money> amountOf(const BillType &type)
{
    return type.faceValue.isZero() ? std::nullopt : std::optional<Money>(type.faceValue);
}

// Inserts the book under a generated number, raised past a number a book already has.
void insertGenerated(Connection &connection, BillBook &book, int year)
{
    // The next serial is read once and then only counted up. With year 2024 and serial 12, a taken
    // 2024-00000012 leads to 2024-00000013, and the book is stored with serial 13 to match.
    for (int serial = BillBooks::nextSerial(connection);; ++serial) {
        book.number = bookNumber(year, serial);
        book.serial = serial;
        if (!BillBooks::exists(connection, book.number))
            break;
    }
    book.id = BillBooks::insert(connection, book);
}

// The columns a change writes.
bool sameHeader(const BillBook &a, const BillBook &b)
{
    return std::tie(a.typeCode, a.copies, a.start, a.end, a.stockDate, a.remark)
           == std::tie(b.typeCode, b.copies, b.start, b.end, b.stockDate, b.remark);
}

// Serves both the check made before the insert and the clash that shows only when the insert is
// made.
Outcome numberTaken(const QString &number)
{
    return Outcome::refused(number + QStringLiteral("入库单编号已经存在，请输入新的编号"));
}

Outcome rangeHeld(const BillBook &book, const QString &holder)
{
    return Outcome::refused(BillBooks::rangeHeldText(book.start, book.end, holder));
}

} // namespace

// Pads the serial with zeros to eight digits: 2024 and 7 give 2024-00000007. A serial of more than
// eight digits is not cut but makes the number longer.
QString bookNumber(int year, int serial)
{
    return QStringLiteral("%1-%2").arg(year).arg(serial, 8, 10, QLatin1Char('0'));
}

Outcome saveNew(Connection &connection, const StockInEntry &typed, int year, BillBook &saved)
{
    const StockInEntry entry = trimmedNumbers(typed);
    qint64 bills = 0;
    int copies = 0;
    if (auto refusal = check(entry, !entry.autoNumber, bills, copies))
        return *refusal;
    // Lives outside the lambda, so the refusal given to numberedWrite can name the number tried
    // last. The lambda sets number and serial itself on each run.
    BillBook book = bookOf(entry, copies);
    const auto write = [&] {
        Transaction transaction(connection);
        if (!entry.autoNumber) {
            book.number = entry.number;
            if (BillBooks::exists(connection, book.number))
                return numberTaken(book.number);
        }
        // The range is held before the book is written, as the batch does: two desks stocking
        // books of one type then wait for each other in turn instead of in a circle.
        if (const auto holder = BillBooks::holderOfRange(connection, book.typeCode, book.start, book.end, book.number))
            return rangeHeld(book, *holder);
        if (entry.autoNumber)
            insertGenerated(connection, book, year);
        else
            book.id = BillBooks::insert(connection, book);
        // The length of the typed start is the width of every bill number: "00000101" gives
        // eight-digit numbers and keeps its leading zeros.
        BillBooks::insertBills(connection, book.number, book.start, bills, int(entry.start.size()),
                               amountOf(entry.type));
        transaction.commit();
        saved = book;
        return Outcome::done();
    };
    return numberedWrite(write, [&] { return numberTaken(book.number); });
}

// `saved` works both ways: on entry it is the book as the caller last saw it, on success the book
// as it now stands. The number stays the same, so there is no clash to retry and outcomeOf is
// enough.
Outcome saveChange(Connection &connection, const StockInEntry &typed, BillBook &saved)
{
    const StockInEntry entry = trimmedNumbers(typed);
    qint64 bills = 0;
    int copies = 0;
    if (auto refusal = check(entry, true, bills, copies))
        return *refusal;
    return outcomeOf([&] {
        Transaction transaction(connection);
        BillBook book = bookOf(entry, copies);
        book.number = entry.number;
        // Its own row and the type's books in one read, before any write: two desks changing books
        // of one type then wait for each other in turn instead of in a circle.
        const BillBooks::BookAmongItsType held = BillBooks::findToChange(connection, book.number, book.typeCode);
        const std::optional<BillBook> &stored = held.book;
        if (!stored)
            return Outcome::refused(QStringLiteral("票据本") + entry.number + QStringLiteral("已经不存在"));
        // Refuses only when the stored header differs from both the one shown and the one wanted.
        // If the list shows 25 copies and another desk has stored 50, saving 30 is refused, while
        // saving 50 goes on if the other columns agree too.
        if (!sameHeader(*stored, saved) && !sameHeader(*stored, book))
            return Outcome::refused(QStringLiteral("票据本%1已被其他用户修改，本次修改没有保存，请刷新列表后重新修改")
                                        .arg(entry.number),
                                    Dialogs::Icon::Warning);
        // Anything but one changed row means the book is no longer free to change. This comes
        // before the bills are touched, so the bills of an issued book are never replaced.
        if (BillBooks::updateHeader(connection, book) != 1)
            return Outcome::refused(QStringLiteral("该票据本已经领用或者已经使用，不能修改"),
                                    Dialogs::Icon::Warning);
        // The bills depend on the range for their numbers and on the type for their amount. A
        // change of copies, date or remark alone keeps the existing bills.
        if (stored->start != book.start || stored->end != book.end || stored->typeCode != book.typeCode) {
            // Looks through the books read at the start, so no second read is needed after the
            // header was written.
            if (const auto holder = BillBooks::holderAmong(held.others, book.start, book.end))
                return rangeHeld(book, *holder);
            // The old bills go first, since the old and new ranges may share numbers.
            BillBooks::removeBills(connection, book.number);
            BillBooks::insertBills(connection, book.number, book.start, bills, int(entry.start.size()),
                                   amountOf(entry.type));
        }
        transaction.commit();
        saved = *BillBooks::find(connection, book.number);
        return Outcome::done();
    });
}

Outcome remove(Connection &connection, const QString &bookNumber, const QString &issueDate)
{
    return outcomeOf([&] {
        Transaction transaction(connection);
        // The test and the delete are one call, so the answer does not rest on what the list
        // showed. `issueDate` only goes into the message.
        if (!BillBooks::removeIfUnused(connection, bookNumber))
            return Outcome::refused(QStringLiteral("已经") + issueDate + QStringLiteral("或者已经使用，不能删除"),
                                    Dialogs::Icon::Warning);
        transaction.commit();
        return Outcome::done();
    });
}

} // namespace StockIn
