#pragma once

#include "session/core/Outcome.h"

#include <QList>
#include <QStringList>

#include <functional>

// Raised inside a write-off or a tax cancellation when a book is no longer as the user's list
// showed it: another desk has dealt with it meanwhile. The transaction rolls back, so nothing of
// the confirmation is saved.
struct StaleBooks
{
    QStringList books; // empty when a statement found other rows than the list promised
};

// The books `staleOf` finds stale among them, asked of a thousand at a time so that a statement's
// bound values stay well within what the engines take.
template<typename Book, typename StaleOf>
QStringList staleInChunks(const QList<Book> &books, StaleOf staleOf)
{
    constexpr qsizetype chunk = 1000;
    QStringList stale;
    for (qsizetype at = 0; at < books.size(); at += chunk)
        stale += staleOf(books.mid(at, chunk));
    return stale;
}

// Raises StaleBooks unless the statement changed exactly the rows the list promised.
void expectChanged(int changed, qsizetype expected);

// The refusal of a write that raised `stale`, after its rollback, naming the stale books: those it
// named, or those `readAgain` finds when a statement could not tell which. `action` is "核销" or "注销".
Outcome staleRefusal(const QString &action, const StaleBooks &stale, const std::function<QStringList()> &readAgain);
