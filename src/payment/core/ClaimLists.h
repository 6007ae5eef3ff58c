#pragma once

#include "PaymentPage.h"
#include "base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Connection;

// One approved, unpaid claim as a payment page lists it, with the cashier's two marks.
struct ClaimRow
{
    qint64 id = 0;
    QString number;        // 报销单编号
    QString type;          // 报销单类型
    QString voucherNumber; // empty until the claim is numbered
    QString summary;       // the first line's
    QDateTime claimDate;    // wall-clock values as stored, held without a zone: for showing
    QDateTime approvalDate;
    Money amountWithoutTax; // sums of the lines
    Money tax;
    Money amount;           // the two, each rounded to cents, added
    QString department;     // its name
    QString claimant;
    QString cardBank;       // the claimant's card: cash page
    QString cardKind;
    QString cardNumber;
    QString otherParty;     // cheque and online-bank pages
    QString otherPartyBank;
    QString otherPartyAccount;
    bool payMark = false;
    bool printMark = false;
};
// Moved, not copied, when a long list grows.
Q_DECLARE_TYPEINFO(ClaimRow, Q_RELOCATABLE_TYPE);

// The approved, unpaid claims of one payment page.
namespace ClaimLists {

struct Request
{
    PaymentPage page = PaymentPage::Cash;
    bool allDepartments = false;
    QString departmentCode;
    QDate cutOff; // claims dated after the start of this day are left out (cash and online pages)
};

// A listed claim whose amounts leave Money's range, with what names it to the user.
struct AmountOverflow : MoneyOverflow
{
    AmountOverflow(const QString &claimNumber, qint64 claimId) : number(claimNumber), id(claimId) {}
    QString number;
    qint64 id = 0;
};

// The page's claims by claim date, marks off. Throws DbError, and AmountOverflow for a claim
// whose sums cannot be held.
QList<ClaimRow> read(Connection &connection, const Request &request);

// Whom a page pays, and where: the claimant's card on the cash page, the other
// party elsewhere. The cheque page names no bank or account.
struct Payee
{
    QString name;
    QString bank;
    QString account;
};
Payee payeeOf(PaymentPage page, const ClaimRow &claim);

} // namespace ClaimLists
