#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

// Whole days of a date column, whether a stored value carries a time of day or none, written so
// that an index on the column is sought: a day stored without a time sorts before that day's
// midnight, so the range sought is a day wider at each end and the compare of days keeps it exact.
namespace WholeDays {

// The column's days from `day` on; bound by `from(day)`.
inline QString fromSql(const QString &column)
{
    return QStringLiteral("%1 >= ? AND CONVERT(DATE, %1) >= ?").arg(column);
}

inline QVariantList from(const QDate &day)
{
    return {day.addDays(-1), day};
}

// The column's days from `first` to `last`; bound by `between(first, last)`.
inline QString betweenSql(const QString &column)
{
    return QStringLiteral("%1 >= ? AND %1 < ? AND CONVERT(DATE, %1) BETWEEN ? AND ?").arg(column);
}

inline QVariantList between(const QDate &first, const QDate &last)
{
    return {first.addDays(-1), last.addDays(1), first, last};
}

} // namespace WholeDays
