#pragma once

#include <QString>

// When CORVANTA_SQL_LOG names a file, every statement sent is appended to it in
// its T-SQL form, one a line, so tests can check what each path sends.
namespace SqlLog {

// Whether statements are logged: a caller may skip building a text only the log would read.
bool isOn();
void append(const QString &tsql);

} // namespace SqlLog
