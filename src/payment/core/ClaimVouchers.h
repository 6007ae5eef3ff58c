#pragma once

#include "base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class Connection;

// What an accounting payment voucher shows of one claim.
struct ClaimVoucherHeader
{
    QString claimNumber; // 报销单编号: names the claim in messages
    QDateTime claimDate;
    QString voucherNumber;
    QString paymentMethod;
    QString claimant;
    QString cardNumber;
    QString otherParty;
    QString otherPartyAccount;
    QString otherPartyBank;
    QString preparer;
    QString departmentName; // line breaks removed
    bool isCash() const { return paymentMethod == QStringLiteral("现金"); }
};

// The supporting documents of all the claim's lines: their count, and the lowest line that has any.
struct ClaimAttachments
{
    qint64 count = 0;
    qint64 firstLineId = 0; // 0 when no line has documents
    bool hasDocuments() const { return firstLineId != 0; }
};

struct ClaimVoucherLine
{
    QString accountCode;
    QString summary;
    QString accountName; // empty when the code is not in the chart
    Money amount;        // null as 0
    Money tax;
};

namespace ClaimVouchers {

// What the vouchers of many claims show, each in as few reads as the server takes, however many
// the claims: a print of hundreds sends a few statements. All throw DbError; a claim not found
// has no entry.
QHash<qint64, ClaimVoucherHeader> headersOf(Connection &connection, const QList<qint64> &claimIds);
QHash<qint64, ClaimAttachments> attachmentsOf(Connection &connection, const QList<qint64> &claimIds);
// Every line of each claim in the order it was entered, each once, named from the chart of accounts.
struct ClaimLines
{
    QHash<qint64, QList<ClaimVoucherLine>> lines;
    QSet<qint64> unheld; // claims with a figure no amount holds: their vouchers cannot be shown
};
ClaimLines linesOf(Connection &connection, const QList<qint64> &claimIds);
// Each claim's approved steps, the latest first, as "department holder": the names read once for
// all the claims, as DeptOrHolderName() tells them.
QHash<qint64, QStringList> approvalEntriesOf(Connection &connection, const QList<qint64> &claimIds);

// The figures a voucher shows of its lines: each line rounded to cents, and the sums of those.
struct Totals
{
    Money amount;
    Money tax;
    Money grand;
};
// Throws MoneyOverflow when a figure the voucher shows cannot be held: such a voucher cannot be
// shown, nor numbered.
Totals totalsOf(const QList<ClaimVoucherLine> &lines);

} // namespace ClaimVouchers

// The name of a department (kind 1), or of the holder of a post (kind 2) at a date, earliest
// holder first, or now when the date is null; empty when none. Throws DbError.
QString DeptOrHolderName(Connection &connection, const QString &code, int kind, const QDate &date = {});
