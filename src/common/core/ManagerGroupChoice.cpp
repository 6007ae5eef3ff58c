/*
 * Lists the manager groups open to a post and holds the chosen one's types and machines.
 */
#include "ManagerGroupChoice.h"

void ManagerGroupChoice::load(Connection &connection, const QString &postCode, BillTask task)
{
    m_groups = ManagerGroups::ofPost(connection, postCode, task);
}

bool ManagerGroupChoice::choose(Connection &connection, int index, const QDate &today)
{
    if (index < 0 || index >= m_groups.size())
        return false;
    const int managerId = m_groups[index].managerId;
    // Both reads go into locals first; if the second throws, the members still describe the former
    // group.
    QList<BillType> types = BillTypes::ofGroup(connection, managerId);
    QList<MachineInUse> machines = TaxMachines::ofGroup(connection, managerId, today);
    m_managerId = managerId;
    m_types = std::move(types);
    m_machines = std::move(machines);
    return true;
}
