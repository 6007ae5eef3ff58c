/*
 * Holds what the contract card shows and turns failures to load it into an Outcome. Both loads run
 * their queries inside read(), then pass the result through rememberFailure(), whose record
 * shouldLoad() consults before the next attempt. setDepartment() has to come before loadLists(),
 * as the supplier query uses the department.
 */
#include "ContractCardDocument.h"
#include "session/core/DbConnection.h"

namespace {

// The card says an amount out of range in its own box, titled with the program's name.
template<typename Read>
Outcome read(Read work)
{
    // MoneyOverflow is caught inside, before outcomeOf() can see it, so that it gets this message
    // and icon.
    return outcomeOf([&] {
        try {
            work();
            return Outcome::done();
        } catch (const MoneyOverflow &) {
            return Outcome::refused(MoneyOverflow::message(), Dialogs::Icon::Information);
        }
    });
}

} // namespace

ContractCardDocument::ContractCardDocument(Connection &connection)
    : m_connection(connection)
{
}

ContractCardDocument::ContractCardDocument() : ContractCardDocument(DBConnection()) {}

bool ContractCardDocument::shouldLoad(const QString &number) const
{
    return m_failedNumber != number;
}

Outcome ContractCardDocument::rememberFailure(const QString &number, Outcome outcome)
{
    // Only the latest outcome counts: a success, or the failure of another number, lets the former
    // number be tried again.
    m_failedNumber.reset();
    if (!outcome.isDone())
        m_failedNumber = number;
    return outcome;
}

Outcome ContractCardDocument::loadLists(const QString &number)
{
    const Outcome outcome = read([&] {
        m_types = ContractCard::types(m_connection);
        m_suppliers = ContractCard::suppliersOf(m_connection, m_department);
    });
    return rememberFailure(number, outcome);
}

Outcome ContractCardDocument::loadContract(const QString &number)
{
    std::optional<ContractCard::Contract> contract;
    const Outcome outcome = read([&] {
        contract = ContractCard::contractOf(m_connection, number);
        if (!contract)
            return;
        const bool receipts = contract->category == ContractCard::kReceiptContract;
        const bool hasPlan = receipts || contract->category == ContractCard::kPaymentContract;
        QList<ContractCard::PlanRow> plan;
        QString totals;
        if (hasPlan) {
            plan = ContractCard::planOf(m_connection, number, receipts);
            for (const ContractCard::PlanRow &r : std::as_const(plan))
                r.settled(); // an amount out of range refuses here, before anything is shown
            totals = ContractCard::totalsText(plan, receipts);
        }
        // The last query: the members are set only once all of them have succeeded, so a failure
        // leaves the former contract, plan and milestones together.
        m_milestones = ContractCard::milestonesOf(m_connection, number);
        m_contract = *contract;
        m_hasPlan = hasPlan;
        m_plan = plan;
        m_planTotals = totals;
    });
    // For an unknown number the lambda just returns and the outcome is done; here that becomes a
    // refusal.
    if (outcome.isDone() && !contract)
        return rememberFailure(number, Outcome::refused(QStringLiteral("未找到") + number + QStringLiteral("编号的合同信息")));
    return rememberFailure(number, outcome);
}
