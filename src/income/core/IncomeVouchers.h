#pragma once

#include "base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// The income and transfer vouchers other programs submit, as the audit reads
// and decides them: headers, booking lines, attached bills and the bills' item
// lines. Every function throws DbError.
namespace IncomeVouchers {

// Whole days of submission, the end day included.
struct DateRange
{
    QDate from;
    QDate to;
};

// A voucher as the audit tree lists it.
struct Listed
{
    int id = 0;
    QString number;
    QString department;            // the department's name
    std::optional<Money> amount;   // pending list
    QDateTime decided;             // query list; invalid while undecided
    std::optional<bool> approved;  // query list
};

// Names of the departments with a voucher awaiting audit (submitted, undecided).
QStringList pendingDepartments(Connection &connection);
// Names of the departments with a voucher submitted in the range, not a budget transfer.
QStringList submittedDepartments(Connection &connection, const DateRange &range);
// A department's vouchers, by department code, then latest submission first.
QList<Listed> pendingVouchers(Connection &connection, const QString &departmentName);
QList<Listed> submittedVouchers(Connection &connection, const QString &departmentName, const DateRange &range);
// Every department's vouchers awaiting audit: by department name, then as pendingVouchers lists them.
QList<Listed> everyPendingVoucher(Connection &connection);
// Every department, ended ones too, whose name contains the text.
QStringList departmentNamesContaining(Connection &connection, const QString &text);

struct Header
{
    QDateTime voucherDate;
    QDateTime submitted;
    QDateTime voided;
    QDateTime decided;
    std::optional<bool> approved;
    std::optional<bool> transfer;
    QDateTime uploaded;
    QString receiptMethod;
    QString maker;
};

struct Line
{
    QString summary;
    QString accountCode;
    QString accountName;
    std::optional<Money> debit;
    std::optional<Money> credit;
};

struct Voucher
{
    Header header;
    QList<Line> lines; // as the database returns them
};

// The voucher with its lines; nothing when it has no line.
std::optional<Voucher> voucherWithLines(Connection &connection, int id);
// The lines the receipt print puts on its sheets.
QList<Line> printedLines(Connection &connection, int id);
// The voucher's number, read by its id.
std::optional<QString> voucherNumber(Connection &connection, int id);

// The decision a voucher holds now, read as the voucher display reads it.
struct Decision
{
    QDateTime decided;
    std::optional<bool> approved;

    bool operator==(const Decision &) const = default;
};
std::optional<Decision> decisionOf(Connection &connection, int id);

struct AttachedBill
{
    int id = 0;
    QString book;
    QString billText; // see BillNumberText
    QString payer;
    QString voucherSummary;
    QDateTime issued;
    Money amount;
    Money tax;
    QString issuer;
    QString receiver;
    QDateTime received;
};

QList<AttachedBill> attachedBills(Connection &connection, int voucherId);

// An item line of a bill, or the items of a run of bills grouped by item,
// summary, unit, amount and account.
struct InvoiceItem
{
    QString item;
    QString summary;
    QString unit;
    std::optional<Money> quantity;
    std::optional<Money> unitPrice;
    std::optional<Money> amount;
    std::optional<Money> tax;
    QString account;
};

// The lines of one bill of a book; the number matches as written, leading zeros included.
QList<InvoiceItem> itemsOfBill(Connection &connection, const QString &book, const QString &number);
// The lines of the book's bills numbered first..last, grouped: the count, the
// amount of one bill, the summed amounts and taxes.
QList<InvoiceItem> itemsOfRun(Connection &connection, const QString &book, qint64 first, qint64 last);
// The distinct items billed on the book's bills numbered first..last.
QStringList itemNamesOfRun(Connection &connection, const QString &book, qint64 first, qint64 last);

// Codes of the departments served by the manager groups in which this post audits vouchers.
QStringList auditedDepartments(Connection &connection, const QString &postCode);

// Approval: the time, the flag and the counter-account; only while the voucher is
// not uploaded and, with `onlyUndecided`, not yet decided. Returns rows changed.
int approve(Connection &connection, int id, const QString &counterAccount, const QDateTime &when, bool onlyUndecided);
// Rejection of the voucher row alone, under the same guards; the day without a time.
int markRejected(Connection &connection, int id, const QDate &day, bool onlyUndecided);
// Clears the voucher number from each of the four voucher columns of every bill holding it.
void releaseBills(Connection &connection, const QString &voucherNumber);

} // namespace IncomeVouchers

// Moved, not copied, when a long list grows.
Q_DECLARE_TYPEINFO(IncomeVouchers::Listed, Q_RELOCATABLE_TYPE);
