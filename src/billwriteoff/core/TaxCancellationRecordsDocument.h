#pragma once

#include "TaxCancellations.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QDate>
#include <QList>

#include <optional>

class Connection;

// What the tax-cancellation records window works on: the records of a range of dates and the
// books of the record picked. Only reads.
class TaxCancellationRecordsDocument
{
public:
    explicit TaxCancellationRecordsDocument(Connection &connection);
    // On the program's connection.
    TaxCancellationRecordsDocument();

    // Lists the records from `from` to `to`, both days included; refused when either is no
    // date or `from` is after `to`.
    Outcome list(const std::optional<QDate> &from, const std::optional<QDate> &to);
    // Whether the last listing was done: only then does the window list again when it comes back.
    bool listed() const { return m_listed; }
    const Rows<TaxCancellationRecord> &records() const { return m_records; }

    // Reads the books of record `index`; nothing for an index that is no record.
    Outcome pick(int index);
    const Rows<TaxCancellationLine> &lines() const { return m_lines; }

private:
    Connection &m_connection;
    Rows<TaxCancellationRecord> m_records;
    Rows<TaxCancellationLine> m_lines;
    bool m_listed = false;
};
