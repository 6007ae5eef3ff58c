#pragma once

#include <QString>
#include <QVariant>

// How the mapping tables store texts: an optional box left empty is Null, a
// required text is never Null, even when it is empty.
inline QVariant nullIfEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

inline QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}
