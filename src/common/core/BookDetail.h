#pragma once

#include "common/core/BillStatus.h"
#include "base/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// A book bill by bill: the derived status of each bill, the state of the income voucher that
// books it, and what an issued bill says.
namespace BookDetail {

// The item columns of an issued bill, in the order the preview shows them.
inline const QStringList kItemColumns = {QStringLiteral("品名"), QStringLiteral("规格"), QStringLiteral("项目"),
                                         QStringLiteral("摘要"), QStringLiteral("单位"), QStringLiteral("数量"),
                                         QStringLiteral("单价"), QStringLiteral("金额")};

struct BookType
{
    bool fixedValue = true; // an empty 定额 counts as fixed-value
    Money faceValue;
    QString category;
    QStringList itemColumns; // the columns the type's preview shows
};

// The book's type as the detail reads it; nothing when no book of a listed type has the number.
std::optional<BookType> typeOf(Connection &connection, const QString &book);

enum class Filter { All, Issued, Unissued, Void, PreIssued, ByIssueDate };

// The state of the income voucher that books a bill.
enum class Voucher { None, NotSubmitted, AwaitingAudit, Approved, Rejected };
QString voucherText(Voucher voucher);

struct Bill
{
    int id = 0;
    QString number;
    BillUse use;
    QString payer;
    std::optional<Money> amount; // none when the bill has none
    QString receiver;
    QString department; // name of the issuing department
    QDateTime refunded;
    QDateTime exchanged;
    Voucher receipt = Voucher::None;
    Voucher exchange = Voucher::None;
};

// The book's bills through the filter, by bill number; `from` and `to` only for ByIssueDate.
QList<Bill> bills(Connection &connection, const QString &book, Filter filter, const QDate &from = {},
                  const QDate &to = {});

// The amount as the detail list shows it, with its two decimals; empty when none.
QString amountText(const Bill &bill);

// How the bill list shows a bill.
enum class Mark { None, WrittenOff, Void, VoucherAudited };
struct ListLine
{
    QString text;
    Mark mark = Mark::None;
};

// A bill as the bill list holds it: its line's tint and voucher state, decided as it is read, and
// its id for the preview. A long book's list holds this much a bill and no more.
struct ListedBill
{
    int id = 0;
    Mark mark = Mark::None;
    Voucher receipt = Voucher::None;
    bool namesVoucher = false; // used, its voucher not audited: the line says how far the voucher is
    QString number;
};

// The book's bills as the bill list shows them, through the filter, by bill number.
QList<ListedBill> listedBills(Connection &connection, const QString &book, Filter filter, const QDate &from = {},
                              const QDate &to = {});
ListLine listLine(const ListedBill &bill);
// The lines no line of `bills` is longer than but in its digits: the longest bill number alone and
// with each voucher state the lines name. A book's numbers differ in their digits, and a line with
// other digits, or fewer, is no wider, so the list's width needs these lines alone.
QStringList longestLines(const QList<ListedBill> &bills);

// The detail list's status text, " (…)".
QString statusText(const Bill &bill);

struct Preview
{
    QString payer;
    QString issued;
    QString total;
    QString department;
    QString issuer;
    QList<QStringList> items; // one entry per item line, cells in kItemColumns order
};
// An issued bill as it was written; bills without item lines or a department keep their boxes.
Preview preview(Connection &connection, int billId);

} // namespace BookDetail

// Moved, not copied, when a long book's list grows.
Q_DECLARE_TYPEINFO(BookDetail::Bill, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(BookDetail::ListedBill, Q_RELOCATABLE_TYPE);
