#pragma once

#include <QString>

namespace Sql {

// Rewrites one T-SQL statement (or a batch separated by ';') into SQLite's dialect:
// SELECT TOP n -> LIMIT n, table hints and dbo. prefixes removed, N'..' -> '..', the T-SQL
// functions SQLite lacks renamed to the ones registerSqliteFunctions() (SqliteFunctions.h)
// provides, CAST to a date or text type made a T_CONVERT, and a + b / a - b made T_ADD(a, b) /
// T_SUB(a, b) unless both sides are surely numbers, so that texts join and dates move by days.
// Text inside strings, comments and quoted or bracketed names is never touched.
// A construct that cannot be translated faithfully (TOP n PERCENT other than 100 PERCENT,
// TOP ... WITH TIES, TOP in a UNION member, TOP ? ahead of other ? placeholders) is left
// as it is, so that SQLite reports a syntax error instead of running different SQL.
QString toSqlite(const QString &tsql);

} // namespace Sql
