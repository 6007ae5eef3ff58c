#pragma once

#include "BillBooks.h"
#include "StockIn.h"
#include "common/core/ManagerGroupChoice.h"
#include "session/core/Outcome.h"

#include <QList>

class Connection;

// A book as the stock-in list shows it.
struct StockInRow
{
    BillBook book;
    QString typeName;
    QString issueDate; // latest issue, 'YYYY-MM-DD'; empty when never issued
};

// What the stock-in window works on: the groups of the login post, the chosen group's types
// and machines, and the books saved in this session.
class StockInDocument
{
public:
    // Browsing the rows, or entering a new book.
    enum class Mode { Browsing, New };

    explicit StockInDocument(Connection &connection) : m_connection(connection) {}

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

    const QList<StockInRow> &rows() const { return m_rows; }
    // The books a register query listed take the place of the rows shown.
    void showRows(QList<StockInRow> rows) { m_rows = std::move(rows); }
    Outcome saveNew(StockInEntry entry, int year, const QString &typeName);
    Outcome saveChange(int row, StockInEntry entry, const QString &typeName);
    Outcome remove(int row);
    Outcome issueDirectly(int row, const QString &machine, const QDate &today);

private:
    Connection &m_connection;
    ManagerGroupChoice m_group;
    QList<StockInRow> m_rows;
    Mode m_mode = Mode::Browsing;
};
