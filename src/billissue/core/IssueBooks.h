#pragma once

#include "base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// A book in stock as the issue lists show it: what is left of it to hand out.
struct StockBook
{
    QString book;      // 入库单编号
    QString typeCode;  // 票据类型编号
    QString typeName;  // empty when the group's type list does not name the type
    QDateTime stockedIn;
    QString firstNumber;
    QString lastNumber;
    int remaining = 0;      // bills not yet issued nor void
    QString firstRemaining; // smallest remaining bill number
    Money amount;           // face value of the remaining bills
    bool fixedValue = false; // 定额: settled at issue on request
    QString machine;         // the tax-control machine it was listed under; empty for other types
    bool marked = false;

    // 编号范围: the book's first and last bill numbers.
    QString range() const { return firstNumber + u'-' + lastNumber; }
};

// Which books the in-stock list holds: every non-tax type, or one type (and its machine).
struct StockFilter
{
    int managerId = 0;
    std::optional<QString> typeCode; // none: "全部"
    QString machine;                 // tax-control types only

    // Whether a book read for some list belongs in the list this filter reads (of its group).
    bool lists(const StockBook &book) const
    {
        return typeCode ? book.typeCode == *typeCode && book.machine == machine : book.machine.isEmpty();
    }
};

// Who works in a department today and may receive its books.
struct Recipient
{
    QString code; // 工号
    QString name;
};

// Where an issued book or bill went: the department, the recipient and the day.
struct IssueHolder
{
    QString department;
    QString recipient;
    QDateTime date;
};

// The issue record and its lines as one confirmation writes them.
struct IssueRecordEntry
{
    int managerId = 0;
    QString number;
    int serial = 0; // 0 for a typed number
    QDate date;
    QString department;
    QString recipient;
    bool settleAtIssue = false;
    QList<StockBook> books;
};

namespace IssueBooks {

// The group's books in stock with at least one remaining bill; a book whose number holds
// 小票 never. One type sorts by the length of the number first, "全部" by the number.
QList<StockBook> inStock(Connection &connection, const StockFilter &filter);

// Holders of a current post in the department, one entry per post held.
QList<Recipient> recipients(Connection &connection, const QString &departmentCode);

// The latest issue of the group that handed out the bill (or the book) with this number.
std::optional<IssueHolder> holderOfBill(Connection &connection, int managerId, const QString &billNumber);
std::optional<IssueHolder> holderOfBook(Connection &connection, int managerId, const QString &book);

bool recordExists(Connection &connection, const QString &number);

// Writes the record, one line per book and the books' state; with settlement the remaining
// bills of fixed-value books are marked issued and paid today by the department. Run inside
// a transaction. Returns the first book no longer in stock; nothing of it stands then, once
// the caller rolls back.
std::optional<QString> write(Connection &connection, const IssueRecordEntry &entry, const QDate &today);

} // namespace IssueBooks
