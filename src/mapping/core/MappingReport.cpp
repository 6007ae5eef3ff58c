#include "MappingReport.h"

#include "db/Connection.h"

namespace MappingReport {

QList<Row> rows(Connection &connection, const QString &package, const QString &departmentCode)
{
    Recordset rs = connection.query(
        QStringLiteral("SELECT [财务科目].[科目代号], [财务科目].[科目名称], [对照].[MIS部门名称], [对照].[第三方科目代号], "
                       "[对照].[第三方科目名称] FROM [财务科目] LEFT JOIN (SELECT [科目代号], [MIS部门名称], "
                       "[第三方科目代号], [第三方科目名称] FROM [财务科目第三方软件对照表] "
                       "WHERE [MIS部门代号] = ? AND [第三方软件名称] = ?) [对照] "
                       "ON [财务科目].[科目代号] = [对照].[科目代号] WHERE [财务科目].[终止] = 0 "
                       "ORDER BY [财务科目].[科目代号], LEN([财务科目].[科目代号])"),
        {departmentCode, package});
    QList<Row> list;
    while (rs.next())
        list.append({rs.text(0), rs.text(1), !rs.value(3).isNull(), rs.text(2), rs.text(3), rs.text(4)});
    return list;
}

} // namespace MappingReport
