#pragma once

#include <QString>

// The settings store of application "Corvanta2011". Per-user values hold the
// connection and company names; the system-wide scope, which only an
// administrator can write, holds what a user must not change for himself.
namespace Settings {

// Our own section for the keys the program adds.
inline constexpr char kOwnSection[] = "Finora";

QString value(const QString &section, const QString &key); // empty when absent
bool contains(const QString &section, const QString &key);
void setValue(const QString &section, const QString &key, const QString &value);

QString systemValue(const QString &section, const QString &key);
bool systemContains(const QString &section, const QString &key);
void setSystemValue(const QString &section, const QString &key, const QString &value);

// Test hook: both scopes are kept in files under this folder.
void useFolder(const QString &folder);

} // namespace Settings
