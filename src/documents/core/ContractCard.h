#pragma once

#include "base/Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The contract tables as the contract card reads them.
namespace ContractCard {

struct CodeAndName
{
    QString code;
    QString name;
    QString itemText() const { return code + u' ' + name; }
};

struct Contract
{
    QString number;
    QString name;
    std::optional<QString> typeCode;
    QString category; // 合同类别 of its type: decides the plan shown
    std::optional<QDate> signedOn, effectiveOn, endsOn, suspendedOn;
    QString term;
    QString unit;
    std::optional<QString> state;
    bool qualifiedSupplier = false;
    std::optional<QString> supplierCode;
    QString party, partyBank, partyAccount, signatory, partySignatory;
    std::optional<Money> amount;
    QString mainTerms;
};

struct PlanRow
{
    qint64 id = 0;
    QDate due;
    Money planned;
    std::optional<Money> balance;
    QString account; // of the joined payment or receipt record
    Money settled() const { return planned - balance.value_or(Money()); }
};

struct Milestone
{
    qint64 id = 0;
    QString stage;       // 阶段
    QString requirement; // 要求
    QString deadline;    // 时间节点
    QString progress;    // 完成情况
    QString checker;     // 检查人
    QString checkedOn;   // 检查日期, as stored
};

inline const QString kPaymentContract = QStringLiteral("付款合同");
inline const QString kReceiptContract = QStringLiteral("收款合同");

// Throw DbError.
QList<CodeAndName> types(Connection &connection);
// Current suppliers serving the department.
QList<CodeAndName> suppliersOf(Connection &connection, const QString &departmentCode);
// The contract by its number exactly as typed; a type without a row leaves the category empty.
std::optional<Contract> contractOf(Connection &connection, const QString &number);
// One row per valid payment (receipt) record, an instalment without one once; by date.
QList<PlanRow> planOf(Connection &connection, const QString &number, bool receipts);
QList<Milestone> milestonesOf(Connection &connection, const QString &number);

// "合同总金额：…   应付余额：…", each instalment counted once however many records it has.
QString totalsText(const QList<PlanRow> &rows, bool receipts);
// "#.00": 1234.50, .50, .00; "0.00" for no amount.
QString hashAmount(const std::optional<Money> &amount);
// The end of a term from the effective date; invalid when the term is empty or the unit unknown.
QDate endDate(const QDate &effective, const QString &term, const QString &unit);
bool isOverdue(const PlanRow &row, const QDate &today);

} // namespace ContractCard
