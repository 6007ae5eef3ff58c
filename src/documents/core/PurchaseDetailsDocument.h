#pragma once

#include "PurchasePayments.h"
#include "session/core/Outcome.h"

#include <QList>
#include <QString>

class Connection;

// What the purchase-order details window works on, without its widgets: the claim,
// the order lines it paid, the line chosen and that line's payment plan.
class PurchaseDetailsDocument
{
public:
    explicit PurchaseDetailsDocument(Connection &connection);
    // On the program's connection.
    PurchaseDetailsDocument();

    // The claim as its opener tags it: the id the text starts with.
    void setClaimTag(const QString &claimId);
    // Lists once per tag: a failure is not read again until the tag is set anew.
    bool canList() const { return !m_claimTag.isEmpty() && !m_failed; }
    Outcome listLines();
    const QList<PurchasePayments::PaidLine> &lines() const { return m_lines; }
    void clearLines();

    // The line at `index` of lines(); false when there is none.
    bool chooseLine(int index);
    bool lineChosen() const { return m_chosen >= 0; }
    // Reads the chosen line's plan; every amount is worked out with the read, so one
    // beyond Money's range refuses the plan whole.
    Outcome readPlan();
    const QList<PurchasePayments::PlanRow> &plan() const { return m_plan; }
    Money planBalance() const { return m_planBalance; }

private:
    Connection &m_connection;
    QString m_claimTag;
    bool m_failed = false;
    QList<PurchasePayments::PaidLine> m_lines;
    int m_chosen = -1;
    QList<PurchasePayments::PlanRow> m_plan;
    Money m_planBalance;
};
