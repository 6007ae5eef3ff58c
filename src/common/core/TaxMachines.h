#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// Tax-control machines in use. A machine is in use on a day when it was started on or
// before that day and not stopped on or before it: stopped today means out of use today.
struct MachineInUse
{
    QString number;
    QString department;     // 使用单位
    QString departmentName; // empty when the code has no department row

    // How the machine choices show it: the number, a blank and where it is used.
    QString caption() const;
};

namespace TaxMachines {

// The machines in use on the day at the group's departments, with the department name.
QList<MachineInUse> ofGroup(Connection &connection, int managerId, const QDate &day);

// The machine of that number in use on the day with a department set; what a tax book is
// issued to.
std::optional<MachineInUse> inUse(Connection &connection, const QString &number, const QDate &day);

} // namespace TaxMachines
