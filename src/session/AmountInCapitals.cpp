/*
 * Turns the text of an amount into Chinese capital numerals, working on strings of digits
 * throughout, so no binary fraction can blur a decimal. The text is split into whole and fraction
 * digits, rounded to four decimals and joined into one string without a point. That string is then
 * read from its right end, while the result grows at its left.
 */
#include "AmountInCapitals.h"

#include <array>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
// The index is the place counted from the right: 0 is 毫, 4 is 圆, 8 is 万. The 19 entries limit an
// amount to 15 whole digits and 4 decimals.
const std::array<QString, 19> kUnits = {
    QStringLiteral("毫"), QStringLiteral("厘"), QStringLiteral("分"), QStringLiteral("角"),
    QStringLiteral("圆"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("万"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("亿"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("万"), QStringLiteral("拾"), QStringLiteral("佰"),
};

// At these places the unit is written even when the digit is zero: 10 needs its 圆 though the ones
// digit is 0.
bool isGroupPosition(int p)
{
    return p == 4 || p == 8 || p == 12 || p == 16;
}

// The leading number of the text as whole and fraction digits, read the way the
// old runtime reads a number: blanks skipped, a sign, digits, one point, an exponent.
void leadingNumber(const QString &text, QString *whole, QString *fraction)
{
    QString digits;
    int pointAt = -1;
    int exponent = 0;
    int i = 0;
    auto skipBlanks = [&] { while (i < text.size() && text[i].isSpace()) ++i; };
    // Only 0 to 9 count, because the callers subtract '0' and use the result as an index into
    // kDigits.
    auto isAsciiDigit = [&](int at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };

    skipBlanks();
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    // pointAt is the number of digits before the point, so "1 2.5" gives "125" with pointAt 2. A
    // second point ends the number.
    for (; i < text.size(); ++i) {
        if (isAsciiDigit(i))
            digits += text[i];
        else if (text[i] == u'.' && pointAt < 0)
            pointAt = digits.size();
        else if (!text[i].isSpace())
            break;
    }
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E') && !digits.isEmpty()) {
        int j = i + 1;
        int sign = 1;
        if (j < text.size() && (text[j] == u'-' || text[j] == u'+'))
            sign = text[j++] == u'-' ? -1 : 1;
        int value = 0;
        // Stopping once value reaches 1000 keeps it at 9999 or below, which bounds the zeros
        // padded in below.
        for (; isAsciiDigit(j) && value < 1000; ++j)
            value = value * 10 + (text[j].unicode() - '0');
        exponent = sign * value;
    }
    if (pointAt < 0)
        pointAt = digits.size();
    pointAt += exponent;
    // A point outside the digits is brought back by zeros: "1.5e-3" has "15" with pointAt -2,
    // which becomes "0015" with pointAt 0.
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, u'0'));
        pointAt = 0;
    } else if (pointAt > digits.size()) {
        digits.append(QString(pointAt - digits.size(), u'0'));
    }
    *whole = digits.left(pointAt);
    *fraction = digits.mid(pointAt);
}

// Adds one to the last digit of a digit string, carrying leftwards.
QString incremented(QString digits)
{
    for (int i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Reached only when each digit was 9 or the string was empty: "999" gives "1000".
    return u'1' + digits;
}

// The magnitude at four decimals, point removed: the last digit is the 毫 place.
QString tenThousandths(const QString &text)
{
    QString whole;
    QString fraction;
    leadingNumber(text, &whole, &fraction);
    // The fifth decimal alone decides, half away from zero: "0.00005" becomes "0001".
    const bool roundUp = fraction.size() > 4 && fraction[4] >= u'5';
    QString digits = whole + fraction.left(4).leftJustified(4, u'0');
    if (roundUp)
        digits = incremented(digits);
    // Four digits stay at least, so the decimal places keep their positions and zero is "0000".
    while (digits.size() > 4 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits;
}

} // namespace

QString AmountInCapitals(const QString &amount)
{
    const QString digits = tenThousandths(amount);
    if (digits.size() > int(kUnits.size()))
        return {};

    QString result;
    QString last;
    for (int p = 0; p < digits.size(); ++p) {
        const QString d = kDigits.at(digits[digits.size() - 1 - p].unicode() - '0');
        const bool zero = d == kDigits.at(0);
        if (!zero || isGroupPosition(p)) {
            last = kUnits[p];
            result.prepend(last);
        }
        // A run of zeros yields one 零, and none directly before 圆, 万 or 亿 or at the right end. For
        // 1005 the tens zero follows 伍 and is written, the hundreds zero follows 零 and is dropped:
        // 壹仟零伍圆整.
        const bool swallowed = zero
                               && (last.isEmpty() || last == kDigits.at(0) || last == kUnits[4]
                                   || last == kUnits[8] || last == kUnits[12]);
        if (!swallowed) {
            result.prepend(d);
            last = d;
        }
    }
    // With four zeros between 亿 and 万 both units meet: 100000000 reads 壹亿万圆 until this makes it
    // 壹亿圆.
    result.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    // Amounts below one can start with a zero: 0.05 gives 零伍分, shown as 伍分.
    if (result.startsWith(kDigits.at(0)))
        result.remove(0, 1);
    if (result.endsWith(kUnits[4]))
        result += QStringLiteral("整");
    return result;
}
