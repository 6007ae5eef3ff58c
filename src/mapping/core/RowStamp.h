#pragma once

#include <QDateTime>
#include <QString>

// Who wrote a mapping row and when: every insert and edit carries it.
struct RowStamp
{
    QString operatorId; // LoginUserID
    QDateTime time;

    // The user now, to the minute, as the editing windows stamp rows.
    static RowStamp toTheMinute(const QString &userId);
    // The user now, to the second, as the copy stamps rows.
    static RowStamp toTheSecond(const QString &userId);
};
