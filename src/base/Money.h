#pragma once

#include "MoneyOverflow.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <optional>

// An exact amount of money: a 64-bit count of ten-thousandths, the range and
// rounding of the currency type the database and the old windows work in.
// Never passes through binary floating point on its way from or to text.
class Money
{
public:
    static constexpr qint64 kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }
    static Money fromInt(qint64 whole);

    // A plain decimal such as "-1234.5", "12", ".5"; blanks around it are allowed.
    // More than four decimals round half away from zero. Anything else, and an
    // amount outside the range, gives nullopt.
    static std::optional<Money> parse(const QString &text);
    // Database values: null and text that is no number give 0; doubles are read at
    // four decimals. A number outside the range throws MoneyOverflow.
    static Money fromVariant(const QVariant &value);

    qint64 units() const { return m_units; }
    bool isZero() const { return m_units == 0; }
    Money abs() const { return m_units < 0 ? -*this : *this; }

    // Fixed decimals, no thousands separators unless asked: "1234.50".
    QString toString(int decimals = 2, bool groupThousands = false) const;
    // Shortest form, as a plain number text: "1234.5", "0", "-2".
    QString toPlainString() const;
    // What statements bind: four decimals as text, exact on both engines.
    QVariant toVariant() const { return toString(4); }

    // Arithmetic and rounding throw MoneyOverflow rather than leave the range.
    Money rounded(int decimals) const;

    Money operator-() const;
    Money &operator+=(Money other);
    Money &operator-=(Money other);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    Money operator*(qint64 factor) const;

    friend constexpr bool operator==(Money a, Money b) = default;
    friend constexpr auto operator<=>(Money a, Money b) = default;

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)
