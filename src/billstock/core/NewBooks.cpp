/*
 * Gathers book rows and bill rows in two separate lists and writes each list with one multi-row
 * insert when it reaches its row limit. flush() sends what is left, and must be called before the
 * commit or the last rows are lost.
 */
#include "NewBooks.h"

#include "BillBooks.h"
#include "BillNumbers.h"
#include "base/Money.h"
#include "common/core/RecordNumber.h"
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "db/DbError.h"

namespace {

// addBills builds its rows in this order, so a change here needs the same change there.
const QStringList kBillColumns{QStringLiteral("入库单编号"), QStringLiteral("票据编号"), QStringLiteral("金额")};

} // namespace

NewBooks::NewBooks(Connection &connection) : m_connection(connection) {}

void NewBooks::addBook(const BillBook &book)
{
    m_books.append(BillBooks::rowOf(book));
    // Equality is enough: the list grows one row at a time and is emptied by each successful
    // write.
    if (m_books.size() == rowsPerInsert(BillBooks::kColumns.size()))
        writeBooks();
}

void NewBooks::addBills(const QString &bookNumber, const QString &first, qint64 count, int width,
                        const std::optional<Money> &amount)
{
    // A missing amount becomes a null of string type, not an amount of 0.
    const QVariant money = amount ? QVariant::fromValue(*amount) : QVariant(QMetaType::fromType<QString>());
    for (BillNumbers::Run run(first, count, width); !run.atEnd(); run.advance()) {
        m_bills.append({bookNumber, run.number(), money});
        if (m_bills.size() == rowsPerInsert(kBillColumns.size()))
            writeBills();
    }
}

void NewBooks::flush()
{
    writeBooks();
    writeBills();
}

void NewBooks::writeBooks()
{
    try {
        m_connection.insertRows(QStringLiteral("票据入库单"), BillBooks::kColumns, m_books);
    } catch (const DbError &error) {
        // Only a duplicate becomes a NumberClash; other database errors pass through unchanged.
        if (error.isDuplicate())
            throw NumberClash(error);
        throw;
    }
    m_books.clear();
}

void NewBooks::writeBills()
{
    m_connection.insertRows(QStringLiteral("票据"), kBillColumns, m_bills);
    m_bills.clear();
}
