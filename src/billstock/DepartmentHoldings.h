#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// The books a department holds now: issued to it, the issue line neither written off nor
// returned, and the book still 领用.
namespace DepartmentHoldings {

// One count per type code, in the order given; nothing when the department holds no book at
// all. `typeCodes` must not be empty.
std::optional<QList<int>> countsOf(Connection &connection, const QString &department, const QStringList &typeCodes);

struct Department
{
    QString code;
    QString name;
};

// The departments that receive bill books (发票领用 = 1), by code, whatever their dates.
QList<Department> receivingDepartments(Connection &connection);

struct HeldBook
{
    QString typeName;
    QString number;
    QDate stockDate;
    QDate issueDate;
    QString start;
    QString end;
    int copies = 0;
};

// The department's books of a type of 票据类型, by type code, then book number.
QList<HeldBook> booksOf(Connection &connection, const QString &department);

} // namespace DepartmentHoldings
