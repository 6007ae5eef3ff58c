#pragma once

#include "common/DepartmentTree.h"
#include "session/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// One row of 票据税控机 as the machine settings show and edit it.
struct TaxMachine
{
    QString number;
    QString department; // 使用单位
    QString departmentName;
    QString billType;   // 对应票据类型
    QString taxCode;
    QString taxRegistration;
    QString bank;
    QString account;
    QDate started;
    QDate stopped;
};

namespace TaxMachineTable {

// Machines with a department row, current ones only unless `withStopped`; shorter numbers
// first, numbers of equal length by text.
QList<TaxMachine> list(Connection &connection, bool withStopped);
std::optional<TaxMachine> find(Connection &connection, const QString &number);

// Departments valid on the day that have a parent link valid on the day, by code.
QList<DepartmentTree::Row> departmentsValidOn(Connection &connection, const QDate &day);

// Adds a machine (number and particulars trimmed); refused when the number exists.
Outcome add(Connection &connection, const TaxMachine &machine);
// Changes department, type and particulars of the machine of that number.
Outcome change(Connection &connection, const TaxMachine &machine);
// Deletes a machine that is not in use on the day and that no book names; done only when a
// row was deleted.
Outcome remove(Connection &connection, const QString &number, const QDate &day);
// Sets the start date of a machine not started, or the stop date of a started one, not before
// its start; a machine of another department is left as it is.
Outcome setDate(Connection &connection, const QString &number, const QString &department, bool start,
                const QDate &date);

} // namespace TaxMachineTable
