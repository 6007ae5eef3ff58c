#pragma once

#include "common/core/DepartmentTree.h"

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

bool exists(Connection &connection, const QString &number);
// Adds a machine, its number and particulars trimmed.
void add(Connection &connection, const TaxMachine &machine);
// Changes department, type and particulars of the machine of that number.
void change(Connection &connection, const TaxMachine &machine);
// Started on or before the day and not stopped by then.
bool inUseOn(Connection &connection, const QString &number, const QDate &day);
bool namedByBook(Connection &connection, const QString &number);
// The rows deleted.
int remove(Connection &connection, const QString &number);
// Sets the start (or stop) date of the machine where that department uses it and the date is
// still unset; the rows changed.
int setDate(Connection &connection, const QString &number, const QString &department, bool start, const QDate &date);

} // namespace TaxMachineTable
