#include "AmountInCapitals.h"

#include "Money.h"

#include <array>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const std::array<QString, 19> kUnits = {
    QStringLiteral("毫"), QStringLiteral("厘"), QStringLiteral("分"), QStringLiteral("角"),
    QStringLiteral("圆"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("万"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("亿"), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟"),
    QStringLiteral("万"), QStringLiteral("拾"), QStringLiteral("佰"),
};

bool isGroupPosition(int p)
{
    return p == 4 || p == 8 || p == 12 || p == 16;
}

// The magnitude's digits down to the 毫 place, without leading zeros before the 圆 place.
QString capitals(const QString &digits)
{
    QString result;
    QString last;
    for (int p = 0; p < digits.size(); ++p) {
        const QString d = kDigits.at(digits[digits.size() - 1 - p].unicode() - '0');
        const bool zero = d == kDigits.at(0);
        if (!zero || isGroupPosition(p)) {
            last = kUnits[p];
            result.prepend(last);
        }
        const bool swallowed = zero
                               && (last.isEmpty() || last == kDigits.at(0) || last == kUnits[4]
                                   || last == kUnits[8] || last == kUnits[12]);
        if (!swallowed) {
            result.prepend(d);
            last = d;
        }
    }
    result.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    if (result.startsWith(kDigits.at(0)))
        result.remove(0, 1);
    if (result.endsWith(kUnits[4]))
        result += QStringLiteral("整");
    return result;
}

} // namespace

QString amountInCapitals(Money amount)
{
    // The figures at two decimals give the digits: toString rounds the magnitude, so the
    // smallest amount prints too, and one that rounds to 0.00 has no sign left to print.
    QString figures = amount.toString(2);
    const bool negative = figures.startsWith(u'-');
    if (negative)
        figures.remove(0, 1);
    figures.remove(u'.');
    figures += QStringLiteral("00");
    while (figures.size() > 4 && figures.startsWith(u'0'))
        figures.remove(0, 1);
    const QString words = capitals(figures);
    return negative && !words.isEmpty() ? QStringLiteral("负") + words : words;
}
