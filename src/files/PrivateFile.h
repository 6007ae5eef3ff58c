#pragma once

#include <QByteArray>
#include <QString>

// A file for its user alone, as one that names payees, accounts or amounts must be: mode 0600
// whatever the umask, the folder's mode or the mode of a file it replaces.
namespace PrivateFile {

// Writes the bytes whole, replacing the file. On failure returns false, leaves no partial file
// and puts the reason in *reason.
bool write(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

} // namespace PrivateFile
