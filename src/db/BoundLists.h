#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <algorithm>

// Lists of values bound to a statement, such as the keys of an IN list.

// SQL Server takes at most 2 100 parameters a request, and FreeTDS sends every prepared statement
// as sp_prepexec, whose handle, declaration and text are three of them: 2 097 are left for the
// statement's own values. An INSERT ... VALUES takes at most 1 000 rows. A set larger than that goes
// in as few statements as these allow; the connection refuses a statement of more values.
constexpr qsizetype kMaxBoundValues = 2100 - 3;
constexpr qsizetype kMaxInsertedRows = 1000;

// How many items one statement carries when each binds `valuesEach` values beside `others` of the
// statement's own.
constexpr qsizetype itemsPerStatement(qsizetype valuesEach, qsizetype others = 0)
{
    return (kMaxBoundValues - others) / valuesEach;
}

// How many rows of `columns` values one INSERT ... VALUES carries.
constexpr qsizetype rowsPerInsert(qsizetype columns)
{
    return std::min(kMaxInsertedRows, itemsPerStatement(columns));
}

// Calls `run` with each slice of `items` one statement carries, `perStatement` items at a time.
template<typename List, typename Run>
void forEachChunk(const List &items, qsizetype perStatement, Run run)
{
    for (qsizetype from = 0; from < items.size(); from += perStatement)
        run(items.mid(from, perStatement));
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
