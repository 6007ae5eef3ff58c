#pragma once

#include <QString>

class Money;

// The number a text starts with, blanks skipped, up to the first character that cannot
// belong to it; 0 when the text starts with none. Counts and amounts typed or stored as text.
Money leadingNumber(const QString &text);

// Amount text as the documents window shows it: two decimals for a number, other text unchanged.
QString twoDecimals(const QString &text);
