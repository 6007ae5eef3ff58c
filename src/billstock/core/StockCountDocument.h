#pragma once

#include "CountRows.h"
#include "common/core/BillTypes.h"
#include "session/core/Outcome.h"

#include <QList>

class Connection;

// What the stock statistics window works on: the bill types it counts by, and the books of
// each stored state counted per type.
class StockCountDocument
{
public:
    explicit StockCountDocument(Connection &connection) : m_connection(connection) {}
    // On the program's connection.
    StockCountDocument();

    // The stock bill types: the columns of the counts.
    Outcome loadTypes();
    const QList<BillType> &types() const { return m_types; }

    // One row per state, then the totals; the rows read before a failure stay, without totals.
    Outcome count();
    const QList<CountRow> &counts() const { return m_counts; }

private:
    Connection &m_connection;
    QList<BillType> m_types;
    QList<CountRow> m_counts;
};
