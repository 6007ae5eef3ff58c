#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Text in the system's ANSI code page of a Simplified Chinese desktop (936, GBK)
// with CR LF line ends: what the parent program and the banks' tools read.
namespace AnsiTextFile {

// nullopt when a character has no GBK form; nothing is replaced silently.
std::optional<QByteArray> encode(const QString &text);
std::optional<QString> decode(const QByteArray &bytes);

// Writes every line followed by CR LF, replacing the file, for its user alone (PrivateFile):
// what these files hold names payees and accounts. On failure returns false, leaves no partial
// file and puts the reason in *error.
bool write(const QString &path, const QStringList &lines, QString *error = nullptr);

} // namespace AnsiTextFile
