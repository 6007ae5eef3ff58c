#include "TaxCancellationDocument.h"

#include "StaleBooks.h"
#include "base/ColumnLengths.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"
#include "common/core/RecordNumber.h"

#include <algorithm>
#include <utility>

TaxCancellationDocument::TaxCancellationDocument(Connection &connection)
    : m_connection(connection)
{}

TaxCancellationDocument::TaxCancellationDocument() : TaxCancellationDocument(DBConnection()) {}

Outcome TaxCancellationDocument::loadTypes()
{
    return outcomeOf([this] {
        m_types = BillTypes::all(m_connection);
        return Outcome::done();
    });
}

Outcome TaxCancellationDocument::list(const QString &typeCode)
{
    return outcomeOf([&] {
        m_books.assign(TaxCancellations::cancellable(m_connection, typeCode));
        m_proposal = TaxCancellations::proposal(m_connection);
        return Outcome::done();
    });
}

void TaxCancellationDocument::toggle(int row)
{
    m_books.edit(row, [](CancellableBook &b) { b.ticked = !b.ticked; });
}

void TaxCancellationDocument::tickRange(int current, int last)
{
    const auto tick = [](CancellableBook &b) { return !std::exchange(b.ticked, true); };
    if (last < current)
        m_books.editRange(last, current - 1, tick);
    else
        m_books.editRange(current + 1, last, tick);
}

int TaxCancellationDocument::tickedCount() const
{
    return int(std::count_if(m_books.begin(), m_books.end(), [](const CancellableBook &b) { return b.ticked; }));
}

Outcome TaxCancellationDocument::anythingTicked() const
{
    if (tickedCount() == 0)
        return Outcome::refused(QStringLiteral("请先选择要做税务注销处理的票据本！"));
    return Outcome::done();
}

// Another desk stored the proposed number since it was proposed: the next free one is proposed,
// and nothing is stored until the user confirms again under it.
Outcome TaxCancellationDocument::proposalTaken()
{
    const QString taken = m_proposal.number;
    m_proposal = TaxCancellations::freeProposal(m_connection);
    return Outcome::refused(QStringLiteral("系统建议的注销记录编号%1已被使用，编号已改为%2，本次注销没有保存，请核对后再次确认。")
                                .arg(taken, m_proposal.number));
}

Outcome TaxCancellationDocument::cancel(const QString &number, const QDate &date, const QString &description,
                                    const QString &operatorId)
{
    QList<CancellableBook> ticked;
    QList<CancellableBook> kept;
    for (const CancellableBook &b : m_books)
        (b.ticked ? ticked : kept).append(b);
    if (ticked.isEmpty())
        return anythingTicked();
    if (auto refusal = lengthRefusal([&] {
            ColumnLengths::check(u"票据税务注销记录", u"注销记录编号", number, QStringLiteral("注销记录编号"));
            ColumnLengths::check(u"票据税务注销记录", u"注销说明", description, QStringLiteral("注销说明"));
        }))
        return *refusal;
    // A typed number is the user's to change; the window's own proposal it changes itself.
    const bool proposed = number == m_proposal.number;
    const auto numberTaken = [&] {
        if (proposed)
            return proposalTaken();
        return Outcome::refused(QStringLiteral("你输入的注销记录编号已经存在，请输入新的编号"));
    };
    return numberedWrite([&] {
        try {
            Transaction transaction(m_connection);
            // The books before the number: a desk that lost them to another is told so at once, not
            // first that its proposal moved.
            if (const QStringList stale = TaxCancellations::staleBooks(m_connection, ticked); !stale.isEmpty())
                throw StaleBooks{stale};
            if (TaxCancellations::exists(m_connection, number))
                return numberTaken();
            TaxCancellations::write(m_connection, {number, m_proposal.serial, date, operatorId, description}, ticked);
            transaction.commit();
        } catch (const StaleBooks &stale) {
            return staleRefusal(QStringLiteral("注销"), stale,
                                [&] { return TaxCancellations::staleBooks(m_connection, ticked); });
        }
        m_books.assign(kept);
        m_proposal.serial += 1;
        m_proposal.number = formatRecordNumber({}, m_proposal.serial, 5);
        return Outcome::done();
    }, numberTaken);
}
