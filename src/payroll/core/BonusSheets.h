#pragma once

#include "common/core/RecordNumberValue.h"
#include "base/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// One line of the bonus payment list: an employee's sum with the card it is paid to.
struct BonusPayLine
{
    QString employee;
    QString name;
    Money amount;
    QString bank;
    QString cardNumber;
    std::optional<int> cardId; // the remembered card the line started from
    bool cardKept = false;     // the remembered card, unchanged
};

// The approved bonus sheets, their employee lines, the remembered bank cards and the
// payouts recorded for them.
namespace BonusSheets {

struct Sheet
{
    QString number;
    QString title;
};

// One employee's sum over the chosen sheets.
struct EmployeeSum
{
    QString employee;
    QString name;
    Money amount;
};

struct Card
{
    int id = 0;
    QString bank;
    QString number;
};

struct Payout
{
    QString number;
    QDate date;
    QString handler;
    QString method;
};

// A sheet of a payout as the history lists it.
struct PaidSheet
{
    QString number;
    QString title;
    QString department; // the drawing department's name, its code when it has none
    QDate date;
    Money total;
    int headcount = 0;
    QString payItem;
    QString budgetSource;
    Money quota;
    Money base;
    QString taxMethod;
    QDate approved;
    QString accountName;
};

// One employee line of a sheet, with the staff record's category and identity number.
struct EmployeeLine
{
    QString department; // code, a blank, name
    QString post;       // code, a blank, name
    QString staffCategory;
    QString employee;
    QString name;
    Money amount;
    QString identityNumber;
};

// Approved, not sent back and unpaid, by number as text.
QList<Sheet> unpaidSheets(Connection &connection);
// Summed per employee and name, by employee.
QList<EmployeeSum> employeeSums(Connection &connection, const QStringList &sheetNumbers);
// The first remembered card of the employee.
std::optional<Card> rememberedCard(Connection &connection, const QString &employee);
// Payouts dated from `from` to `to`, both days included.
QList<Payout> payouts(Connection &connection, const QDate &from, const QDate &to);
QList<PaidSheet> sheetsOf(Connection &connection, const QString &payoutNumber);
QList<EmployeeLine> employeeLines(Connection &connection, const QStringList &sheetNumbers);

// The next payout number, "JF-", today's year, "-", then the serial over all payouts in eight
// digits; read under the lock of the transaction that stores the payout.
RecordNumber nextPayoutNumber(Connection &connection, const QDate &today);
void insertPayout(Connection &connection, const RecordNumber &number, const QDate &date, const QString &handler,
                  const QString &method);
// Records the sheet under the payout and stamps it paid on `day`, only while it is unpaid;
// false when it was paid already.
bool stampPaid(Connection &connection, const QString &sheetNumber, const QString &payoutNumber, const QDate &day);
void insertPayoutLine(Connection &connection, const QString &payoutNumber, const BonusPayLine &line);
// Remembers the line's card: the remembered card it started from is changed, or a new one added.
void rememberCard(Connection &connection, const BonusPayLine &line);

// "非预算", "指定部门预算", "员工所在部门预算" or "制单部门预算".
QString budgetSource(bool fromBudget, bool departmentNamed, bool ownDepartment);
QString nodeText(const Sheet &sheet);

} // namespace BonusSheets
