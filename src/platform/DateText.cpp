/*
 * Turns dates into text through fixed digit patterns; an invalid date or time gives an empty
 * string.
 */
#include "DateText.h"

#include <QDateTime>

QString shortDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/M/d"));
}

QString shortDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = shortDate(value.date());
    // 8:05 on 9 June 2023 gives "2023/6/9 8:05:00", midnight just "2023/6/9".
    if (value.time() != QTime(0, 0))
        text += value.time().toString(QStringLiteral(" H:mm:ss"));
    return text;
}

QString reversedRangeText(const QString &days)
{
    return days + QStringLiteral("的起始日期不能晚于终止日期");
}
