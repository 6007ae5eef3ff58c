#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// A list of chosen keys as bound placeholders: "?, ?, ?" for the IN of a statement.
inline QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

inline QVariantList boundValues(const QStringList &values)
{
    QVariantList list;
    for (const QString &value : values)
        list << value;
    return list;
}
