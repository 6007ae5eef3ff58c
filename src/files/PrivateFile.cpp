#include "PrivateFile.h"

#include "FileFailure.h"

#include <QSaveFile>

namespace PrivateFile {

bool write(const QString &path, const QByteArray &bytes, QString *reason)
{
    QSaveFile file(path);
    // Unbuffered: Qt 6.4 renames a file into place whose buffered bytes failed to reach the disk.
    // The draft is narrowed before it holds a byte; the rename keeps its mode.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        // A write cut short leaves no error on the file.
        const QFileDevice::FileError failure = file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
        if (reason)
            *reason = FileFailure::reason(path, failure);
        return false;
    }
    return true;
}

} // namespace PrivateFile
