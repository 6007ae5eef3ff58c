/*
 * Finds the tax-control machines in use on a given day, either all those at a group's departments
 * or one by its number. Both queries join the same select text with the same in-use condition, so
 * they agree on what in use means, and both hand back MachineInUse values.
 */
#include "TaxMachines.h"

#include "db/Connection.h"

QString MachineInUse::caption() const
{
    return number + u' ' + (departmentName.isEmpty() ? QStringLiteral("无使用单位") : departmentName);
}

namespace TaxMachines {

namespace {

// Takes the day twice. Started on 1 March and stopped on 10 March, a machine is in use from the
// 1st to the 9th.
const QString kInUse = QStringLiteral(
    "[票据税控机].[启用日期] IS NOT NULL AND [票据税控机].[启用日期] <= ? "
    "AND ([票据税控机].[终止日期] IS NULL OR [票据税控机].[终止日期] > ?)");

// A machine whose department row is missing keeps its place, without a department name.
const QString kSelect = QStringLiteral(
    "SELECT [票据税控机].[税控机编号], [票据税控机].[使用单位], [职能部门new].[职能部门名称] "
    "FROM [票据税控机] LEFT JOIN [职能部门new] ON [票据税控机].[使用单位] = [职能部门new].[职能部门编号] ");

} // namespace

QList<MachineInUse> ofGroup(Connection &connection, int managerId, const QDate &day)
{
    Recordset rows = connection.query(
        (kSelect + QStringLiteral("WHERE %1 AND [票据税控机].[使用单位] IN "
                                  "(SELECT [部门] FROM [票据管理人管理部门] WHERE [管理人ID] = ?)"))
            .arg(kInUse),
        {day, day, managerId});
    QList<MachineInUse> machines;
    while (rows.next())
        machines.append({rows.text(0), rows.text(1), rows.text(2)});
    return machines;
}

std::optional<MachineInUse> inUse(Connection &connection, const QString &number, const QDate &day)
{
    // The number's mark stands before the condition here, so it is bound ahead of the two days.
    Recordset rows = connection.query(
        (kSelect + QStringLiteral("WHERE [票据税控机].[税控机编号] = ? AND %1 "
                                  "AND [票据税控机].[使用单位] IS NOT NULL AND [票据税控机].[使用单位] <> ''"))
            .arg(kInUse),
        {number, day, day});
    if (!rows.next())
        return std::nullopt;
    return MachineInUse{rows.text(0), rows.text(1), rows.text(2)};
}

} // namespace TaxMachines
