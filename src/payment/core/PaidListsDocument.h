#pragma once

#include "PaidClaimLists.h"
#include "common/core/DepartmentTree.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>

#include <optional>

class Connection;

// What the paid-claim lists window works on, without widgets: the department
// tree, the cash page's claimants, and each page's list with its total.
// Operations throw DbError for the window's presenter; a failed read leaves
// the list it would have replaced as it was.
class PaidListsDocument
{
public:
    explicit PaidListsDocument(Connection &connection);
    // On the program's connection.
    PaidListsDocument();

    void loadDepartments();
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }

    // The post holders of the department chosen on the cash page; emptied first.
    void listClaimants(const QString &departmentCode);
    const QList<PaidClaimLists::Claimant> &claimants() const { return m_claimants; }

    // Refused with "请选择部门！" or "请选择报销人！" when the choice is missing.
    Outcome listCash(const std::optional<QString> &departmentCode, std::optional<int> claimantRow, const QDate &from,
                     const QDate &to);
    Outcome listBank(const std::optional<QString> &departmentCode, const QDate &from, const QDate &to);

    const QList<PaidClaimLists::CashClaim> &cashClaims() const { return m_cash; }
    const QList<PaidClaimLists::BankClaim> &bankClaims() const { return m_bank; }
    // The sums of the amounts the rows show.
    // Summed when listed: a total beyond Money's range refuses the list.
    Money cashTotal() const { return m_cashTotal; }
    Money bankTotal() const { return m_bankTotal; }

private:
    Connection &m_connection;
    QList<DepartmentTree::Row> m_departments;
    QList<PaidClaimLists::Claimant> m_claimants;
    QList<PaidClaimLists::CashClaim> m_cash;
    QList<PaidClaimLists::BankClaim> m_bank;
    Money m_cashTotal;
    Money m_bankTotal;
};
