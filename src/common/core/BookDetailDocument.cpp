#include "BookDetailDocument.h"

#include "session/core/DbConnection.h"

BookDetailDocument::BookDetailDocument() : BookDetailDocument(DBConnection()) {}

Outcome BookDetailDocument::refresh(const QString &book, BookDetail::Filter filter, const QDate &from,
                                    const QDate &to)
{
    return outcomeOf([&] {
        std::optional<BookDetail::BookType> type = BookDetail::typeOf(m_connection, book);
        QList<BookDetail::Bill> bills;
        if (type)
            bills = BookDetail::bills(m_connection, book, filter, from, to);
        m_type = std::move(type);
        m_bills = std::move(bills);
        return Outcome::done();
    });
}

Outcome BookDetailDocument::readDetail(const QString &book, BookDetail::Filter filter, const QDate &from,
                                       const QDate &to)
{
    return outcomeOf([&] {
        m_detailBills = BookDetail::bills(m_connection, book, filter, from, to);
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
