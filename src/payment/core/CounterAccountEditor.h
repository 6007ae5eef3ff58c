#pragma once

#include "common/core/CounterAccounts.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

class Connection;

// What the counter-account panel works on, without its widgets: the listed
// accounts, the chosen one, and whether a new one is being added.
class CounterAccountEditor
{
public:
    struct Fields
    {
        QString category; // empty: none chosen
        QString code;
        QString name;
    };

    explicit CounterAccountEditor(Connection &connection);
    // On the program's connection.
    CounterAccountEditor();

    // Lists every account and chooses the first.
    Outcome list();
    const Rows<CounterAccounts::Account> &accounts() const { return m_accounts; }
    void choose(int index);
    int chosenIndex() const; // -1: none

    bool isAdding() const { return m_adding; }
    void setAdding(bool adding) { m_adding = adding; }

    // Adds the fields as a new account and chooses it, or renames the chosen one. Refused as
    // existing, it lists the accounts again, so the one another desk added shows.
    Outcome save(const Fields &fields);
    // Deletes the account of this code and name, and lists again.
    Outcome remove(const QString &code, const QString &name);

private:
    Outcome add(const Fields &fields);
    Outcome rename(const QString &name);

    Connection &m_connection;
    Rows<CounterAccounts::Account> m_accounts;
    int m_chosenId = 0; // the row is found by its id, so a second rename still finds it
    bool m_adding = false;
};
