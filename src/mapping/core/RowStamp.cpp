#include "RowStamp.h"

namespace {

QDateTime truncated(const QDateTime &time, bool keepSeconds)
{
    const QTime t = time.time();
    return QDateTime(time.date(), QTime(t.hour(), t.minute(), keepSeconds ? t.second() : 0));
}

} // namespace

RowStamp RowStamp::toTheMinute(const QString &userId)
{
    return {userId, truncated(QDateTime::currentDateTime(), false)};
}

RowStamp RowStamp::toTheSecond(const QString &userId)
{
    return {userId, truncated(QDateTime::currentDateTime(), true)};
}
