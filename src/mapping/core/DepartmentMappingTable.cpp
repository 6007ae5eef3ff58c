#include "DepartmentMappingTable.h"

#include "RowStamp.h"
#include "SqlValues.h"
#include "db/Connection.h"

namespace DepartmentMappingTable {

namespace {

const QString kColumnList = QStringLiteral(
    "[第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], [对应部门名称], [itemid], [dealerid], "
    "[银行科目代号], [银行科目名称], [现金科目代号], [现金科目名称]");
const QString kColumns = QStringLiteral("SELECT ") + kColumnList + QStringLiteral(" FROM [财务部门第三方软件对照表] ");

DepartmentMapping read(const Recordset &rs)
{
    return {rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5),
            rs.text(6), rs.text(7), rs.text(8), rs.text(9), rs.text(10)};
}

std::optional<DepartmentMapping> firstOf(Recordset rs)
{
    if (!rs.next())
        return std::nullopt;
    return read(rs);
}

QVariant trimmedOrNull(const QString &text)
{
    return nullIfEmpty(text.trimmed());
}

} // namespace

std::optional<DepartmentMapping> first(Connection &connection, const QString &package, const QString &departmentCode)
{
    return firstOf(connection.query(kColumns + QStringLiteral("/* informs */ WHERE [第三方软件名称] = ? AND [MIS部门代号] = ?"),
                                    {package, departmentCode}));
}

std::optional<DepartmentMapping> current(Connection &connection, const QString &package, const QString &departmentCode)
{
    return firstOf(connection.query(
        kColumns + QStringLiteral("WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [终止日期] IS NULL"),
        {package, departmentCode}));
}

std::optional<SavedDepartmentMapping> currentLocked(Connection &connection, const QString &package,
                                                    const QString &departmentCode)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT ") + kColumnList
            + QStringLiteral(", [CzyDH], [员工档案].[姓名] FROM [财务部门第三方软件对照表] WITH (UPDLOCK, HOLDLOCK) "
                             "LEFT JOIN [员工档案] /* informs */ ON [员工档案].[工号] = [CzyDH] "
                             "WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [终止日期] IS NULL"),
        {package, departmentCode});
    if (!rs.next())
        return std::nullopt;
    return SavedDepartmentMapping{read(rs), (rs.text(11) + u' ' + rs.text(12)).trimmed()};
}

QList<DepartmentMapping> ofPackageDepartment(Connection &connection, const QString &package,
                                             const QString &packageDepartmentCode)
{
    QList<DepartmentMapping> rows;
    // Held: a change is decided on what these rows hold.
    Recordset rs = connection.query(
        kColumns + QStringLiteral("WITH (UPDLOCK, HOLDLOCK) WHERE [第三方软件名称] = ? AND [对应部门代号] = ?"),
        {package, packageDepartmentCode});
    while (rs.next())
        rows.append(read(rs));
    return rows;
}

QList<CodeAndName> packageDepartments(Connection &connection, const QString &package)
{
    QList<CodeAndName> list;
    Recordset rs = connection.query(
        QStringLiteral("SELECT DISTINCT [对应部门代号], [对应部门名称] FROM [财务部门第三方软件对照表] "
                       "WHERE [终止日期] IS NULL AND [第三方软件名称] = ? ORDER BY [对应部门代号], [对应部门名称]"),
        {package});
    while (rs.next())
        list.append({rs.text(0), rs.text(1)});
    return list;
}

bool exists(Connection &connection, const QString &package, const QString &departmentCode,
            const QString &packageDepartmentCode)
{
    // Holds the gap where the row would go, so another desk cannot add it meanwhile.
    return connection.exists(QStringLiteral("SELECT [第三方软件名称] FROM [财务部门第三方软件对照表] WITH (UPDLOCK, HOLDLOCK) "
                                            "WHERE [第三方软件名称] = ? AND [MIS部门代号] = ? AND [对应部门代号] = ?"),
                             {package, departmentCode, packageDepartmentCode});
}

void insert(Connection &connection, const DepartmentMapping &row, const RowStamp &stamp)
{
    connection.insert(QStringLiteral("财务部门第三方软件对照表"),
                      {{QStringLiteral("第三方软件名称"), textValue(row.package)},
                       {QStringLiteral("MIS部门代号"), textValue(row.departmentCode)},
                       {QStringLiteral("MIS部门名称"), textValue(row.departmentName)},
                       {QStringLiteral("对应部门代号"), textValue(row.packageDepartmentCode)},
                       {QStringLiteral("对应部门名称"), textValue(row.packageDepartmentName)},
                       {QStringLiteral("itemid"), trimmedOrNull(row.itemId)},
                       {QStringLiteral("dealerid"), trimmedOrNull(row.dealerId)},
                       {QStringLiteral("银行科目代号"), trimmedOrNull(row.bankCode)},
                       {QStringLiteral("银行科目名称"), trimmedOrNull(row.bankName)},
                       {QStringLiteral("现金科目代号"), trimmedOrNull(row.cashCode)},
                       {QStringLiteral("现金科目名称"), trimmedOrNull(row.cashName)},
                       {QStringLiteral("CzyDH"), stamp.operatorId},
                       {QStringLiteral("updatedate"), stamp.time}});
}

int updatePackageDepartment(Connection &connection, const DepartmentMapping &row, const RowStamp &stamp)
{
    return connection.execute(
        QStringLiteral("UPDATE [财务部门第三方软件对照表] SET [对应部门名称] = ?, [银行科目代号] = ?, [银行科目名称] = ?, "
                       "[现金科目代号] = ?, [现金科目名称] = ?, [itemid] = ?, [dealerid] = ?, [CzyDH] = ?, [updatedate] = ? "
                       "WHERE [第三方软件名称] = ? AND [对应部门代号] = ?"),
        {textValue(row.packageDepartmentName), trimmedOrNull(row.bankCode), trimmedOrNull(row.bankName),
         trimmedOrNull(row.cashCode), trimmedOrNull(row.cashName), trimmedOrNull(row.itemId),
         trimmedOrNull(row.dealerId), stamp.operatorId, stamp.time, row.package, row.packageDepartmentCode});
}

int remove(Connection &connection, const QString &package, const QString &departmentCode,
           const QString &packageDepartmentCode)
{
    return connection.execute(QStringLiteral("DELETE FROM [财务部门第三方软件对照表] WHERE [第三方软件名称] = ? "
                                             "AND [MIS部门代号] = ? AND [对应部门代号] = ?"),
                              {package, departmentCode, packageDepartmentCode});
}

} // namespace DepartmentMappingTable
