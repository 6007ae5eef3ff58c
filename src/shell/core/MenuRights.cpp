/*
 * Joins the groups a post is authorised for to their form rights and returns one Grant per row, so
 * a form held through two groups can appear twice.
 */
#include "MenuRights.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "session/core/DbConnection.h"

namespace MenuRights {

QList<Grant> ofPost(Connection &db, const QString &postCode)
{
    Recordset rs = db.query(
        QStringLiteral("SELECT DISTINCT [岗位权限设置].[ID], [岗位权限设置].[组代号], [岗位权限设置].[岗位代号], "
                       "[岗位权限设置].[授权], [GroupPrivilege].[FormName], [GroupPrivilege].[Popedom] "
                       "FROM [岗位权限设置] INNER JOIN [GroupPrivilege] "
                       "ON [岗位权限设置].[组代号] = [GroupPrivilege].[GroupID] "
                       "WHERE [岗位权限设置].[授权] = 1 AND [岗位权限设置].[岗位代号] = ? "
                       "ORDER BY [GroupPrivilege].[Popedom]"),
        {postCode});
    QList<Grant> grants;
    // Columns count from zero: 4 is FormName, 5 is Popedom. Rows keep the query's order, zeros
    // before ones.
    while (rs.next())
        grants.append({rs.text(4), rs.truth(5)});
    return grants;
}

QList<Grant> ofPost(const QString &postCode)
{
    return ofPost(DBConnection(), postCode);
}

} // namespace MenuRights
