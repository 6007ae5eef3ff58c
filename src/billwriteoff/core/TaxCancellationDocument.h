#pragma once

#include "TaxCancellations.h"
#include "common/core/BillTypes.h"
#include "rows/Rows.h"
#include "session/core/Outcome.h"

#include <QList>

class Connection;

// What the tax cancellation window works on: the written-off books of the chosen type with
// their ticks, and the number the next cancellation proposes.
class TaxCancellationDocument
{
public:
    explicit TaxCancellationDocument(Connection &connection);
    // On the program's connection.
    TaxCancellationDocument();

    // The same bill-type list as the write-off, custom formats included.
    Outcome loadTypes();
    const QList<BillType> &types() const { return m_types; }

    // Lists the books of the type (empty: every type) and proposes a number afresh.
    Outcome list(const QString &typeCode);
    const Rows<CancellableBook> &books() const { return m_books; }

    bool isTicked(int row) const { return m_books.value(row).ticked; }
    void toggle(int row);
    // Ticks the rows from `current` to `last`, down or up, but `current`, which took its own click;
    // ticked rows stay ticked.
    void tickRange(int current, int last);
    int tickedCount() const;
    // Refused when no book is ticked: there is nothing to cancel.
    Outcome anythingTicked() const;

    const RecordNumber &proposal() const { return m_proposal; }

    // Stores the cancellation of the ticked books under `number`, all or nothing; refused when
    // nothing is ticked, when another desk dealt with a ticked book (naming it), or else when the
    // number is in use. When `number` is the proposal, a refusal for its being in use proposes the
    // next free one.
    Outcome cancel(const QString &number, const QDate &date, const QString &description, const QString &operatorId);

private:
    Outcome proposalTaken();

    Connection &m_connection;
    QList<BillType> m_types;
    Rows<CancellableBook> m_books;
    RecordNumber m_proposal{1, QStringLiteral("00001")};
};
