#pragma once

#include "base/Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// One issue record as the records window lists it.
struct IssueRecordRow
{
    QString number;
    QDateTime date;
    QString department; // name
    QString recipient;  // name, or the code when the staff table has no such employee
    int count = 0;
    Money total;
};

// One issued book of a record.
struct IssueLineRow
{
    QString typeName;
    QString book;
    QDateTime stockedIn;
    QString firstNumber;
    QString lastNumber;
    int copies = 0;
    QString firstIssued;
    std::optional<Money> amount;
    QDateTime writtenOff;
    QDateTime returned;

    // "使用中" until the write-off closes the line and returns the book.
    QString state() const;
    QString range() const { return firstNumber + u'-' + lastNumber; }
    // The amount as the lines show it: plain, "0" when it has none.
    QString amountText() const { return amount ? amount->toPlainString() : QStringLiteral("0"); }
};

namespace IssueRecords {

// The group's records dated from the start day to the end of the end day, of one department
// when given, by number.
QList<IssueRecordRow> list(Connection &connection, int managerId, const QDate &from, const QDate &to,
                           const std::optional<QString> &department);

// The record's lines whose book and bill type exist, by book number.
QList<IssueLineRow> lines(Connection &connection, const QString &number);

} // namespace IssueRecords
