#pragma once

#include "DbError.h"

#include <QString>

// What an engine's failure was, told from the codes the engine gives: the one place that reads them.
namespace FailureKinds {

// SQLite's result code, extended or primary, on that database file. A folder that may not be
// written or looked into makes SQLite say the file is read-only, moved or gone: the folder tells.
DbError::Kind ofSqlite(int code, const QString &databaseFile);
// SQL Server's error number (or the driver's own) and the ODBC SQLSTATE, empty when the driver
// gave none.
DbError::Kind ofSqlServer(int number, const QString &sqlState);
// The first SQLSTATE other than a warning that the ODBC driver put at the end of its text
// ("…, 01000;08S01"), else that of FreeTDS's own words for it ("Timeout expired"); empty when
// neither tells one.
QString sqlStateIn(const QString &odbcText);

} // namespace FailureKinds
