#include "MappingCopy.h"

#include "AccountMappingTable.h"
#include "DepartmentMappingTable.h"
#include "db/Connection.h"

namespace MappingCopy {

QString Target::itemText() const
{
    QString text = code + u' ' + name;
    if (mapped)
        text += QStringLiteral("【%1_%2】").arg(packageDepartmentCode, packageDepartmentName);
    return text;
}

QList<Target> targets(Connection &connection, const QString &sourceCode)
{
    QList<Target> list;
    Recordset rs = connection.query(
        QStringLiteral("SELECT [职能部门new].[职能部门编号], [职能部门new].[职能部门名称], "
                       "[财务部门第三方软件对照表].[对应部门代号], [财务部门第三方软件对照表].[对应部门名称] "
                       "FROM [职能部门new] LEFT JOIN [财务部门第三方软件对照表] "
                       "ON [职能部门new].[职能部门编号] = [财务部门第三方软件对照表].[MIS部门代号] "
                       "WHERE [职能部门new].[终止日期] IS NULL AND [职能部门new].[职能部门编号] <> ? "
                       "ORDER BY [职能部门new].[职能部门编号], LEN([职能部门new].[职能部门编号])"),
        {sourceCode});
    while (rs.next())
        list.append({rs.text(0), rs.text(1), !rs.value(2).isNull(), rs.text(2), rs.text(3)});
    return list;
}

void copyTo(Connection &connection, const QString &package, const QList<AccountMapping> &sourceRows,
            const QString &targetCode, const QString &targetName, const RowStamp &stamp)
{
    const auto mapping = DepartmentMappingTable::first(connection, package, targetCode);
    AccountMappingTable::removeDepartment(connection, package, targetCode);
    for (AccountMapping row : sourceRows) {
        row.package = package;
        row.departmentCode = targetCode;
        row.departmentName = targetName;
        row.packageDepartmentCode = mapping ? mapping->packageDepartmentCode : QString();
        row.packageDepartmentName = mapping ? mapping->packageDepartmentName : QString();
        AccountMappingTable::insert(connection, row, stamp);
    }
}

} // namespace MappingCopy
