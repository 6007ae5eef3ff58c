#pragma once

#include <QString>

#include <stdexcept>

// An amount beyond the range of Money: from arithmetic, rounding or a value read from the database.
// It is never wrapped round into a wrong amount; documents turn it into a refusal.
class MoneyOverflow : public std::overflow_error
{
public:
    MoneyOverflow() : std::overflow_error("money amount out of range") {}
    // What the user is told.
    static QString message();
    // What the user is told of one record, named so that it can be found and mended:
    // "报销单【BX7】(ID：7)的金额超出允许的范围，" then what cannot be done, then "，请先核对它的金额！".
    static QString messageFor(const QString &record, const QString &number, qint64 id, const QString &consequence);
};
