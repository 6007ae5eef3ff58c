#pragma once

#include <QFileDevice>
#include <QString>

// Why a file could not be opened, read or written, in a few Chinese words for the user. The
// system's own texts are English, so the reason is told from the kind of failure and from
// what stands at the path: a folder, no folder, a read-only disk, a full one, no right to write.
namespace FileFailure {

QString reason(const QString &path, QFileDevice::FileError error);
QString reason(const QFileDevice &file);

} // namespace FileFailure
