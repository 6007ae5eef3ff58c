#pragma once

#include "BillTypes.h"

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

// The groups in which the post has a member row with the task's flag set; stock-in and issue
// also need the membership open (no 结束日期). One entry per member row, as the database
// returns them. An empty post (the super-user) finds none.
QList<ManagerGroup> 获取管理人ID(Connection &connection, const QString &postCode, BillTask task);

// The departments a group serves, as listed (twice when listed twice); codes without a
// department row are dropped, ended departments are not.
QList<GroupDepartment> departments(Connection &connection, int managerId);

// The bill types of every group in which the post may write off, ended memberships included,
// shortest codes first. A type reached through two member rows comes twice.
QList<BillType> writeOffBillTypes(Connection &connection, const QString &postCode);

} // namespace ManagerGroups
