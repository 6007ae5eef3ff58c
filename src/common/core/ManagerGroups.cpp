/*
 * Answers two lookups: which bill manager groups a post may act under for a given task, and which
 * departments a group serves. ofPost turns the task into the name of a flag column, builds its
 * query around that and filters the rows it gets; departments is one plain join keyed by a group's
 * id, such as ofPost returns. Nothing is kept between calls.
 */
#include "ManagerGroups.h"

#include "db/Connection.h"

#include <QSet>

namespace ManagerGroups {

namespace {

QString flagOf(BillTask task)
{
    switch (task) {
    case BillTask::StockIn: return QStringLiteral("入库");
    case BillTask::Issue: return QStringLiteral("领用");
    case BillTask::WriteOff: return QStringLiteral("核销");
    case BillTask::VoucherAudit: break;
    }
    return QStringLiteral("凭证审核");
}

bool needsOpenMembership(BillTask task)
{
    // For the voucher audit the end date is not looked at, so an ended member row still counts
    // there.
    return task != BillTask::VoucherAudit;
}

} // namespace

QList<ManagerGroup> ofPost(Connection &connection, const QString &postCode, BillTask task)
{
    // A column name cannot be bound as a parameter, so the flag is put into the text while the
    // post stays a bound value.
    QString sql = QStringLiteral(
                      "SELECT [票据管理人组].[管理人ID], [票据管理人组].[名称] FROM [票据管理人组] "
                      "INNER JOIN [票据管理人员] ON [票据管理人组].[管理人ID] = [票据管理人员].[管理人ID] "
                      "WHERE [票据管理人员].[岗位] = ? AND [票据管理人员].[%1] = 1")
                      .arg(flagOf(task));
    if (needsOpenMembership(task))
        sql += QStringLiteral(" AND [票据管理人员].[结束日期] IS NULL");
    QList<ManagerGroup> groups;
    if (postCode.isEmpty())
        return groups;
    Recordset rows = connection.query(sql, {postCode});
    QSet<int> seen;
    while (rows.next()) {
        const int id = rows.integer(0);
        // A write-off works under a group, not a member row: two rows of one post name it once.
        if (task == BillTask::WriteOff && seen.contains(id))
            continue;
        // Ids 3, 3, 5 give three entries for a stock-in and two for a write-off.
        seen.insert(id);
        groups.append({id, rows.text(1)});
    }
    return groups;
}

QList<GroupDepartment> departments(Connection &connection, int managerId)
{
    Recordset rows = connection.query(
        QStringLiteral("SELECT [职能部门new].[职能部门编号], [职能部门new].[职能部门名称] FROM [票据管理人管理部门] "
                       "INNER JOIN [职能部门new] ON [票据管理人管理部门].[部门] = [职能部门new].[职能部门编号] "
                       "WHERE [票据管理人管理部门].[管理人ID] = ?"),
        {managerId});
    QList<GroupDepartment> list;
    while (rows.next())
        list.append({rows.text(0), rows.text(1)});
    return list;
}

} // namespace ManagerGroups
