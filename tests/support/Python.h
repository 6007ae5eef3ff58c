#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The test program's one Python interpreter (see scriptserver.py): started at the first
// script, it runs every script of the program and ends with the program.
namespace Python {

// Runs `script` as `python3 -c script arguments...` would; true when it ended well. What it
// printed goes to `output`; what it complained of is logged.
bool run(const QString &script, const QStringList &arguments = {}, QByteArray *output = nullptr);
// Whether the interpreter reads workbooks (python3-openpyxl is installed).
bool hasOpenpyxl();

} // namespace Python
