#pragma once

#include "BookRegister.h"
#include "StockIn.h"
#include "StockInRow.h"
#include "common/core/ManagerGroupChoice.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QList>

class Connection;

// What the stock-in window works on: the groups of the login post, the chosen group's types
// and machines, and the books listed: those saved in this session, or those a register query
// found.
class StockInDocument
{
public:
    // Browsing the rows, or entering a new book.
    enum class Mode { Browsing, New };

    explicit StockInDocument(Connection &connection) : m_connection(connection) {}
    // On the program's connection.
    StockInDocument();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }

    // The groups of the post with the stock-in right.
    void loadManagerGroups(const QString &postCode) // 获取管理人ID
    {
        m_group.load(m_connection, postCode, BillTask::StockIn);
    }
    const QList<ManagerGroup> &groups() const { return m_group.groups(); }

    // Reads the group's types and the machines in use today at its departments.
    void chooseGroup(int index, const QDate &today) { m_group.choose(m_connection, index, today); }
    int managerId() const { return m_group.managerId(); }
    const QList<BillType> &types() const { return m_group.types(); }
    const QList<MachineInUse> &machines() const { return m_group.machines(); }

    // The number a typed entry starts from: the next serial as "00000000".
    QString proposedNumber();

    const Rows<BookRegister::Row> &rows() const { return m_rows; }
    void clearRows() { m_rows.clear(); }

    // The register query: the group's books that meet the conditions, or that hold the bill, take
    // the place of the books listed, which go first (a failure leaves none).
    Outcome listRegister(BookRegister::Conditions conditions);
    Outcome listRegisterHoldingBill(const QString &billNumber, BookRegister::Sort sort);

    Outcome saveNew(StockInEntry entry, int year, const QString &typeName);
    Outcome saveChange(int row, StockInEntry entry, const QString &typeName);
    Outcome remove(int row);
    Outcome issueDirectly(int row, const QString &machine, const QDate &today);

private:
    Connection &m_connection;
    ManagerGroupChoice m_group;
    Rows<BookRegister::Row> m_rows;
    Mode m_mode = Mode::Browsing;
};
