#pragma once

#include "common/core/ManagerGroups.h"

#include <QList>
#include <QString>

class Connection;

// Which departments share a receiving department's bill books (票据共用设置).
namespace BookSharing {

// Departments that receive bill books (发票领用 = 1), ended ones included, by code.
QList<GroupDepartment> receivingDepartments(Connection &connection);
// The saved sharing departments of a receiving department that have a department row.
QList<GroupDepartment> sharingOf(Connection &connection, const QString &receiving);
// Replaces the receiving department's rows by these codes.
void replace(Connection &connection, const QString &receiving, const QStringList &sharing);

} // namespace BookSharing
