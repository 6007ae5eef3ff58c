#pragma once

#include <QByteArray>
#include <QString>

// A file for its user alone, as one that names payees, accounts or amounts must be: mode 0600
// whatever the umask or the mode of a file it replaces, in a folder that is the user's own, no link,
// and that no other account may write.
namespace PrivateFile {

// Writes the bytes whole, replacing a plain file of that name; a link, a FIFO, a folder or a device
// there is refused unopened, never written through or replaced. On failure returns false, leaves
// no partial file and puts the reason in *reason.
bool write(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

} // namespace PrivateFile
