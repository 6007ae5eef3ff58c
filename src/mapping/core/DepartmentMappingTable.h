#pragma once

#include "CodeAndName.h"

#include <QList>
#include <QString>

#include <optional>

class Connection;
struct RowStamp;

// One row of 财务部门第三方软件对照表: a system department booked to a package
// department, with the package department's ids and bank and cash accounts.
struct DepartmentMapping
{
    QString package;
    QString departmentCode;
    QString departmentName;
    QString packageDepartmentCode;
    QString packageDepartmentName;
    QString itemId;
    QString dealerId;
    QString bankCode;
    QString bankName;
    QString cashCode;
    QString cashName;
};

// A department's current row and who saved it last, as a refusal names them.
struct SavedDepartmentMapping
{
    DepartmentMapping row;
    QString savedBy; // the operator code and name; empty when the row names none
};

namespace DepartmentMappingTable {

// The first row of a system department, ended or not, as the account mapping reads it.
std::optional<DepartmentMapping> first(Connection &connection, const QString &package, const QString &departmentCode);
// The department's current row.
std::optional<DepartmentMapping> current(Connection &connection, const QString &package, const QString &departmentCode);
// The department's current row, read inside the transaction that would add one: on SQL Server the
// rows and the gap they would go in stay locked to its end, as SQLite's write lock holds the whole
// file, so a second desk adding one at once waits and then finds this one.
std::optional<SavedDepartmentMapping> currentLocked(Connection &connection, const QString &package,
                                                    const QString &departmentCode);
// Every row booked to one package department, ended rows included.
QList<DepartmentMapping> ofPackageDepartment(Connection &connection, const QString &package,
                                             const QString &packageDepartmentCode);
// The package departments of the package's current rows, by code and name.
QList<CodeAndName> packageDepartments(Connection &connection, const QString &package);

bool exists(Connection &connection, const QString &package, const QString &departmentCode,
            const QString &packageDepartmentCode);
// The codes are stored as typed; the ids and accounts trimmed, Null when blank.
void insert(Connection &connection, const DepartmentMapping &row, const RowStamp &stamp);
// Writes the package department's name, ids and accounts on every row of it; returns the rows changed.
int updatePackageDepartment(Connection &connection, const DepartmentMapping &row, const RowStamp &stamp);
// Returns the rows deleted.
int remove(Connection &connection, const QString &package, const QString &departmentCode,
           const QString &packageDepartmentCode);

} // namespace DepartmentMappingTable
