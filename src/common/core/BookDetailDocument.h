#pragma once

#include "BookDetail.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>

#include <optional>

class Connection;

// What the window of one book's bills works on: the book's type and bills, the bills of its
// detail list, and the preview of one bill. A list read again lets the old one go first, from
// the document and the grid that follows it, so a long book is never held twice; a list that
// cannot be read shows nothing.
class BookDetailDocument
{
public:
    explicit BookDetailDocument(Connection &connection) : m_connection(connection) {}
    // On the program's connection.
    BookDetailDocument();

    // The book's type, then its bills through the filter; without a type the book was not
    // found and lists no bills.
    Outcome refresh(const QString &book, BookDetail::Filter filter, const QDate &from, const QDate &to);
    const std::optional<BookDetail::BookType> &type() const { return m_type; }
    const Rows<BookDetail::ListedBill> &bills() const { return m_bills; }

    // The book's bills through the filter for the detail list, the type not read.
    Outcome readDetail(const QString &book, BookDetail::Filter filter, const QDate &from, const QDate &to);
    const Rows<BookDetail::Bill> &detailBills() const { return m_detailBills; }

    // The bill as issued; empty after a failure.
    Outcome readPreview(int billId);
    const BookDetail::Preview &preview() const { return m_preview; }

private:
    Connection &m_connection;
    std::optional<BookDetail::BookType> m_type;
    Rows<BookDetail::ListedBill> m_bills;
    Rows<BookDetail::Bill> m_detailBills;
    BookDetail::Preview m_preview;
};
