#pragma once

#include <QString>

// A list item or box that reads "code name".
struct CodeAndName
{
    QString code;
    QString name;

    // "code name"; a single blank when both are empty.
    QString text() const { return code + u' ' + name; }
};
