#include "RowStamp.h"

#include "session/core/LoginRecord.h"

namespace {

QDateTime truncated(const QDateTime &time, bool keepSeconds)
{
    const QTime t = time.time();
    return QDateTime(time.date(), QTime(t.hour(), t.minute(), keepSeconds ? t.second() : 0));
}

} // namespace

RowStamp RowStamp::toTheMinute()
{
    return {LoginRecord.LoginUserID, truncated(QDateTime::currentDateTime(), false)};
}

RowStamp RowStamp::toTheSecond()
{
    return {LoginRecord.LoginUserID, truncated(QDateTime::currentDateTime(), true)};
}
