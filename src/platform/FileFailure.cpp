/*
 * Turns a failed file operation into one short phrase for the user, weighing the reported error
 * code against what the disk, folder and file look like at that moment. The checks run in a fixed
 * order and the first match wins.
 */
#include "FileFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace FileFailure {

namespace {

// The nearest folder on the way to the path that exists, where the disk can be asked about.
QString existingFolderOf(const QFileInfo &target)
{
    QDir folder = target.absoluteDir();
    // Climbs one parent per step and stops at the root at the latest: for /a/b/c.xls with only /a
    // present it goes from /a/b to /a.
    while (!folder.exists() && !folder.isRoot())
        folder.setPath(QFileInfo(folder.absolutePath()).absolutePath());
    return folder.absolutePath();
}

} // namespace

QString reason(const QString &path, QFileDevice::FileError error)
{
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    const QStorageInfo disk(existingFolderOf(target));
    // Folders of the system's own (/proc, /sys) have no size and take no files.
    const bool full = disk.isValid() && disk.bytesTotal() > 0 && disk.bytesAvailable() == 0;
    // Asked first, because a full disk can surface under a different error code.
    if (error == QFileDevice::ResourceError || full)
        return QStringLiteral("磁盘空间不足");
    if (target.isDir())
        return QStringLiteral("这是一个文件夹，不是文件");
    if (!folder.isDir())
        return QStringLiteral("文件夹不存在");
    if (disk.isValid() && disk.isReadOnly())
        return QStringLiteral("磁盘是只读的");
    if (target.exists() && !target.isReadable())
        return QStringLiteral("没有读取这个文件的权限");
    // A permission error on an existing, readable file ends here too; a missing file needs a
    // writable folder.
    if (error == QFileDevice::PermissionsError || (!target.exists() && !folder.isWritable()))
        return QStringLiteral("没有在这个文件夹里写文件的权限");
    if (error == QFileDevice::ReadError)
        return QStringLiteral("读取文件时出错");
    if (target.exists() && !target.isWritable())
        return QStringLiteral("文件是只读的");
    // Reached only when the state of the disk explains nothing, so the code alone decides.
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
