#pragma once

#include <QList>
#include <QString>

// The accounting package's cash and bank accounts offered as counter-accounts.
// A row is known by its code and name together.
namespace CounterAccounts {

struct Account
{
    int id = 0;
    QString category; // "现金" or "银行存款"
    QString code;
    QString name;
    QString itemText() const { return code + u' ' + name; } // what a payment stores
};

// One category, shorter codes first (the combos of the payment and audit windows).
QList<Account> ofCategory(const QString &category);
// Every account, by category, then shorter codes first (the maintenance list).
QList<Account> all();

bool exists(const QString &code, const QString &name);
void add(const QString &category, const QString &code, const QString &name);
// Renames the row with this id; returns the number of rows changed.
int rename(int id, const QString &newName);
int remove(const QString &code, const QString &name);

} // namespace CounterAccounts
