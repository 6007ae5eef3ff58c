#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// The bill manager groups: who may stock in, issue and write off which books.
enum class BillTask { StockIn, Issue, WriteOff, VoucherAudit };

struct ManagerGroup
{
    int managerId = 0;
    QString name;
};

struct GroupDepartment
{
    QString code;
    QString name;
};

namespace ManagerGroups {

// The groups in which the post has an open member row (no 结束日期) with the task's flag set,
// as the database returns them: one entry per member row, but each group once for the
// write-off. An empty post (the super-user) finds none.
QList<ManagerGroup> ofPost(Connection &connection, const QString &postCode, BillTask task); // 获取管理人ID

// The departments a group serves, as listed (twice when listed twice); codes without a
// department row are dropped, ended departments are not.
QList<GroupDepartment> departments(Connection &connection, int managerId);

} // namespace ManagerGroups
