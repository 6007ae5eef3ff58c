#pragma once

#include "DepartmentHoldings.h"
#include "session/core/Outcome.h"

#include <QList>

class Connection;

// What the window of a department's present books works on: the departments to choose
// from and the chosen one's books.
class DepartmentBooksDocument
{
public:
    explicit DepartmentBooksDocument(Connection &connection) : m_connection(connection) {}
    // On the program's connection.
    DepartmentBooksDocument();

    Outcome loadDepartments();
    const QList<DepartmentHoldings::Department> &departments() const { return m_departments; }

    // The department's books; none after a failure.
    Outcome listBooks(const QString &departmentCode);
    const QList<DepartmentHoldings::HeldBook> &books() const { return m_books; }

private:
    Connection &m_connection;
    QList<DepartmentHoldings::Department> m_departments;
    QList<DepartmentHoldings::HeldBook> m_books;
};
