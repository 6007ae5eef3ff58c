#pragma once

#include <QString>

#include <stdexcept>

// A failure reported by the database or the connection; windows show it in
// their usual error box and carry on.
class DbError : public std::runtime_error
{
public:
    enum class Kind {
        Failure,
        Busy, // another user held the database longer than the connection waits for it
    };

    DbError(int number, const QString &description, Kind kind = Kind::Failure)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description), m_kind(kind)
    {}

    // The user can only wait and try again, so the boxes say that first; the engine's own text follows.
    static DbError busy(int number, const QString &engineText)
    {
        return DbError(number, QStringLiteral("数据库正忙(另一用户正在写入)，请稍后再试。\n") + engineText, Kind::Busy);
    }

    int number() const { return m_number; }
    // What the error boxes show.
    QString description() const { return m_description; }
    Kind kind() const { return m_kind; }
    bool isBusy() const { return m_kind == Kind::Busy; }

private:
    int m_number;
    QString m_description;
    Kind m_kind;
};
