#pragma once

#include <QString>

class QDate;
class QDateTime;

// A date as the program shows and prints it where the system's short date form is
// asked for: year first, in digits, whatever the desktop's language ("2026/12/15").
QString shortDateText(const QDate &date);

// The desk's short date ("2023/6/9"), and with the time of day unless it is midnight.
QString shortDate(const QDate &date);
QString shortDateTime(const QDateTime &value);

// What a range of days that begins after it ends is told, naming the days ("开票日期").
QString reversedRangeText(const QString &days);
