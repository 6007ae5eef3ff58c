/*
 * Keeps amounts as a 64-bit count of ten-thousandths, so sums are exact and no floating point
 * takes part in them. Text and variants come in through parse, which reports bad or oversized
 * input as an empty optional, while the arithmetic goes through the checked helpers and throws
 * std::overflow_error. Output rounds first and then splits the count into whole and fraction.
 */
#include "Money.h"

#include <stdexcept>

namespace {

qint64 checkedAdd(qint64 a, qint64 b)
{
    qint64 sum;
    if (__builtin_add_overflow(a, b, &sum))
        throw std::overflow_error("money amount out of range");
    return sum;
}

qint64 checkedMul(qint64 a, qint64 b)
{
    qint64 product;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("money amount out of range");
    return product;
}

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Money Money::fromInt(qint64 whole)
{
    return fromUnits(checkedMul(whole, kScale));
}

std::optional<Money> Money::parse(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';

    qint64 units = 0;
    int digits = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, which the
    // subtraction of '0' relies on.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
        if (__builtin_mul_overflow(units, 10, &units)
            || __builtin_add_overflow(units, t[i].unicode() - '0', &units))
            return std::nullopt;
    }
    int decimals = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        for (++i; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i, ++digits) {
            const int d = t[i].unicode() - '0';
            // Four decimals are kept, the fifth only decides the rounding and later ones are just
            // skipped: "1.23456" gives 12345, then 12346.
            if (decimals < 4) {
                units = units * 10 + d;
                ++decimals;
            } else if (decimals == 4) {
                roundUp = d >= 5;
                ++decimals;
            }
        }
    }
    // Needs at least one digit and nothing left over: ".5" and "5." pass, "1,000" does not, so
    // text grouped by toString cannot be read back.
    if (digits == 0 || i != t.size())
        return std::nullopt;
    // Pads to four decimals: "12.5" arrives as 125 and leaves as 125000.
    for (; decimals < 4; ++decimals) {
        if (__builtin_mul_overflow(units, 10, &units))
            return std::nullopt;
    }
    // Rounds the magnitude before the sign is applied, so halves move away from zero on both
    // sides.
    if (roundUp && __builtin_add_overflow(units, 1, &units))
        return std::nullopt;
    return fromUnits(negative ? -units : units);
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.canConvert<Money>() && value.userType() == qMetaTypeId<Money>())
        return value.value<Money>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Goes through text with four decimals, so binary noise in the double is rounded off
        // before it becomes units.
        return parse(QString::number(value.toDouble(), 'f', 4)).value_or(Money());
    default:
        // Text that does not parse becomes a default Money, the same as null, without an error.
        return parse(value.toString()).value_or(Money());
    }
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    const qint64 step = pow10(4 - decimals);
    const qint64 magnitude = m_units < 0 ? -m_units : m_units;
    const qint64 down = magnitude / step * step;
    // Half a step or more goes up: 1.2350 to two decimals has step 100, 12350 falls to 12300 with
    // 50 left, and becomes 12400.
    const qint64 r = magnitude - down >= step / 2 ? checkedAdd(down, step) : down;
    return fromUnits(m_units < 0 ? -r : r);
}

QString Money::toString(int decimals, bool groupThousands) const
{
    decimals = qBound(0, decimals, 4);
    const Money r = rounded(decimals);
    // The lowest qint64 has no positive counterpart, so one is added before negating and given
    // back as unsigned.
    const quint64 magnitude = r.m_units < 0 ? quint64(-(r.m_units + 1)) + 1 : quint64(r.m_units);
    QString whole = QString::number(magnitude / kScale);
    if (groupThousands) {
        // Works from the right so earlier insertions do not shift later positions: 1234567 gets
        // commas at 4, then 1.
        for (int pos = whole.size() - 3; pos > 0; pos -= 3)
            whole.insert(pos, u',');
    }
    QString result = r.m_units < 0 ? QStringLiteral("-") + whole : whole;
    if (decimals > 0) {
        const QString fraction = QString::number(magnitude % kScale).rightJustified(4, u'0');
        result += u'.' + fraction.left(decimals);
    }
    return result;
}

QString Money::toPlainString() const
{
    QString s = toString(4);
    // The point stops the stripping, so 100.0000 becomes "100." and then "100", keeping its whole
    // zeros.
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

Money &Money::operator+=(Money other)
{
    m_units = checkedAdd(m_units, other.m_units);
    return *this;
}

Money &Money::operator-=(Money other)
{
    // This value cannot be negated in 64 bits, so it is refused before the subtraction turns into
    // an addition.
    if (other.m_units == std::numeric_limits<qint64>::min())
        throw std::overflow_error("money amount out of range");
    m_units = checkedAdd(m_units, -other.m_units);
    return *this;
}

Money Money::operator*(qint64 factor) const
{
    return fromUnits(checkedMul(m_units, factor));
}
