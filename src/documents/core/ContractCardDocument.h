#pragma once

#include "ContractCard.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QString>

#include <optional>

class Connection;

// What the contract card shows, without its widgets: the type and supplier lists,
// the contract read by its number, its plan with totals, and its milestones.
class ContractCardDocument
{
public:
    explicit ContractCardDocument(Connection &connection);
    // On the program's connection.
    ContractCardDocument();

    // The department whose suppliers are listed.
    void setDepartment(const QString &code) { m_department = code; }
    // False for a number that just failed: the box that said so hands the activation
    // back, which would ask again without end. Anything else is loaded anew.
    bool shouldLoad(const QString &number) const;

    // The types and the department's current suppliers; a failure is held against
    // the number the card was opened on.
    Outcome loadLists(const QString &number);
    const QList<ContractCard::CodeAndName> &types() const { return m_types; }
    const QList<ContractCard::CodeAndName> &suppliers() const { return m_suppliers; }

    // The contract with its plan and milestones; refused when there is none by that number.
    Outcome loadContract(const QString &number);
    const ContractCard::Contract &contract() const { return m_contract; }
    // Payment and receipt contracts have a plan; others leave it as it was.
    bool hasPlan() const { return m_hasPlan; }
    bool receipts() const { return m_contract.category == ContractCard::kReceiptContract; }
    const QList<ContractCard::PlanRow> &plan() const { return m_plan; }
    const QString &planTotals() const { return m_planTotals; }
    const QList<ContractCard::Milestone> &milestones() const { return m_milestones; }

private:
    Outcome rememberFailure(const QString &number, Outcome outcome);

    Connection &m_connection;
    QString m_department;
    std::optional<QString> m_failedNumber;
    QList<ContractCard::CodeAndName> m_types;
    QList<ContractCard::CodeAndName> m_suppliers;
    ContractCard::Contract m_contract;
    bool m_hasPlan = false;
    QList<ContractCard::PlanRow> m_plan;
    QString m_planTotals;
    QList<ContractCard::Milestone> m_milestones;
};
