#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Lists of values bound to a statement, such as the keys of an IN list.

// SQL Server takes at most 2 100 bound values a statement, and 1 000 rows an INSERT ... VALUES: a
// set larger than that goes in as few statements as these allow.
constexpr qsizetype kMaxBoundValues = 2100;
constexpr qsizetype kMaxInsertedRows = 1000;

// How many items one statement carries when each binds `valuesEach` values beside `others` of the
// statement's own.
constexpr qsizetype itemsPerStatement(qsizetype valuesEach, qsizetype others = 0)
{
    return (kMaxBoundValues - others) / valuesEach;
}

// The marks "?, ?, ?" of `count` bound values.
inline QString placeholders(qsizetype count)
{
    QStringList marks(count, QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

inline QVariantList boundValues(const QStringList &values)
{
    return QVariantList(values.cbegin(), values.cend());
}
