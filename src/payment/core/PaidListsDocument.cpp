#include "PaidListsDocument.h"
#include "session/core/DbConnection.h"

namespace {

Outcome refusal(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information);
}

template<typename Claim>
Money sumOfLineSums(const QList<Claim> &claims)
{
    Money total;
    for (const Claim &claim : claims)
        total += claim.lineSum.value_or(Money());
    return total;
}

} // namespace

PaidListsDocument::PaidListsDocument(Connection &connection)
    : m_connection(connection)
{
}

PaidListsDocument::PaidListsDocument() : PaidListsDocument(DBConnection()) {}

void PaidListsDocument::loadDepartments()
{
    m_departments = DepartmentTree::readCurrent(m_connection, DepartmentTree::Order::ByDisplayPosition);
}

void PaidListsDocument::listClaimants(const QString &departmentCode)
{
    m_claimants.clear();
    m_claimants = PaidClaimLists::claimants(m_connection, departmentCode);
}

Outcome PaidListsDocument::listCash(const std::optional<QString> &departmentCode, std::optional<int> claimantRow,
                                    const QDate &from, const QDate &to)
{
    if (!departmentCode)
        return refusal(QStringLiteral("请选择部门！"));
    if (!claimantRow || *claimantRow < 0 || *claimantRow >= m_claimants.size())
        return refusal(QStringLiteral("请选择报销人！"));
    QList<PaidClaimLists::CashClaim> cash =
        PaidClaimLists::cashClaims(m_connection, {*departmentCode, m_claimants[*claimantRow].name, from, to});
    m_cashTotal = sumOfLineSums(cash);
    m_cash = std::move(cash);
    return Outcome::done();
}

Outcome PaidListsDocument::listBank(const std::optional<QString> &departmentCode, const QDate &from, const QDate &to)
{
    if (!departmentCode)
        return refusal(QStringLiteral("请选择部门！"));
    QList<PaidClaimLists::BankClaim> bank = PaidClaimLists::bankClaims(m_connection, {*departmentCode, QString(), from, to});
    m_bankTotal = sumOfLineSums(bank);
    m_bank = std::move(bank);
    return Outcome::done();
}
