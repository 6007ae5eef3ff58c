#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The statements `work` sends, as the log has them (T-SQL, one a line); the test run's own log
// goes on collecting what the later tests send.
QString statementsSentBy(const QString &folder, const std::function<void()> &work);

// SQLite's plan of a logged T-SQL statement on the database file, one step a line, its parameters
// left unbound.
QStringList planOf(const QString &file, const QString &tsql);

// The condition of the partial index a plan step reads through ("[上传日期] IS NULL"); empty when the
// step reads through a whole index, its table's key or the table itself.
QString partialIndexCondition(const QString &file, const QString &step);
