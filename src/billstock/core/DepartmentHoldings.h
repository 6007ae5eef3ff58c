#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The books a department holds now: issued to it, the issue line neither written off nor
// returned, and the book still 领用.
namespace DepartmentHoldings {

// Per department that holds any book, by its code as 职能部门new spells it: one count per type
// code, in the order given. One pass over the holdings, however many departments are asked.
// `typeCodes` must not be empty.
QHash<QString, QList<int>> countsByDepartment(Connection &connection, const QStringList &typeCodes);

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
