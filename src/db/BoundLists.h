#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Lists of values bound to a statement, such as the keys of an IN list.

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
