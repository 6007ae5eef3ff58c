#pragma once

#include "BillBooks.h"
#include "common/core/BillTypes.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QString>

class Connection;

// What the entry panel of the stock-in holds when a book is saved.
struct StockInEntry
{
    int managerId = 0;
    BillType type;        // code empty: no type chosen
    bool machineChosen = false; // an item of the machine choice is chosen ("[无]" counts)
    QString machine;      // the chosen machine's number; empty for "[无]"
    bool autoNumber = true;
    QString number;       // the typed number, or the book's number when changing it
    QString copies;       // the copies box; empty counts as 0
    QString start;
    QString end;
    QDate stockDate;
    QString remark;
};

namespace StockIn {

// The generated book number of a serial in a year: 2024-00000001.
QString bookNumber(int year, int serial);

// Both saves take the start and end numbers without the blanks around them, and refuse any other
// character but digits.

// Checks the entry and stores a new book with all its bills in one transaction. A generated
// number is read under the numbering lock, raised while taken; a number another desk stored first
// is taken afresh once, then refused. `saved` gets the stored book.
Outcome saveNew(Connection &connection, const StockInEntry &entry, int year, BillBook &saved);

// Changes the header of a book in stock, unused and never issued; its bills follow its range.
// `book` comes in as the list showed it: a header another desk changed since is refused,
// unless it already is this change. It goes out as stored.
Outcome saveChange(Connection &connection, const StockInEntry &entry, BillBook &book);

// Deletes a book in stock, unused and never issued, with its bills. `issueDate` is the
// book's latest issue as the list shows it, for the refusal.
Outcome remove(Connection &connection, const QString &bookNumber, const QString &issueDate = {});

} // namespace StockIn
