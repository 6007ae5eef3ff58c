#include "StockInDocument.h"

#include "DirectIssue.h"
#include "session/core/DbConnection.h"

StockInDocument::StockInDocument() : StockInDocument(DBConnection()) {}

QString StockInDocument::proposedNumber()
{
    return QStringLiteral("%1").arg(BillBooks::nextSerial(m_connection), 8, 10, QLatin1Char('0'));
}

Outcome StockInDocument::saveNew(StockInEntry entry, int year, const QString &typeName)
{
    entry.managerId = managerId();
    BillBook saved;
    const Outcome outcome = StockIn::saveNew(m_connection, entry, year, saved);
    if (outcome.isDone())
        m_rows.append({saved, typeName, {}});
    return outcome;
}

Outcome StockInDocument::saveChange(int row, StockInEntry entry, const QString &typeName)
{
    entry.managerId = managerId();
    entry.number = m_rows.value(row).book.number;
    BillBook saved = m_rows.value(row).book;
    const Outcome outcome = StockIn::saveChange(m_connection, entry, saved);
    if (outcome.isDone())
        m_rows[row] = {saved, typeName, m_rows[row].issueDate};
    return outcome;
}

Outcome StockInDocument::remove(int row)
{
    const StockInRow &shown = m_rows[row];
    if (!shown.issueDate.isEmpty() || shown.book.used || shown.book.state != BillBooks::kInStock)
        return Outcome::refused(QStringLiteral("已经") + shown.issueDate + QStringLiteral("或者已经使用，不能删除"),
                                Dialogs::Icon::Warning);
    const Outcome outcome = StockIn::remove(m_connection, shown.book.number, shown.issueDate);
    if (outcome.isDone())
        m_rows.removeAt(row);
    return outcome;
}

Outcome StockInDocument::issueDirectly(int row, const QString &machine, const QDate &today)
{
    BillBook &book = m_rows[row].book;
    const Outcome outcome = DirectIssue::issue(
        m_connection, {managerId(), book.number, machine, book.copies, book.start, book.stockDate}, today);
    if (outcome.isDone()) {
        book.state = BillBooks::kIssued;
        m_rows[row].issueDate = book.stockDate.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return outcome;
}

Outcome StockInDocument::listRegister(BookRegister::Conditions conditions)
{
    conditions.managerId = managerId();
    return outcomeOf([&] {
        m_registerRows = BookRegister::books(m_connection, conditions);
        return Outcome::done();
    });
}

Outcome StockInDocument::listRegisterHoldingBill(const QString &billNumber, BookRegister::Sort sort)
{
    return outcomeOf([&] {
        m_registerRows = BookRegister::booksHoldingBill(m_connection, managerId(), billNumber, sort);
        return Outcome::done();
    });
}
