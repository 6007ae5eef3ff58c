#pragma once

#include "Outcome.h"
#include "db/Connection.h"

#include <QString>

// The one database connection of the program, shared by every window.

// The open connection; throws DbError when there is none.
Connection &DBConnection();
bool hasDBConnection();

// What the connection was opened on, for messages; never holds the password.
QString DBConnectionString();

// Replaces DBConnection with a new connection; the failure, when it cannot, for the caller to show.
// Settings that name no database (no server or database, or a folder for SQLite's file) are refused
// with what to set and where.
Outcome OpenConnection(const QString &userId, const QString &password, const QString &databaseName,
                    const QString &server);

// Closes and opens the connection again: every record set open on it ends.
// With the flag the command time-out is lifted for the connection's life.
void ReopenConnection(bool liftCommandTimeout = false);

// Test hook and teardown: drops the connection.
void CloseDBConnection();
