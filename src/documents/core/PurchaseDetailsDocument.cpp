/*
 * Leads from a claim's tag to the lines it paid and on to one line's payment plan: the tag is set,
 * the lines are listed, one is chosen and its plan is read. Listing again drops the choice, so a
 * line must be chosen anew before another plan is read.
 */
#include "PurchaseDetailsDocument.h"

#include "NumericText.h"
#include "session/core/DbConnection.h"

PurchaseDetailsDocument::PurchaseDetailsDocument(Connection &connection)
    : m_connection(connection)
{
}

PurchaseDetailsDocument::PurchaseDetailsDocument() : PurchaseDetailsDocument(DBConnection()) {}

void PurchaseDetailsDocument::setClaimTag(const QString &claimId)
{
    m_claimTag = claimId;
    m_failed = false;
}

Outcome PurchaseDetailsDocument::listLines()
{
    clearLines();
    // Dividing whole units by the scale drops any fraction, leaving a whole id.
    const qint64 claimId = leadingNumber(m_claimTag).units() / Money::kScale;
    const Outcome outcome = outcomeOf([&] {
        m_lines = PurchasePayments::paidLinesOf(m_connection, claimId);
        return Outcome::done();
    });
    m_failed = !outcome.isDone();
    return outcome;
}

void PurchaseDetailsDocument::clearLines()
{
    m_lines.clear();
    m_chosen = -1;
}

bool PurchaseDetailsDocument::chooseLine(int index)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    m_chosen = index;
    return true;
}

Outcome PurchaseDetailsDocument::readPlan()
{
    if (!lineChosen())
        return Outcome::done();
    return outcomeOf([&] {
        const QList<PurchasePayments::PlanRow> rows = PurchasePayments::planOf(m_connection, m_lines.at(m_chosen).lineId);
        // The total skips repeated rows of an instalment, so every row's balance is tried here.
        for (const PurchasePayments::PlanRow &r : rows)
            r.balance(); // a balance out of range refuses here, before anything is shown
        // The total is worked out before the rows are replaced, so a refusal leaves the earlier
        // plan and balance together.
        m_planBalance = PurchasePayments::balanceTotal(rows);
        m_plan = rows;
        return Outcome::done();
    });
}
