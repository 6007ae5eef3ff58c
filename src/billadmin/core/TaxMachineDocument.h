#pragma once

#include "TaxMachineTable.h"
#include "common/core/BillTypes.h"
#include "common/core/DepartmentTree.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// What the tax-machine register works on, without its widgets: the machine list, the machine
// chosen from it, whether a new one is being entered, and the writes on the register.
class TaxMachineDocument
{
public:
    enum class Mode { Browsing, New, Editing };

    explicit TaxMachineDocument(Connection &connection);
    // On the program's connection.
    TaxMachineDocument();

    // The bill types a machine may print and the departments valid on the day.
    Outcome loadChoices(const QDate &day);
    const QList<BillType> &types() const { return m_types; }
    const QList<DepartmentTree::Row> &departments() const { return m_departments; }
    // The name of a listed department; empty when it is not listed.
    QString departmentName(const QString &code) const;

    Outcome listMachines(bool withStopped);
    const QList<TaxMachine> &machines() const { return m_machines; }

    // Reads the machine of that number afresh; an empty number or an unknown one chooses none.
    Outcome chooseMachine(const QString &number);
    const std::optional<TaxMachine> &chosen() const { return m_chosen; }

    Mode mode() const { return m_mode; }
    // 新增 enters a new machine; pressed again (取消) it leaves the entry.
    void toggleNew();
    // What the start/stop button does to the chosen machine: false stops it.
    bool startsNext() const;
    // A started and stopped machine has nothing left to start or stop.
    bool canStartOrStop() const;

    // Adds the entered machine in New mode, changes it otherwise.
    Outcome save(const TaxMachine &machine);
    // Adds a machine (number and particulars trimmed); refused when the number exists.
    Outcome add(const TaxMachine &machine);
    Outcome change(const TaxMachine &machine);
    // Deletes a machine not in use on the day that no book names; done only when a row went.
    Outcome remove(const QString &number, const QDate &day);
    // Sets the start date of a machine not started, or the stop date of a started one, not
    // before its start; a machine of another department is left as it is.
    Outcome setDate(const QString &number, const QString &department, bool start, const QDate &date);

    // The start or stop the date panel was opened for: the machine chosen then, as read, and
    // what its button offered. Choosing a machine or entering a new one drops it unanswered.
    struct DateRequest
    {
        QString number;
        QString department;
        bool start = true;
    };
    // Opens the request for the chosen machine; false when none is chosen.
    bool requestDate();
    const std::optional<DateRequest> &dateRequest() const { return m_dateRequest; }
    void dropDateRequest() { m_dateRequest.reset(); }
    // Stores the date on the requested machine and ends the request; without one nothing is stored.
    Outcome answerDateRequest(const QDate &date);

private:
    Connection &m_connection;
    QList<BillType> m_types;
    QList<DepartmentTree::Row> m_departments;
    QList<TaxMachine> m_machines;
    std::optional<TaxMachine> m_chosen;
    std::optional<DateRequest> m_dateRequest;
    Mode m_mode = Mode::Browsing;
};
