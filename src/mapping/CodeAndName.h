#pragma once

#include <QString>

// A list item or box that reads "code name": split at its first blank.
struct CodeAndName
{
    QString code;
    QString name;

    static CodeAndName split(const QString &text);
    // "code name"; a single blank when both are empty.
    QString text() const { return code + u' ' + name; }
};
