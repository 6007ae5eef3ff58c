#pragma once

#include <QString>

#include <optional>

class QDate;
class QDateTime;

// A date as the program shows and prints it where the system's short date form is
// asked for: year first, in digits, whatever the desktop's language ("2026/12/15").
// Empty for no date. Every row of a column then shows the same width.
QString shortDateText(const QDate &date);

// The short date, with the time of day unless it is midnight ("2026/03/09 9:30:00").
QString shortDateTime(const QDateTime &value);

// A date in a list whose other dates are written with dashes ("2026-12-15"); empty for no date.
QString dashedDateText(const QDate &date);

// A date as typed into a box: year first, "2026-02-28", "2026/2/28", "2026.2.28" or "20260228".
// None for anything else, and for a day the calendar does not have ("2026-02-30", "2026-13-01"):
// a typed date is taken as typed or not at all, never moved to a neighbouring day.
std::optional<QDate> typedDate(const QString &text);

// What a range of days that begins after it ends is told, naming the days ("开票日期").
QString reversedRangeText(const QString &days);
