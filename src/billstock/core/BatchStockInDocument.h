#pragma once

#include "BatchStockIn.h"
#include "common/core/TaxMachines.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Connection;

// What the batch stock-in works on, without its widgets: the manager group's types and tax
// machines, the ones chosen, and the checked run that writes the books.
class BatchStockInDocument
{
public:
    BatchStockInDocument(Connection &connection, int managerId);
    // On the program's connection.
    explicit BatchStockInDocument(int managerId);

    // The group's bill types and the machines in use on the day.
    Outcome loadLists(const QDate &day);
    const QList<BillType> &types() const { return m_types; }
    const QList<MachineInUse> &machines() const { return m_machines; }

    // The type at that index of types(), with the first book serial proposed for it.
    Outcome chooseType(int index);
    const std::optional<BillType> &chosenType() const { return m_type; }
    const QString &proposedSerial() const { return m_proposedSerial; }
    // The machine at that index of machines(); -1 for none.
    void chooseMachine(int index);

    // An entry of the group with the chosen type and machine; the boxes' texts are the caller's.
    BatchEntry entry() const;

    // Every check of the entry and the lookup of the new book numbers; nothing when all pass.
    std::optional<Outcome> check(const BatchEntry &entry, BatchField *field = nullptr);
    using Progress = std::function<void(int book)>;
    // Writes the books, each whole with its bills, reporting each book before it is written. A
    // book whose number or bills another book took meanwhile is refused, naming that book. On a
    // refusal or a failure the books made before it stay, and `made` lists them.
    Outcome run(const BatchEntry &entry, const Progress &progress, QStringList &made);

private:
    // Writes books from `next` on in one transaction, each checked inside it against every
    // stored book, at most `most` of them; keeps those before a refused one and returns the refusal.
    std::optional<Outcome> writeSlice(const BatchEntry &entry, const QList<PlannedBook> &planned, int &next, int most,
                                      const Progress &progress, QStringList &made);

    Connection &m_connection;
    int m_managerId;
    QList<BillType> m_types;
    QList<MachineInUse> m_machines;
    std::optional<BillType> m_type;
    QString m_proposedSerial;
    QString m_machine; // empty for none
};
