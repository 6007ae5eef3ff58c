/*
 * Keeps the results of the three BookDetail reads for one book's window. Each read empties its own
 * list or preview before querying and leaves those of the other two alone, so the bill list,
 * detail list and preview can be read again separately.
 */
#include "BookDetailDocument.h"

#include "session/core/DbConnection.h"

BookDetailDocument::BookDetailDocument() : BookDetailDocument(DBConnection()) {}

Outcome BookDetailDocument::refresh(const QString &book, BookDetail::Filter filter, const QDate &from,
                                    const QDate &to)
{
    m_bills.clear();
    return outcomeOf([&] {
        // The book's type first; without one there is no book to list.
        m_type = BookDetail::typeOf(m_connection, book);
        // Without a type the list stays empty and the outcome is still done(), so a caller
        // recognises an unknown book by type().
        if (m_type)
            m_bills.assign(BookDetail::listedBills(m_connection, book, filter, from, to));
        return Outcome::done();
    });
}

Outcome BookDetailDocument::readDetail(const QString &book, BookDetail::Filter filter, const QDate &from,
                                       const QDate &to)
{
    m_detailBills.clear();
    return outcomeOf([&] {
        m_detailBills.assign(BookDetail::bills(m_connection, book, filter, from, to));
        return Outcome::done();
    });
}

Outcome BookDetailDocument::readPreview(int billId)
{
    m_preview = {};
    return outcomeOf([&] {
        m_preview = BookDetail::preview(m_connection, billId);
        return Outcome::done();
    });
}
