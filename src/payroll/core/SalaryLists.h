#pragma once

#include "SalarySheets.h"

#include <QList>
#include <QString>

// The card list and the cash list of a salary payment, as shown and stored.
struct SalaryListRow
{
    QString employee;
    QString name;
    QString cardNumber; // empty in the cash list
    Money amount;
    int id = 0;         // of the stored line, 0 until stored
};

struct SalaryLists
{
    QList<SalaryListRow> card;
    QList<SalaryListRow> cash;

    Money cardTotal() const { return total(card); }
    Money cashTotal() const { return total(cash); }
    static Money total(const QList<SalaryListRow> &rows);
};

// Merges the lines, which come grouped by employee: consecutive lines of one employee on
// one card make one card row, and each employee's cash remainders one cash row.
SalaryLists mergeSalaryLines(const QList<SalarySheets::Line> &lines);

// Store a row of the card or the cash list in the batch; return the stored line's id.
int insertCardRow(Connection &connection, const QString &batchNumber, const SalaryListRow &row);
int insertCashRow(Connection &connection, const QString &batchNumber, const SalaryListRow &row);
