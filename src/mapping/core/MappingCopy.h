#pragma once

#include <QList>
#include <QString>

class Connection;
struct AccountMapping;
struct RowStamp;

// Gives other departments the account mapping that one department has for a package.
namespace MappingCopy {

// A department offered as a target, with the package department of one of its
// department mapping rows (any package) for the list text.
struct Target
{
    QString code;
    QString name;
    bool mapped = false; // it has a department mapping row
    QString packageDepartmentCode;
    QString packageDepartmentName;

    // "0203 物业一部【05_一部】", without the bracket when there is no mapping.
    QString itemText() const;
};

// Departments in use other than the source, once per department mapping row.
QList<Target> targets(Connection &connection, const QString &sourceCode);

// Replaces every row of the target for the package by copies of the source
// rows, with the target's code, name and package department. Call inside a transaction, which keeps
// it all or nothing.
void copyTo(Connection &connection, const QString &package, const QList<AccountMapping> &sourceRows,
            const QString &targetCode, const QString &targetName, const RowStamp &stamp);

} // namespace MappingCopy
