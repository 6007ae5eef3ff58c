#pragma once

#include "common/core/BillTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;
class NewBooks;

// A series of books of one type whose bill numbers run on from book to book.
struct BatchEntry
{
    int managerId = 0;
    std::optional<BillType> type;
    QString machine; // empty for "[无]"
    QString prefix;  // 票据本编号字
    enum class Rule { None, Serial, FirstBill } rule = Rule::None;
    QString firstSerial;  // 票据本起始编号
    QString pattern = QStringLiteral("00000000");
    QString copies;       // 每本份数
    QString start;        // 票据起始号码
    QString end;          // 票据终止号码, shown only
    QString books;        // 本数
    QDate stockDate;
};

// Which box a refusal points at.
enum class BatchField { None, Type, Machine, Copies, Start, End, Books };

struct PlannedBook
{
    QString number;
    QString first;
    QString last;
};

namespace BatchStockIn {

// The computed end number for the boxes as they stand: empty while the start box is empty.
QString endNumber(const QString &start, const QString &copies, const QString &books);
// "票据本起始编号" proposed for a type: the leading digits of the greatest book number + 1.
QString proposedFirstSerial(Connection &connection);

// The books of a run, as the generation numbers them; the entry must have passed check().
QList<PlannedBook> plan(const BatchEntry &entry);

// The numbers a run would give twice, each once, in order.
QStringList repeatedNumbers(const QList<PlannedBook> &books);
// The numbers of stored books among these, by number.
QStringList storedNumbers(Connection &connection, const QStringList &numbers);
// Adds one book with all its bills to those to write.
void addBook(NewBooks &books, const BatchEntry &entry, const PlannedBook &book);

} // namespace BatchStockIn
