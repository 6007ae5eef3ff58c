#pragma once

#include "session/core/LoginRecord.h"
#include "session/core/Outcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class Connection;

// The checks behind the login window: hand-over, super-user, staff and posts.
namespace SignIn {

struct PostEntry
{
    QString caption; // 部门名称 岗位名称(主要|兼职), names as stored
    LoginRecordFields record; // untrimmed; the choice trims it
};

// Reads company names and connection settings and opens DBConnection; refuses, naming the file,
// when the system-wide settings are there but this account may not read them.
Outcome openConfiguredConnection();

// The login a parent program handed over, when that user is employed and holds
// that post. The user id is taken trimmed; the other fields come from the database.
std::optional<LoginRecordFields> handOver(Connection &db, const QStringList &fields);

// True when both super-user settings exist and the typed pair matches them.
bool isSuperUser(const QString &typedName, const QString &typedPassword);
bool staffMatches(Connection &db, const QString &typedName, const QString &password);
QList<PostEntry> posts(Connection &db, const QString &typedName);

// "pbkdf2-sha256$<iterations>$<salt>$<key>" (base64), the form the super-user setting holds.
QString hashPassword(const QString &password, const QByteArray &salt = {});
bool passwordMatches(const QString &password, const QString &storedHash);

} // namespace SignIn
