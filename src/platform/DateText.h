#pragma once

#include <QString>

class QDate;

// A date as the program shows and prints it where the system's short date form is
// asked for: year first, in digits, whatever the desktop's language ("2026/12/15").
QString shortDateText(const QDate &date);
