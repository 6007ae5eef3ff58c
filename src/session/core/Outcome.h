#pragma once

#include "db/DbError.h"
#include "base/Message.h"
#include "base/MoneyOverflow.h"
#include "base/TextTooLong.h"

#include <QString>

#include <optional>

// What an operation of a window's document came to: done, refused with the
// message the user is to see, or failed on the database. Documents return it
// and never show a box themselves; the window presents it.
class Outcome
{
public:
    enum class Kind { Done, Refused, Failed };

    static Outcome done() { return Outcome(Kind::Done); }
    static Outcome refused(Dialogs::Message message)
    {
        Outcome o(Kind::Refused);
        o.m_message = std::move(message);
        return o;
    }
    static Outcome refused(const QString &text, Dialogs::Icon icon = Dialogs::Icon::None, const QString &title = {})
    {
        return refused(Dialogs::Message{text, Dialogs::Buttons::Ok, icon, title});
    }
    // A refusal that names a list: the words before it, the list, the words after it.
    static Outcome refused(const QString &text, const QList<Dialogs::ListedGroup> &list, const QString &wordsAfter,
                           Dialogs::Icon icon = Dialogs::Icon::None, const QString &title = {})
    {
        return refused(Dialogs::Message{text, Dialogs::Buttons::Ok, icon, title, std::nullopt, list, wordsAfter});
    }
    static Outcome failed(const DbError &error)
    {
        Outcome o(Kind::Failed);
        o.m_error = error;
        return o;
    }

    Kind kind() const { return m_kind; }
    bool isDone() const { return m_kind == Kind::Done; }
    // The refusal's box; empty for the other kinds.
    const Dialogs::Message &message() const { return m_message; }
    // The database failure; only for Failed.
    const std::optional<DbError> &error() const { return m_error; }

private:
    explicit Outcome(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    Dialogs::Message m_message;
    std::optional<DbError> m_error;
};

// The refusal of a text longer than its column (base/ColumnLengths.h), naming its field.
inline Outcome refusalOf(const TextTooLong &tooLong)
{
    return Outcome::refused(tooLong.message(), Dialogs::Icon::Information, QStringLiteral("提示"));
}

// Runs a document's checks of its texts' lengths: the refusal naming the first text longer than
// its column, or nothing when every text fits.
template<typename Checks>
std::optional<Outcome> lengthRefusal(Checks checks)
{
    try {
        checks();
    } catch (const TextTooLong &tooLong) {
        return refusalOf(tooLong);
    }
    return std::nullopt;
}

// Runs a document's database work: what it returns, a failed outcome for the
// DbError it throws, or a refusal for an amount beyond Money's range or a text longer than its
// column (which leaves the transaction it was thrown in unwritten).
template<typename Operation>
Outcome outcomeOf(Operation operation)
{
    try {
        return operation();
    } catch (const DbError &error) {
        return Outcome::failed(error);
    } catch (const MoneyOverflow &) {
        return Outcome::refused(MoneyOverflow::message(), Dialogs::Icon::Information, QStringLiteral("提示"));
    } catch (const TextTooLong &tooLong) {
        return refusalOf(tooLong);
    }
}
