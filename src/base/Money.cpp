#include "Money.h"

#include <cmath>
#include <limits>

namespace {

// The largest magnitude of each sign, as a count of ten-thousandths.
constexpr quint64 kMaxPositive = quint64(std::numeric_limits<qint64>::max());
constexpr quint64 kMaxNegative = kMaxPositive + 1;

qint64 checkedAdd(qint64 a, qint64 b)
{
    qint64 sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw MoneyOverflow();
    return sum;
}

qint64 checkedSub(qint64 a, qint64 b)
{
    qint64 difference;
    if (__builtin_sub_overflow(a, b, &difference))
        throw MoneyOverflow();
    return difference;
}

qint64 checkedMul(qint64 a, qint64 b)
{
    qint64 product;
    if (__builtin_mul_overflow(a, b, &product))
        throw MoneyOverflow();
    return product;
}

quint64 magnitudeOf(qint64 units)
{
    return units < 0 ? quint64(0) - quint64(units) : quint64(units);
}

// The signed count of a magnitude, or MoneyOverflow when it lies outside the range.
qint64 signedUnits(quint64 magnitude, bool negative)
{
    if (magnitude > (negative ? kMaxNegative : kMaxPositive))
        throw MoneyOverflow();
    return negative ? qint64(quint64(0) - magnitude) : qint64(magnitude);
}

quint64 pow10(int n)
{
    quint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Rounds half away from zero to a multiple of `step`; a magnitude within the range cannot
// overflow 64 unsigned bits here.
quint64 roundedMagnitude(quint64 magnitude, quint64 step)
{
    const quint64 rest = magnitude % step;
    return rest != 0 && rest >= step / 2 ? magnitude - rest + step : magnitude - rest;
}

enum class Parsed { Number, NotANumber, OutOfRange };

Parsed parseUnits(const QString &text, qint64 *units)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';

    quint64 magnitude = 0;
    bool tooLarge = false;
    const auto append = [&](int digit) {
        tooLarge = tooLarge || __builtin_mul_overflow(magnitude, 10u, &magnitude)
                   || __builtin_add_overflow(magnitude, quint64(digit), &magnitude);
    };
    const auto isDigit = [&t](qsizetype at) { return at < t.size() && t[at] >= u'0' && t[at] <= u'9'; };

    int digits = 0;
    for (; isDigit(i); ++i, ++digits)
        append(t[i].unicode() - '0');
    int decimals = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        for (++i; isDigit(i); ++i, ++digits) {
            const int d = t[i].unicode() - '0';
            if (decimals < 4)
                append(d);
            else if (decimals == 4)
                roundUp = d >= 5;
            decimals = qMin(decimals + 1, 5);
        }
    }
    if (digits == 0 || i != t.size())
        return Parsed::NotANumber;
    for (; decimals < 4; ++decimals)
        append(0);
    if (roundUp)
        tooLarge = tooLarge || __builtin_add_overflow(magnitude, 1u, &magnitude);
    if (tooLarge || magnitude > (negative ? kMaxNegative : kMaxPositive))
        return Parsed::OutOfRange;
    *units = signedUnits(magnitude, negative);
    return Parsed::Number;
}

// A database number: text that is no number counts as 0, as it always has.
Money numberOrZero(const QString &text)
{
    qint64 units = 0;
    if (parseUnits(text, &units) == Parsed::OutOfRange)
        throw MoneyOverflow();
    return Money::fromUnits(units);
}

} // namespace

Money Money::fromInt(qint64 whole)
{
    return fromUnits(checkedMul(whole, kScale));
}

std::optional<Money> Money::parse(const QString &text)
{
    qint64 units = 0;
    if (parseUnits(text, &units) != Parsed::Number)
        return std::nullopt;
    return fromUnits(units);
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return fromInt(value.toLongLong());
    case QMetaType::ULongLong:
        if (value.toULongLong() > kMaxPositive)
            throw MoneyOverflow();
        return fromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole count of units well inside double precision reads the same printed: long lists
        // of stored amounts skip the text.
        const double scaled = value.toDouble() * double(kScale);
        if (std::abs(scaled) < 0x1p40 && scaled == std::trunc(scaled))
            return fromUnits(qint64(scaled));
        // Infinity and NaN print as letters: they are out of range too, never 0.
        qint64 units = 0;
        if (parseUnits(QString::number(value.toDouble(), 'f', 4), &units) != Parsed::Number)
            throw MoneyOverflow();
        return fromUnits(units);
    }
    default:
        return numberOrZero(value.toString());
    }
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    const quint64 r = roundedMagnitude(magnitudeOf(m_units), pow10(4 - decimals));
    return fromUnits(signedUnits(r, m_units < 0));
}

QString Money::toString(int decimals, bool groupThousands) const
{
    // Rounds on the magnitude, so every amount in range prints, even where rounded() overflows.
    decimals = qBound(0, decimals, 4);
    const quint64 magnitude = roundedMagnitude(magnitudeOf(m_units), pow10(4 - decimals));
    // Written backwards into one buffer: amounts are formatted by the hundred thousand in lists and writes.
    char text[48];
    char *at = text + sizeof text;
    quint64 fraction = magnitude % quint64(kScale) / pow10(4 - decimals);
    for (int i = 0; i < decimals; ++i, fraction /= 10)
        *--at = char('0' + fraction % 10);
    if (decimals > 0)
        *--at = '.';
    quint64 whole = magnitude / quint64(kScale);
    int digits = 0;
    do {
        if (groupThousands && digits > 0 && digits % 3 == 0)
            *--at = ',';
        *--at = char('0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole > 0);
    if (m_units < 0 && magnitude != 0)
        *--at = '-';
    return QString::fromLatin1(at, text + sizeof text - at);
}

QString Money::toPlainString() const
{
    QString s = toString(4);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

Money Money::operator-() const
{
    return fromUnits(checkedSub(0, m_units));
}

Money &Money::operator+=(Money other)
{
    m_units = checkedAdd(m_units, other.m_units);
    return *this;
}

Money &Money::operator-=(Money other)
{
    m_units = checkedSub(m_units, other.m_units);
    return *this;
}

Money Money::operator*(qint64 factor) const
{
    return fromUnits(checkedMul(m_units, factor));
}
