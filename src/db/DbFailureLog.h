#pragma once

#include <QString>

#include <functional>

class DbError;

// The administrator's record of the database's failures, one line each: the time, the signed-in
// user, the statement's kind, the failure's kind and code, and the engine's own text. Never a
// statement's values, nor a password. The file, readable by its user alone (mode 0600), is
// Corvanta2011/database-errors.log in the user's data folder ($XDG_DATA_HOME, or ~/.local/share);
// a link, a FIFO or anything else but a plain file in its place is not written, and the line is
// passed over.
namespace DbFailureLog {

QString path();
// Who is signed in, asked at each line: the database layer knows no login.
void setUserSource(std::function<QString()> user);
// Writes the failure of this statement; a log that cannot be written is passed over.
void append(const DbError &error, const QString &tsql);
// The statement's kind: its first keyword (SELECT, INSERT, …), past a leading SET option.
QString statementKind(const QString &tsql);
// The engine's text without the values some messages quote ("The duplicate key value is (…)").
QString withoutValues(const QString &engineText);

// Test hook: lines go to this file; an empty text goes back to the user's data folder.
void useFile(const QString &file);

} // namespace DbFailureLog
