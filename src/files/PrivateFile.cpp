#include "PrivateFile.h"

#include "FileFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFile {

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
constexpr int kDraftTries = 16;

// Closes the descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QFileDevice::FileError errorOf(int error, QFileDevice::FileError otherwise)
{
    if (error == ENOSPC || error == EDQUOT)
        return QFileDevice::ResourceError;
    if (error == EACCES || error == EPERM)
        return QFileDevice::PermissionsError;
    return otherwise;
}

// What stands at the name when it is no plain file; empty for a plain file or none. Asked without
// opening it, so that a FIFO holds nothing up.
QString notAFile(int folder, const QByteArray &name)
{
    struct stat status;
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISREG(status.st_mode))
        return {};
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("这个名字是一个链接，不是文件");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("这个名字是一个管道（FIFO），不是文件");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("这是一个文件夹，不是文件");
    return QStringLiteral("这个名字是一个设备或套接字，不是文件");
}

// The folder is opened once and every name is taken relative to it, so that a folder or link put
// in its place later takes nothing. Only the user's own folder that no other account may write
// holds the file: another could swap it for a file of its own after it is written.
int openFolder(const QString &folder, const QString &path, QString *reason)
{
    const QByteArray name = QFile::encodeName(folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    if (fd < 0) {
        const bool link = ::lstat(name.constData(), &status) == 0 && S_ISLNK(status.st_mode);
        *reason = link ? QStringLiteral("文件夹是一个链接") : FileFailure::reason(path, QFileDevice::OpenError);
    } else if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid()) {
        *reason = QStringLiteral("文件夹不属于您");
    } else if (status.st_mode & (S_IWGRP | S_IWOTH)) {
        *reason = QStringLiteral("别的账户可以在这个文件夹里写入");
    } else {
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool writeAll(int file, const QByteArray &bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(file, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

// A new file of a name no one else holds, for the user alone whatever the umask; -1 on failure.
int makeDraft(int folder, QByteArray *name)
{
    for (int i = 0; i < kDraftTries; ++i) {
        *name = ".finora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const int fd = ::openat(folder, name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                kOwnerOnly);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes the draft whole, then puts it in place of the name; returns the system's error number.
int writeAndPlace(int folder, const QByteArray &name, const QByteArray &bytes)
{
    QByteArray draftName;
    const int draft = makeDraft(folder, &draftName);
    if (draft < 0)
        return errno;
    const bool written = ::fchmod(draft, kOwnerOnly) == 0 && writeAll(draft, bytes) && ::fsync(draft) == 0;
    int error = written ? 0 : (errno ? errno : EIO);
    if (::close(draft) != 0 && !error)
        error = errno;
    if (!error && ::renameat(folder, draftName.constData(), folder, name.constData()) != 0)
        error = errno;
    if (error)
        ::unlinkat(folder, draftName.constData(), 0);
    return error;
}

} // namespace

bool write(const QString &path, const QByteArray &bytes, QString *reason)
{
    QString refusal;
    const QFileInfo target(path);
    const QByteArray name = QFile::encodeName(target.fileName());
    const Descriptor folder(openFolder(QDir::cleanPath(target.absolutePath()), path, &refusal));
    if (folder.get() >= 0)
        refusal = notAFile(folder.get(), name);
    if (folder.get() >= 0 && refusal.isEmpty()) {
        const int error = writeAndPlace(folder.get(), name, bytes);
        if (!error)
            return true;
        refusal = FileFailure::reason(path, errorOf(error, QFileDevice::WriteError));
    }
    if (reason)
        *reason = refusal;
    return false;
}

} // namespace PrivateFile
