#include "FileFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <climits>

namespace FileFailure {

namespace {

// The nearest path on the way to the file that exists: a folder, or a file standing where a
// folder should be.
QFileInfo nearestExisting(const QFileInfo &target)
{
    QFileInfo at(target.absolutePath());
    while (!at.exists() && !at.isRoot())
        at.setFile(at.absolutePath());
    return at;
}

// The system refuses a name longer than NAME_MAX bytes, or a path longer than PATH_MAX, when the
// file is put in place: Qt then reports a failed copy.
bool nameTooLong(const QFileInfo &target)
{
    return QFile::encodeName(target.fileName()).size() > NAME_MAX
           || QFile::encodeName(target.absoluteFilePath()).size() >= PATH_MAX;
}

} // namespace

QString reason(const QString &path, QFileDevice::FileError error)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    const QFileInfo existing = nearestExisting(target);
    const QStorageInfo disk(existing.isDir() ? existing.absoluteFilePath() : existing.absolutePath());
    // Folders of the system's own (/proc, /sys) have no size and take no files.
    const bool full = disk.isValid() && disk.bytesTotal() > 0 && disk.bytesAvailable() == 0;
    if (error == QFileDevice::ResourceError || full)
        return QStringLiteral("磁盘空间不足");
    if (target.isDir())
        return QStringLiteral("这是一个文件夹，不是文件");
    if (!folder.isDir())
        return existing.isDir() ? QStringLiteral("文件夹不存在")
                                : QStringLiteral("路径中的“%1”是一个文件，不是文件夹").arg(existing.fileName());
    if (nameTooLong(target))
        return QStringLiteral("文件名太长");
    if (disk.isValid() && disk.isReadOnly())
        return QStringLiteral("磁盘是只读的");
    if (target.exists() && !target.isReadable())
        return QStringLiteral("没有读取这个文件的权限");
    if (error == QFileDevice::PermissionsError || (!target.exists() && !folder.isWritable()))
        return QStringLiteral("没有在这个文件夹里写文件的权限");
    if (error == QFileDevice::ReadError)
        return QStringLiteral("读取文件时出错");
    if (target.exists() && !target.isWritable())
        return QStringLiteral("文件是只读的");
    switch (error) {
    case QFileDevice::WriteError: return QStringLiteral("写入文件时出错");
    case QFileDevice::RenameError:
    case QFileDevice::RemoveError:
    case QFileDevice::CopyError: return QStringLiteral("文件无法替换");
    default: return QStringLiteral("这个位置不能存放文件");
    }
}

QString reason(const QFileDevice &file)
{
    return reason(file.fileName(), file.error());
}

} // namespace FileFailure
