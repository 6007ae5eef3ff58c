#pragma once

#include "base/Money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The paid claims of one department: one claimant's cash claims, or all its
// online-bank claims. A claim is paid when it is approved, not void and its
// payment was confirmed.
namespace PaidClaimLists {

struct Request
{
    QString departmentCode;
    QString claimant; // the cash list only
    QDate from;       // claim dates, both ends included
    QDate to;
};

struct CashClaim
{
    int id = 0;
    QString voucherNumber;
    std::optional<Money> lineSum; // none for a claim without lines
    QString preparedBy;
    QDate claimDate;
    QString firstSummary;         // of the line with the smallest ID
    QDate paidDate;
    QString claimant;
    QString cardNumber;
};

struct BankClaim
{
    int id = 0;
    QString voucherNumber;
    QString counterparty;
    std::optional<Money> lineSum;
    QString preparedBy;
    QString contractNumbers; // of the documents behind its lines, joined with ","
    QDate paidDate;
};

// A post holder of a department, once per post.
struct Claimant
{
    QString staffNumber;
    QString name;
};

// Both lists come in claim date order.
QList<CashClaim> cashClaims(Connection &connection, const Request &request);
QList<BankClaim> bankClaims(Connection &connection, const Request &request);
// In post order.
QList<Claimant> claimants(Connection &connection, const QString &departmentCode);

} // namespace PaidClaimLists
