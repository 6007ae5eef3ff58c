#pragma once

#include <QList>
#include <QString>

class Connection;

// The accounting package's cash and bank accounts offered as counter-accounts.
// A row is known by its code and name together. Every function throws DbError.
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
QList<Account> ofCategory(Connection &connection, const QString &category);
// Every account, by category, then shorter codes first (the maintenance list).
QList<Account> all(Connection &connection);

// Locks the code and name until the caller's transaction ends, so no other desk adds them meanwhile.
bool exists(Connection &connection, const QString &code, const QString &name);
void add(Connection &connection, const QString &category, const QString &code, const QString &name);
// Renames the row with this id; returns the number of rows changed.
int rename(Connection &connection, int id, const QString &newName);
int remove(Connection &connection, const QString &code, const QString &name);

} // namespace CounterAccounts
