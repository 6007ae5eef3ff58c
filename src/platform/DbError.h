#pragma once

#include <QString>

#include <stdexcept>

// A failure reported by the database or the connection; windows show it in
// their usual error box and carry on.
class DbError : public std::runtime_error
{
public:
    DbError(int number, const QString &description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {}

    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};
