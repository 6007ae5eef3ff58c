#pragma once

#include <QString>

// The settings store of application "Corvanta2011". Per-user values hold the
// connection and company names; the system-wide file, which only an
// administrator can write, holds what a user must not change for himself.
namespace Settings {

// Our own section for the keys the program adds.
inline constexpr char kOwnSection[] = "Finora";

// Per-user values; a key the user's file lacks is read from the system-wide file.
QString value(const QString &section, const QString &key); // empty when absent
bool contains(const QString &section, const QString &key);
// Writes the user's file, readable by the user alone (mode 0600). False when the file could not
// take the value (a full disk): the file and what is read stay as they were.
bool setValue(const QString &section, const QString &key, const QString &value);
// Makes the user's file readable by the user alone when it is found wider; the program calls it at start.
void protectUserFile();
QString userFile();
// "Section/Key" as the store reads it: repeated slashes made one, leading and trailing ones dropped.
QString normalisedPath(const QString &path);

// A password or a hash ("Section/Key", normalised): never given on a command line, and never kept
// in a file every account can read.
bool isSecret(const QString &path);

// The system-wide file is the fixed /etc/xdg/Corvanta2011/Corvanta2011.ini: no
// environment variable (XDG_CONFIG_DIRS) can put another in its place.
QString systemValue(const QString &section, const QString &key);
bool systemContains(const QString &section, const QString &key);

enum class SystemWrite {
    Saved,
    SecretNeedsGroup, // the file would hold a secret that every account could read
    NoSuchGroup,
    NotWritten,       // the folder or the disk did not take it
};
// Writes the system-wide file whole (a temporary file, then a rename), nothing changed unless Saved.
// With a group the file becomes the writer's and that group's, mode 0640; without one a file found
// so keeps its group and mode, and any other is mode 0644 and may hold no secret.
SystemWrite setSystemValue(const QString &section, const QString &key, const QString &value,
                           const QString &group = {});
// False when the system-wide file is there but this account may not read it.
bool canReadSystemFile();
// The name of the system-wide file's group, whose accounts may read it when it is closed to
// others; empty when the file cannot be found.
QString systemFileGroup();
QString systemFile();
// The folder of the system-wide files (the registry's too).
QString systemFolder();

// Test hook: the user's file and the system-wide files are kept under this folder.
void useFolder(const QString &folder);

} // namespace Settings
