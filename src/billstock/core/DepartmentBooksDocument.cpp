/*
 * Keeps the last department list and book list read through DepartmentHoldings, each replaced by
 * its own load.
 */
#include "DepartmentBooksDocument.h"

#include "session/core/DbConnection.h"

DepartmentBooksDocument::DepartmentBooksDocument() : DepartmentBooksDocument(DBConnection()) {}

Outcome DepartmentBooksDocument::loadDepartments()
{
    return outcomeOf([&] {
        m_departments = DepartmentHoldings::receivingDepartments(m_connection);
        return Outcome::done();
    });
}

Outcome DepartmentBooksDocument::listBooks(const QString &departmentCode)
{
    // Cleared before the read, so a failure cannot leave another department's books showing.
    m_books.clear();
    return outcomeOf([&] {
        m_books = DepartmentHoldings::booksOf(m_connection, departmentCode);
        return Outcome::done();
    });
}
