#pragma once

#include <QList>
#include <QString>

#include <optional>

class Connection;
struct RowStamp;

// One row of 财务科目第三方软件对照表: a system account posted to a package
// account, for one package and one system department. Empty optional texts
// (parents, remark, package department) are stored as Null.
struct AccountMapping
{
    QString package;
    QString departmentCode;
    QString departmentName;
    QString accountCode;
    QString accountName;
    QString accountParent;
    QString packageCode;
    QString packageName;
    QString packageParent;
    QString remark;
    QString packageDepartmentCode;
    QString packageDepartmentName;
};

namespace AccountMappingTable {

// The mapping of one system account, ended or not; nothing when it has none.
std::optional<AccountMapping> ofAccount(Connection &connection, const QString &package, const QString &departmentCode,
                                        const QString &accountCode);
// Every row of one package account, ended or not: one per system account mapped to it.
QList<AccountMapping> ofPackageAccount(Connection &connection, const QString &package, const QString &departmentCode,
                                       const QString &packageCode);
// The same, held to the end of the transaction: a rename is decided on what they hold.
QList<AccountMapping> ofPackageAccountToChange(Connection &connection, const QString &package,
                                               const QString &departmentCode, const QString &packageCode);
// The current rows of a department, as the copy takes them.
QList<AccountMapping> currentOfDepartment(Connection &connection, const QString &package,
                                          const QString &departmentCode);

// Duplicate checks, ended rows included. They hold what they read (and the gap where a row
// would go) to the end of the transaction, so another desk cannot add the row meanwhile.
bool hasMapping(Connection &connection, const QString &package, const QString &departmentCode,
                const QString &packageCode, const QString &accountCode);
bool hasPackageAccount(Connection &connection, const QString &package, const QString &departmentCode,
                       const QString &packageCode);
bool hasAccount(Connection &connection, const QString &package, const QString &departmentCode,
                const QString &accountCode);

void insert(Connection &connection, const AccountMapping &row, const RowStamp &stamp);
// Renames and re-parents every row of a package account; returns the rows changed.
int updatePackageAccount(Connection &connection, const QString &package, const QString &departmentCode,
                         const QString &packageCode, const QString &packageName, const QString &packageParent,
                         const RowStamp &stamp);
// Returns the rows deleted.
int removePackageAccount(Connection &connection, const QString &package, const QString &departmentCode,
                         const QString &packageCode);
int removeDepartment(Connection &connection, const QString &package, const QString &departmentCode);

} // namespace AccountMappingTable
