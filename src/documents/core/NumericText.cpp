/*
 * Reads amounts out of free text, falling back to a default Money or to the text itself where
 * parsing fails.
 */
#include "NumericText.h"

#include "base/Money.h"

Money leadingNumber(const QString &text)
{
    QString number;
    bool point = false;
    // Blanks are skipped only before the number: " 12.5.3" collects "12.5" and stops at the second
    // point.
    for (const QChar c : text) {
        if (c == u' ' && number.isEmpty())
            continue;
        if ((c == u'-' || c == u'+') && number.isEmpty())
            number += c;
        else if (c == u'.' && !point)
            point = true, number += c;
        else if (c.isDigit() && c.unicode() < 128)
            number += c;
        else
            break;
    }
    return Money::parse(number).value_or(Money());
}

QString twoDecimals(const QString &text)
{
    const std::optional<Money> amount = Money::parse(text);
    return amount ? amount->toString(2) : text;
}
