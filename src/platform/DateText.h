#pragma once

#include <QString>

#include <optional>

class QDate;
class QDateTime;

// A date as the program shows and prints it where the system's short date form is
// asked for: year first, in digits, whatever the desktop's language ("2026/12/15").
QString shortDateText(const QDate &date);

// The desk's short date ("2023/6/9"), and with the time of day unless it is midnight.
QString shortDate(const QDate &date);
QString shortDateTime(const QDateTime &value);

// A date as typed into a box: year first, "2026-02-28", "2026/2/28", "2026.2.28" or "20260228".
// None for anything else, and for a day the calendar does not have ("2026-02-30", "2026-13-01"):
// a typed date is taken as typed or not at all, never moved to a neighbouring day.
std::optional<QDate> typedDate(const QString &text);

// What a range of days that begins after it ends is told, naming the days ("开票日期").
QString reversedRangeText(const QString &days);
