#pragma once

#include <QList>
#include <QVariantList>

#include <optional>

class Connection;
class Money;
struct BillBook;

// New books and their bills, gathered and written in as few statements as SQL Server takes: a
// statement goes out whenever one is full, the rest at flush(). Nothing stands before the
// flush, so a transaction's commit comes after it.
class NewBooks
{
public:
    explicit NewBooks(Connection &connection);

    // A number already taken fails on the unique index, as a NumberClash.
    void addBook(const BillBook &book);
    // One 票据 row per number of the run; `amount` null leaves 金额 empty.
    void addBills(const QString &bookNumber, const QString &first, qint64 count, int width,
                  const std::optional<Money> &amount);
    void flush();

private:
    void writeBooks();
    void writeBills();

    Connection &m_connection;
    QList<QVariantList> m_books;
    QList<QVariantList> m_bills;
};
