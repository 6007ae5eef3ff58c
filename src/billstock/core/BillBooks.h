#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Connection;
class Money;
class Recordset;

// One bill book (票据入库单) as the stock-in writes and lists it.
struct BillBook
{
    int id = 0;
    int managerId = 0;
    QString number; // 入库单编号
    QString typeCode;
    int copies = 0;
    QString start;
    QString end;
    QDate stockDate;
    QString state = QStringLiteral("在库");
    QString machine; // empty: none
    bool taxControl = false;
    std::optional<int> serial; // 流水号 of a generated number
    QString remark;
    bool used = false;
};

namespace BillBooks {

inline const QString kInStock = QStringLiteral("在库");
inline const QString kIssued = QStringLiteral("领用");

// The book of a row whose first columns are those of 票据入库单 in the order find() selects them:
// ID, 管理人ID, 入库单编号, 票据类型编号, 份数, 起始编号, 终止编号, 入库时间, 状态, 税控机编号, 税控,
// 流水号, 备注, 使用.
BillBook fromRecord(const Recordset &r);

bool exists(Connection &connection, const QString &number);
std::optional<BillBook> find(Connection &connection, const QString &number);
// The columns of a book's row as a stock-in writes it, and its values in their order.
inline const QStringList kColumns{QStringLiteral("管理人ID"), QStringLiteral("入库单编号"), QStringLiteral("票据类型编号"),
                                  QStringLiteral("份数"),     QStringLiteral("起始编号"),   QStringLiteral("终止编号"),
                                  QStringLiteral("入库时间"), QStringLiteral("状态"),       QStringLiteral("税控机编号"),
                                  QStringLiteral("税控"),     QStringLiteral("流水号"),     QStringLiteral("备注")};
QVariantList rowOf(const BillBook &book);
// Inserts the book row; returns its ID. A number already taken fails on the unique index.
int insert(Connection &connection, const BillBook &book);
// Writes the header columns a stock-in may change; returns the rows changed.
int updateHeader(Connection &connection, const BillBook &book);

// One 票据 row per number of the run, in as few statements as SQL Server takes; `amount` null
// leaves 金额 empty.
void insertBills(Connection &connection, const QString &bookNumber, const QString &first, qint64 count, int width,
                 const std::optional<Money> &amount);
void removeBills(Connection &connection, const QString &bookNumber);

// A stored book's bill range.
struct HeldRange
{
    QString book;
    QString start;
    QString end;
};

// The books other than `except` still held (in stock or issued) that register a bill of the
// type numbered within the range, by number: one printed bill is held in one book at a time.
// Inside a transaction no other desk stores a book of the type until it ends.
QList<HeldRange> rangesHeld(Connection &connection, const QString &typeCode, const QString &start,
                            const QString &end, const QString &except = {});
// A book to change, and the other books of the type it is to have that are still held, by number.
struct BookAmongItsType
{
    std::optional<BillBook> book;
    QList<HeldRange> others;
};
// Reads them in one read held to the end of the transaction: another desk's change of the book
// waits, so a change decided on what was read here overwrites nothing unseen; and every desk
// changing a book of the type takes the locks of its books in one order, never in a circle.
BookAmongItsType findToChange(Connection &connection, const QString &number, const QString &typeCode);
// The first of these that holds a bill of the range.
std::optional<QString> holderAmong(const QList<HeldRange> &held, const QString &start, const QString &end);
// The first book rangesHeld() finds.
std::optional<QString> holderOfRange(Connection &connection, const QString &typeCode, const QString &start,
                                     const QString &end, const QString &except = {});
// The refusal of a range that another held book of the type already registers.
QString rangeHeldText(const QString &start, const QString &end, const QString &holder);

// Deletes the book and its bills while it is in stock, unused and never issued; returns
// whether it was deleted.
bool removeIfUnused(Connection &connection, const QString &bookNumber);
// Whether the book is in stock, unused and has no issue line: it may still be changed.
bool isUntouched(Connection &connection, const QString &bookNumber);

// Sets an untouched book issued; returns 0 when another desk touched it first.
int markIssued(Connection &connection, const QString &bookNumber);

// The greatest 流水号 of all books plus 1, or 1. Inside a transaction it holds the book table's
// numbering until the end, so another desk numbering a book waits.
int nextSerial(Connection &connection);

} // namespace BillBooks
