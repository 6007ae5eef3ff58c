#include "AccountMappingTable.h"

#include "RowStamp.h"
#include "SqlValues.h"
#include "db/Connection.h"

namespace AccountMappingTable {

namespace {

const QString kColumns = QStringLiteral(
    "SELECT [第三方软件名称], [MIS部门代号], [MIS部门名称], [科目代号], [科目名称], [上级科目代号], [第三方科目代号], "
    "[第三方科目名称], [第三方上级科目代号], [备注], [对应部门代号], [对应部门名称] FROM [财务科目第三方软件对照表] ");

AccountMapping read(const Recordset &rs)
{
    return {rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5),
            rs.text(6), rs.text(7), rs.text(8), rs.text(9), rs.text(10), rs.text(11)};
}

QList<AccountMapping> readAll(Recordset rs)
{
    QList<AccountMapping> rows;
    while (rs.next())
        rows.append(read(rs));
    return rows;
}

} // namespace

std::optional<AccountMapping> ofAccount(Connection &connection, const QString &package, const QString &departmentCode,
                                        const QString &accountCode)
{
    Recordset rs = connection.query(kColumns + QStringLiteral("WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [科目代号] = ? "
                                                              "ORDER BY [ID]"),
                                    {package, departmentCode, accountCode});
    if (!rs.next())
        return std::nullopt;
    return read(rs);
}

namespace {

QList<AccountMapping> ofPackageAccountRead(Connection &connection, const QString &package,
                                           const QString &departmentCode, const QString &packageCode,
                                           QLatin1StringView hint)
{
    return readAll(connection.query(
        kColumns + hint
            + QStringLiteral("WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [第三方科目代号] = ? ORDER BY [ID]"),
        {package, departmentCode, packageCode}));
}

} // namespace

QList<AccountMapping> ofPackageAccount(Connection &connection, const QString &package, const QString &departmentCode,
                                       const QString &packageCode)
{
    return ofPackageAccountRead(connection, package, departmentCode, packageCode, {});
}

QList<AccountMapping> ofPackageAccountToChange(Connection &connection, const QString &package,
                                               const QString &departmentCode, const QString &packageCode)
{
    return ofPackageAccountRead(connection, package, departmentCode, packageCode,
                                QLatin1StringView("WITH (UPDLOCK, HOLDLOCK) "));
}

QList<AccountMapping> currentOfDepartment(Connection &connection, const QString &package,
                                          const QString &departmentCode)
{
    return readAll(connection.query(
        kColumns + QStringLiteral("WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [终止日期] IS NULL ORDER BY [ID]"),
        {package, departmentCode}));
}

bool hasMapping(Connection &connection, const QString &package, const QString &departmentCode,
                const QString &packageCode, const QString &accountCode)
{
    return connection.exists(QStringLiteral("SELECT [ID] FROM [财务科目第三方软件对照表] WITH (UPDLOCK, HOLDLOCK) "
                                            "WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [第三方科目代号] = ? "
                                            "AND [科目代号] = ?"),
                             {package, departmentCode, packageCode, accountCode});
}

bool hasPackageAccount(Connection &connection, const QString &package, const QString &departmentCode,
                       const QString &packageCode)
{
    return connection.exists(QStringLiteral("SELECT [ID] FROM [财务科目第三方软件对照表] WHERE [第三方软件名称] = ? "
                                            "AND [MIS部门代号] = ? AND [第三方科目代号] = ?"),
                             {package, departmentCode, packageCode});
}

bool hasAccount(Connection &connection, const QString &package, const QString &departmentCode,
                const QString &accountCode)
{
    return connection.exists(QStringLiteral("SELECT [ID] FROM [财务科目第三方软件对照表] WITH (UPDLOCK, HOLDLOCK) "
                                            "WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [科目代号] = ?"),
                             {package, departmentCode, accountCode});
}

void insert(Connection &connection, const AccountMapping &row, const RowStamp &stamp)
{
    connection.insert(QStringLiteral("财务科目第三方软件对照表"),
                      {{QStringLiteral("第三方软件名称"), textValue(row.package)},
                       {QStringLiteral("科目代号"), textValue(row.accountCode)},
                       {QStringLiteral("科目名称"), textValue(row.accountName)},
                       {QStringLiteral("上级科目代号"), nullIfEmpty(row.accountParent)},
                       {QStringLiteral("MIS部门代号"), textValue(row.departmentCode)},
                       {QStringLiteral("MIS部门名称"), textValue(row.departmentName)},
                       {QStringLiteral("第三方科目代号"), textValue(row.packageCode)},
                       {QStringLiteral("第三方科目名称"), textValue(row.packageName)},
                       {QStringLiteral("第三方上级科目代号"), nullIfEmpty(row.packageParent)},
                       {QStringLiteral("备注"), nullIfEmpty(row.remark)},
                       {QStringLiteral("CzyDH"), stamp.operatorId},
                       {QStringLiteral("updatedate"), stamp.time},
                       {QStringLiteral("对应部门代号"), nullIfEmpty(row.packageDepartmentCode)},
                       {QStringLiteral("对应部门名称"), nullIfEmpty(row.packageDepartmentName)}});
}

int updatePackageAccount(Connection &connection, const QString &package, const QString &departmentCode,
                         const QString &packageCode, const QString &packageName, const QString &packageParent,
                         const RowStamp &stamp)
{
    return connection.execute(
        QStringLiteral("UPDATE [财务科目第三方软件对照表] SET [第三方科目名称] = ?, [第三方上级科目代号] = ?, [CzyDH] = ?, "
                       "[updatedate] = ? WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [第三方科目代号] = ?"),
        {packageName, nullIfEmpty(packageParent), stamp.operatorId, stamp.time, package, departmentCode, packageCode});
}

int removePackageAccount(Connection &connection, const QString &package, const QString &departmentCode,
                         const QString &packageCode)
{
    return connection.execute(QStringLiteral("DELETE FROM [财务科目第三方软件对照表] WHERE [第三方软件名称] = ? "
                                             "AND [MIS部门代号] = ? AND [第三方科目代号] = ?"),
                              {package, departmentCode, packageCode});
}

int removeDepartment(Connection &connection, const QString &package, const QString &departmentCode)
{
    return connection.execute(
        QStringLiteral("DELETE FROM [财务科目第三方软件对照表] WHERE [第三方软件名称] = ? AND [MIS部门代号] = ?"),
        {package, departmentCode});
}

} // namespace AccountMappingTable
