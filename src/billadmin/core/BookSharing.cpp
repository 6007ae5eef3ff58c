#include "BookSharing.h"

#include "db/Connection.h"

namespace BookSharing {

namespace {

QList<GroupDepartment> read(Recordset r)
{
    QList<GroupDepartment> list;
    while (r.next())
        list.append({r.text(0).trimmed(), r.text(1)});
    return list;
}

} // namespace

QList<GroupDepartment> receivingDepartments(Connection &connection)
{
    return read(connection.query(QStringLiteral("SELECT [职能部门编号], [职能部门名称] FROM [职能部门new] "
                                                "WHERE [发票领用] = 1 ORDER BY [职能部门编号]")));
}

QList<GroupDepartment> sharingOf(Connection &connection, const QString &receiving)
{
    return read(connection.query(
        QStringLiteral("SELECT [票据共用设置].[共用部门编号], [职能部门new].[职能部门名称] FROM [票据共用设置] "
                       "INNER JOIN [职能部门new] ON [票据共用设置].[共用部门编号] = [职能部门new].[职能部门编号] "
                       "WHERE [票据共用设置].[领用部门编号] = ?"),
        {receiving}));
}

void replace(Connection &connection, const QString &receiving, const QStringList &sharing)
{
    connection.execute(QStringLiteral("DELETE FROM [票据共用设置] WHERE [领用部门编号] = ?"), {receiving});
    QList<QVariantList> rows;
    rows.reserve(sharing.size());
    for (const QString &code : sharing)
        rows << QVariantList{receiving, code};
    connection.insertRows(QStringLiteral("票据共用设置"), {QStringLiteral("领用部门编号"), QStringLiteral("共用部门编号")},
                          rows);
}

} // namespace BookSharing
