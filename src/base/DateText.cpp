#include "DateText.h"

#include <QDateTime>
#include <QRegularExpression>

QString shortDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString shortDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    QString text = shortDateText(value.date());
    if (value.time() != QTime(0, 0))
        text += value.time().toString(QStringLiteral(" H:mm:ss"));
    return text;
}

QString dashedDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

std::optional<QDate> typedDate(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|(\\d{2})(\\d{2}))$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const bool separated = match.capturedLength(2) > 0;
    const QDate date(match.captured(1).toInt(), match.captured(separated ? 3 : 5).toInt(),
                     match.captured(separated ? 4 : 6).toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString reversedRangeText(const QString &days)
{
    return days + QStringLiteral("的起始日期不能晚于终止日期");
}
