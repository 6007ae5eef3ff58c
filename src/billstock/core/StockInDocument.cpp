/*
 * Keeps the list of books in step with the database for the stock-in window. Each action passes
 * the chosen group's manager and the listed book to StockIn, DirectIssue or BookRegister, and
 * changes the rows only when the outcome is done. The row numbers taken here are positions in that
 * list.
 */
#include "StockInDocument.h"

#include "DirectIssue.h"
#include "session/core/DbConnection.h"

StockInDocument::StockInDocument() : StockInDocument(DBConnection()) {}

// Serial 7 gives "00000007", without the year that a generated book number starts with.
QString StockInDocument::proposedNumber()
{
    return QStringLiteral("%1").arg(BillBooks::nextSerial(m_connection), 8, 10, QLatin1Char('0'));
}

Outcome StockInDocument::saveNew(StockInEntry entry, int year, const QString &typeName)
{
    // The group chosen in this document decides the manager, whatever the entry carried.
    entry.managerId = managerId();
    BillBook saved;
    const Outcome outcome = StockIn::saveNew(m_connection, entry, year, saved);
    if (outcome.isDone())
        m_rows.append(BookRegister::Row{{saved, typeName, {}}, {}, {}});
    return outcome;
}

Outcome StockInDocument::saveChange(int row, StockInEntry entry, const QString &typeName)
{
    entry.managerId = managerId();
    // A copy of the book as listed, which StockIn::saveChange compares with the stored one to
    // notice another desk's change. Its number also replaces any number in the entry.
    BillBook saved = m_rows.value(row).stock.book;
    entry.number = saved.number;
    const Outcome outcome = StockIn::saveChange(m_connection, entry, saved);
    // Only the book and the type name are new; the issue date shown stays.
    if (outcome.isDone())
        m_rows.edit(row, [&](BookRegister::Row &r) { r.stock = {saved, typeName, r.stock.issueDate}; });
    return outcome;
}

Outcome StockInDocument::remove(int row)
{
    const StockInRow &shown = m_rows[row].stock;
    // Refuses from the listed row without a trip to the database. The row may be out of date, so
    // StockIn::remove tests the stored book again.
    if (!shown.issueDate.isEmpty() || shown.book.used || shown.book.state != BillBooks::kInStock)
        return Outcome::refused(QStringLiteral("已经") + shown.issueDate + QStringLiteral("或者已经使用，不能删除"),
                                Dialogs::Icon::Warning);
    const Outcome outcome = StockIn::remove(m_connection, shown.book.number, shown.issueDate);
    // `shown` refers into this row and must not be used after it is taken out.
    if (outcome.isDone())
        m_rows.takeAt(row);
    return outcome;
}

Outcome StockInDocument::issueDirectly(int row, const QString &machine, const QDate &today)
{
    const BillBook &book = m_rows[row].stock.book;
    const Outcome outcome = DirectIssue::issue(
        m_connection, {managerId(), book.number, machine, book.copies, book.start, book.stockDate}, today);
    if (outcome.isDone()) {
        m_rows.edit(row, [](BookRegister::Row &r) {
            r.stock.book.state = BillBooks::kIssued;
            // The issue was recorded under the book's stock-in date, not today's, so the list
            // shows that date.
            r.stock.issueDate = r.stock.book.stockDate.toString(QStringLiteral("yyyy-MM-dd"));
        });
    }
    return outcome;
}

Outcome StockInDocument::listRegister(BookRegister::Conditions conditions)
{
    conditions.managerId = managerId();
    m_rows.clear();
    return outcomeOf([&] {
        m_rows.assign(BookRegister::books(m_connection, conditions));
        return Outcome::done();
    });
}

Outcome StockInDocument::listRegisterHoldingBill(const QString &billNumber, BookRegister::Sort sort)
{
    m_rows.clear();
    return outcomeOf([&] {
        m_rows.assign(BookRegister::booksHoldingBill(m_connection, managerId(), billNumber, sort));
        return Outcome::done();
    });
}
