#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

namespace {

constexpr mode_t kOwnerOnly = S_IRWXU;

bool isFolder(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Cleaned, so that a trailing "/" or "/." does not lead lstat() through a link.
QString absoluteOf(const QString &folder)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

// The nearest path above `folder` that exists: what a "not a folder" failure is about.
QString nearestExisting(const QString &folder)
{
    QString at = QDir::cleanPath(folder + QStringLiteral("/.."));
    while (!QFileInfo::exists(at) && at != QDir::rootPath())
        at = QDir::cleanPath(at + QStringLiteral("/.."));
    return at;
}

std::optional<Failure> madeFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), kOwnerOnly) == 0) {
        // The umask may have taken the owner's own rights away.
        if (::chmod(name.constData(), kOwnerOnly) != 0)
            return Failure{errno, folder};
        return std::nullopt;
    }
    const int error = errno;
    if (error == EEXIST)
        return isFolder(folder) ? std::nullopt : std::optional<Failure>(Failure{EEXIST, folder});
    if (error == ENOENT) {
        const QString parent = QDir::cleanPath(folder + QStringLiteral("/.."));
        if (parent == folder)
            return Failure{ENOENT, folder};
        if (const std::optional<Failure> failure = madeFolder(parent))
            return failure;
        return madeFolder(folder);
    }
    if (error == ENOTDIR)
        return Failure{ENOTDIR, nearestExisting(folder)};
    if (error == EACCES || error == EPERM)
        return Failure{error, QDir::cleanPath(folder + QStringLiteral("/.."))};
    return Failure{error, folder};
}

} // namespace

std::optional<Failure> make(const QString &folder)
{
    const QString absolute = absoluteOf(folder);
    std::optional<Failure> failure = isFolder(absolute) ? std::nullopt : madeFolder(absolute);
    if (!failure && ::faccessat(AT_FDCWD, QFile::encodeName(absolute).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        failure = Failure{errno, absolute};
    if (failure && failure->at == absolute)
        failure->at.clear();
    return failure;
}

std::optional<Exposed> exposed(const QString &folder)
{
    struct stat status;
    if (::lstat(QFile::encodeName(absoluteOf(folder)).constData(), &status) != 0)
        return std::nullopt;
    const Exposed found{S_ISLNK(status.st_mode), status.st_uid, status.st_mode & 07777};
    if (found.link || (S_ISDIR(status.st_mode) && (found.owner != ::geteuid() || (found.mode & (S_IWGRP | S_IWOTH)))))
        return found;
    return std::nullopt;
}

} // namespace PrivateFolder
