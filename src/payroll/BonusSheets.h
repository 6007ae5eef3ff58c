#pragma once

#include "platform/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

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

// "非预算", "指定部门预算", "员工所在部门预算" or "制单部门预算".
QString budgetSource(bool fromBudget, bool departmentNamed, bool ownDepartment);
QString nodeText(const Sheet &sheet);

} // namespace BonusSheets
