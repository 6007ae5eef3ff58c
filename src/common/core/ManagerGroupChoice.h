#pragma once

#include "BillTypes.h"
#include "ManagerGroups.h"
#include "TaxMachines.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// The manager groups in which the login post may do one task, and the group chosen among them
// with its bill types and the tax machines in use at its departments. Reads throw DbError.
class ManagerGroupChoice
{
public:
    void load(Connection &connection, const QString &postCode, BillTask task);
    const QList<ManagerGroup> &groups() const { return m_groups; }

    // False when the index names no group. Nothing changes then, nor when a read fails.
    bool choose(Connection &connection, int index, const QDate &today);
    int managerId() const { return m_managerId; }
    const QList<BillType> &types() const { return m_types; }
    const QList<MachineInUse> &machines() const { return m_machines; }

private:
    QList<ManagerGroup> m_groups;
    int m_managerId = 0;
    QList<BillType> m_types;
    QList<MachineInUse> m_machines;
};
