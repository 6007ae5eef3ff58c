#pragma once

#include <QString>

#include <functional>

// The statements `work` sends, as the log has them (T-SQL, one a line); the test run's own log
// goes on collecting what the later tests send.
QString statementsSentBy(const QString &folder, const std::function<void()> &work);
