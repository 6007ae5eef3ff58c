#pragma once

#include "base/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The purchase-order lines a claim paid, and the payment plan of an order line.
namespace PurchasePayments {

// One payment record of the claim with its order line.
struct PaidLine
{
    qint64 lineId = 0; // KC采购单清单.ID
    QString orderNumber;
    QString itemCode;
    QString itemName;
    QString unit;
    std::optional<Money> price;
    std::optional<Money> quantity;
    std::optional<Money> amount; // of the order line
    std::optional<Money> planned;
    std::optional<Money> paid;
    QDate paidOn;
    QString invoiceNumber;
    QString supplier;
};

// One instalment of a line's plan, once per payment of it.
struct PlanRow
{
    qint64 instalmentId = 0;
    QString planDate;
    std::optional<Money> planned;
    std::optional<Money> paidSoFar; // 已付金额
    QString paymentDate;
    std::optional<Money> payment;
    QString claimNumber;
    QString outcome; // 处理结果
    Money balance() const { return planned.value_or(Money()) - paidSoFar.value_or(Money()); }
    // Columns 1 to 6 of the plan grid.
    QStringList cells() const;
};

// An amount as the lists show it: two decimals, empty for none.
QString amountText(const std::optional<Money> &amount);

// Throw DbError.
QList<PaidLine> paidLinesOf(Connection &connection, qint64 claimId);
QList<PlanRow> planOf(Connection &connection, qint64 orderLineId);

// The balance of every instalment once, however many payments it has and wherever they stand.
Money balanceTotal(const QList<PlanRow> &rows);

} // namespace PurchasePayments
