#pragma once

#include "base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The payment slips the confirmation writes (报销支付确认单) and their lines
// (报销支付确认清单), as the slip browser and the payment files read them.
namespace PaymentSlips {

// Which payment kinds a search takes.
enum class KindFilter { Cash, Cheque, OnlineBank /* 网上银行 and 贷记凭证 */, All };

struct Filter
{
    KindFilter kinds = KindFilter::All;
    std::optional<QDate> from; // with `to`: payment dates, both whole days included
    std::optional<QDate> to;
    std::optional<QString> departmentCode; // a line's claim of this department
    std::optional<QString> slipNumber;     // exact; an empty number finds nothing
};

struct ListedSlip
{
    int id = 0;
    QString number;
    QDate paidOn; // the day alone, as the list shows it; invalid when not recorded
};

struct Header
{
    int id = 0;
    QString number;
    QDateTime paidAt; // invalid when not recorded
    QString method;   // 支付方式 as stored
    QString confirmedBy;
    std::optional<Money> amount;
};

// A slip line with the department of its claim.
struct Line
{
    QString voucherNumber;
    QString bank;
    QString cardNumber;
    QString payeeName;
    QString unit;
    QString purpose;
    std::optional<Money> amount;
    QString departmentName;
};

struct Department
{
    QString code;
    QString name;
};

// Slips with at least one line naming an existing claim, newest first.
QList<ListedSlip> find(Connection &connection, const Filter &filter);
std::optional<Header> header(Connection &connection, int slipId);
std::optional<Header> headerByNumber(Connection &connection, const QString &slipNumber);
// Lines whose claim and department exist, once per department name, in line order.
QList<Line> lines(Connection &connection, const QString &slipNumber);
// Every department, ended ones too, by code.
QList<Department> departments(Connection &connection);
// The first claim bearing this voucher number.
std::optional<int> claimOfVoucher(Connection &connection, const QString &voucherNumber);

// What the bank files read.

// Slip lines summed per payee and department account (and department name when asked).
struct PayeeGroup
{
    std::optional<QString> cardNumber;
    QString payeeName;
    QString unit;
    QString bank;
    std::optional<QString> departmentAccount;
    QString departmentName; // only when grouped by it
    std::optional<Money> amount;
};

// A line the bank files' joins would leave out: its claim or the claim's department is missing.
struct OrphanLine
{
    QString voucherNumber;
    QString payeeName;
    QString unit;
    bool claimFound = false;
    QString departmentCode; // the claim's, when found
};

struct ChequeLine
{
    QString unit;
    QString purpose;
    std::optional<Money> amount;
};

QList<PayeeGroup> payeeGroups(Connection &connection, const QString &slipNumber, bool byDepartmentName);
std::optional<OrphanLine> firstOrphanLine(Connection &connection, const QString &slipNumber);
QList<ChequeLine> chequeLines(Connection &connection, const QString &slipNumber);

} // namespace PaymentSlips
