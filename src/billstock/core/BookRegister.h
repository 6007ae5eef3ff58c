#pragma once

#include "StockInRow.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The register of books: a group's books of one type narrowed by the query panel's
// conditions, or the books that hold a bill number, each with its latest issue.
namespace BookRegister {

enum class Sort { ByNumber, ByStockDate, ByIssueDate, ByWriteOffDate };

inline const QString kTaxCancelled = QStringLiteral("税务注销");

struct Conditions
{
    int managerId = 0;
    QString typeCode;
    QString typeName; // as the type tree shows it
    std::optional<std::pair<QDate, QDate>> stockDays; // both days included
    std::optional<QString> machine;
    std::optional<std::pair<QString, QString>> range; // exact start and end
    std::optional<QString> state; // a book state, or kTaxCancelled
    Sort sort = Sort::ByNumber;
};

struct Row
{
    StockInRow stock; // the latest issue's date in stock.issueDate
    QString writeOffDate; // of the latest issue line, 'YYYY-MM-DD'
    QDate taxCancelled;
    // "税务注销" for a written-off book with a cancellation date, else the state.
    QString shownState() const;
};

// The group's books of the type; each book once, with the issue of the latest date.
QList<Row> books(Connection &connection, const Conditions &conditions);

// The group's books that hold the bill number, of types of 票据类型 only, with its type name.
QList<Row> booksHoldingBill(Connection &connection, int managerId, const QString &billNumber, Sort sort);

} // namespace BookRegister
