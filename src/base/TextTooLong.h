#pragma once

#include <QString>

#include <stdexcept>

// A text longer than the column it is written to holds (base/ColumnLengths.h). SQL Server would
// refuse the whole write, and again on every retry; documents turn it into a refusal naming the
// field before anything is stored.
class TextTooLong : public std::length_error
{
public:
    TextTooLong(const QString &field, int length, qsizetype actual)
        : std::length_error("text longer than its column")
        , m_field(field)
        , m_length(length)
        , m_actual(actual)
    {}

    QString field() const { return m_field; }
    // What the user is told: the field, what it holds and what it was given.
    QString message() const;

private:
    QString m_field;
    int m_length;
    qsizetype m_actual;
};
