#pragma once

#include "common/core/RecordNumberValue.h"
#include "base/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// The approved salary sheets, their lines and the payment batches stored for them.
namespace SalarySheets {

struct Sheet
{
    QString number;
    QString typeName;
    QString yearMonth; // as stored
    QString payDay;    // as stored
};

struct Line
{
    QString employee;
    QString name; // the employee number when the staff table has no name
    Money net;
    Money onCard;           // a null amount counts as 0
    QString cardNumber;
    bool wholeOnCard = false;
};

struct Batch
{
    QString number;
    QDate created;
    QDate paid; // invalid when not paid
};

// A stored card or cash line of a batch; the card list has a card number.
struct StoredLine
{
    int id = 0;
    QString employee;
    QString name;
    QString cardNumber;
    Money amount;
};

// Whether the post of that department may pay salaries.
bool mayPaySalaries(Connection &connection, const QString &departmentCode, const QString &postCode);
// Approved and unpaid, in the database's order.
QList<Sheet> unpaidSheets(Connection &connection);
// The lines of the sheets, by employee; one employee's lines in the order they were stored.
QList<Line> lines(Connection &connection, const QStringList &sheetNumbers);
// The batches created in that calendar year.
QList<Batch> batchesOf(Connection &connection, int year);
QList<StoredLine> cardLines(Connection &connection, const QString &batchNumber);
QList<StoredLine> cashLines(Connection &connection, const QString &batchNumber);

// The next batch number, "YYYYMM-" of the day and the serial over all batches in eight digits;
// read under the lock of the transaction that stores the batch.
RecordNumber nextBatchNumber(Connection &connection, const QDate &day);
// A batch created and paid on `day`.
void insertBatch(Connection &connection, const RecordNumber &number, const QDate &day, const Money &total,
                 const QString &payer);
// Marks the sheet paid in the batch, only while it is unpaid; false when it was paid already.
bool markPaid(Connection &connection, const QString &sheetNumber, const QString &batchNumber, const QDate &day);

QString sheetNodeText(const Sheet &sheet);
QString batchNodeText(const Batch &batch);

} // namespace SalarySheets
