#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace Sql {

// Registers on an open QSQLITE connection the functions that the statements translated by
// toSqlite() (SqlTranslator.h) call: T_LEN, T_LEFT, T_RIGHT, T_CHARINDEX, T_GETDATE,
// T_CONCAT, T_YEAR, T_MONTH, T_DAY, T_CONVERT, T_DATEADD, T_DATEDIFF, T_DATEPART, T_DATENAME,
// T_SUBSTRING, T_REPLICATE, T_STUFF, T_STR, T_ISNUMERIC, and T_ADD and T_SUB for + and - whose
// meaning depends on the values. It also replaces like() with T-SQL's LIKE (classes in brackets,
// case ignored) and the NOCASE collation with one that ignores trailing blanks, as SQL Server
// compares text; the schema file names only NOCASE, so the sqlite3 shell still reads it. Dates are text in
// the stored form 'yyyy-MM-dd hh:mm:ss'. A value that SQL Server would refuse to convert
// raises an SQL error rather than giving a made-up result.
// Returns false when the connection is not an open SQLite one.
bool registerSqliteFunctions(const QSqlDatabase &db);
// The same on the engine's own handle.
bool registerSqliteFunctions(sqlite3 *sqlite);

} // namespace Sql
