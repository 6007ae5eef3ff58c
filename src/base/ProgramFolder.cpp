#include "ProgramFolder.h"

#include "PrivateFolder.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace ProgramFolder {

namespace {

QString g_override;

struct Chosen
{
    QString folder;
    bool byEnvironment = false;
};

// "~/…" and "$HOME/…", as a system-wide setting names each user's own folder.
QString inHome(const QString &folder)
{
    for (const QLatin1String home : {QLatin1String("~"), QLatin1String("$HOME")}) {
        if (folder == home || folder.startsWith(home + u'/'))
            return QDir::homePath() + folder.mid(home.size());
    }
    return folder;
}

Chosen chosen()
{
    if (!g_override.isEmpty())
        return {g_override};
    const QString fromEnvironment = qEnvironmentVariable("CORVANTA_PROGRAM_FOLDER");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment, true};
    const QString fromSettings = Settings::value(Settings::kOwnSection, QStringLiteral("ProgramFolder"));
    if (!fromSettings.isEmpty())
        return {inHome(fromSettings)};
    return {defaultPath(QCoreApplication::applicationDirPath())};
}

QString installedFolder(const QString &executableFolder)
{
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/finora"));
}

// A build tree, where a developer runs the program: the user's own folder, writable, with no
// installed share/finora beside it. An installed program, root's too, never writes beside itself.
bool isOwnBuildFolder(const QString &executableFolder)
{
    const QByteArray name = QFile::encodeName(executableFolder);
    struct stat status;
    return ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
           && ::access(name.constData(), W_OK | X_OK) == 0 && !QFileInfo(installedFolder(executableFolder)).isDir();
}

// How the user names another folder: as this one was named, or by the user's own setting, which
// comes before the system-wide one.
QString otherFolder(bool byEnvironment)
{
    return byEnvironment
               ? QStringLiteral("在环境变量 CORVANTA_PROGRAM_FOLDER 中指定另一个文件夹")
               : QStringLiteral("用 finora-config set Finora/ProgramFolder <文件夹> 指定另一个文件夹");
}

// What stops the folder, and the cure that fits it.
QString causeAndCure(const PrivateFolder::Failure &failure, const QString &other)
{
    switch (failure.error) {
    case EACCES:
    case EPERM:
        if (failure.at.isEmpty())
            return QStringLiteral("没有在这个文件夹里写文件的权限。\n请让它的所有者给您写入的权限，或%1。").arg(other);
        return QStringLiteral("没有在文件夹 %1 里建立文件夹的权限。\n请让管理员建立这个文件夹并交给您，或%2。")
            .arg(failure.at, other);
    case EEXIST:
        return QStringLiteral("这个名字是一个文件，不是文件夹。\n请移走这个文件，或%1。").arg(other);
    case ENOTDIR:
        return QStringLiteral("路径中的 %1 是一个文件，不是文件夹。\n请移走这个文件，或%2。").arg(failure.at, other);
    case EROFS:
        return QStringLiteral("磁盘是只读的。\n请%1，放在可以写入的磁盘上。").arg(other);
    case ENOSPC:
        return QStringLiteral("磁盘空间不足。\n请清理磁盘后再试，或%1。").arg(other);
    case EDQUOT:
        return QStringLiteral("您的磁盘配额已用完。\n请删除不用的文件后再试，或%1。").arg(other);
    case ENAMETOOLONG:
        return QStringLiteral("路径太长。\n请%1。").arg(other);
    case ELOOP:
        return QStringLiteral("路径中的链接太多或绕成了圈。\n请%1。").arg(other);
    default:
        return QStringLiteral("系统不允许在这里建立或写入文件（错误号 %1）。\n请%2。").arg(failure.error).arg(other);
    }
}

QString accountName(uint uid)
{
    struct passwd entry;
    struct passwd *found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid_t(uid), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// Another account could put a link where a bank file goes, or swap the written file for its own
// before it reaches the bank: refused as ssh refuses such a ~/.ssh.
QString exposedAndCure(const QString &folder, const PrivateFolder::Exposed &exposed, const QString &other)
{
    if (exposed.link) {
        return QStringLiteral("这是一个链接（指向 %1），不是文件夹，文件会写到链接指向的地方。\n请%2，不要用链接。")
            .arg(QFileInfo(folder).symLinkTarget(), other);
    }
    const QString owner = accountName(exposed.owner);
    const QString mode = QString::number(exposed.mode, 8).rightJustified(4, u'0');
    if (exposed.owner != ::geteuid()) {
        return QStringLiteral("它属于用户 %1（权限 %2），不是您的，它的所有者可以调换写在里面的付款文件。\n请%3，用您自己建立的文件夹。")
            .arg(owner, mode, other);
    }
    return QStringLiteral("别的账户可以在这个文件夹里写入（所有者 %1，权限 %2），可以调换写在里面的付款文件。\n"
                          "请执行 chmod go-w %3，或%4。")
        .arg(owner, mode, folder, other);
}

} // namespace

QString path()
{
    return chosen().folder;
}

QString whyUnusable()
{
    const Chosen folder = chosen();
    const QString other = otherFolder(folder.byEnvironment);
    QString cause;
    if (const std::optional<PrivateFolder::Exposed> exposed = PrivateFolder::exposed(folder.folder))
        cause = exposedAndCure(folder.folder, *exposed, other);
    else if (const std::optional<PrivateFolder::Failure> failure = PrivateFolder::make(folder.folder))
        cause = causeAndCure(*failure, other);
    if (cause.isEmpty())
        return {};
    return QStringLiteral("程序文件夹 %1 无法使用：%2").arg(folder.folder, cause);
}

QString defaultPath(const QString &executableFolder)
{
    return isOwnBuildFolder(executableFolder) ? executableFolder : userDataFolder();
}

QString userDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Corvanta2011");
    // Made for this user alone: the payment files name payees and their accounts, the failure log
    // the statements' kinds and users.
    PrivateFolder::make(folder);
    return folder;
}

QString filePath(const QString &fileName)
{
    return QDir(path()).filePath(fileName);
}

namespace {

// The bytes of the plain file at `path`, opened without following a link or waiting on a FIFO or
// a device; none when something else stands there, it cannot be read, or it holds more than
// `limit` bytes.
std::optional<QByteArray> readPlainFile(const QString &path, qint64 limit)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0)
        return {};
    std::optional<QByteArray> bytes;
    struct stat status;
    QFile reader;
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= limit
        && reader.open(file, QIODevice::ReadOnly)) {
        const QByteArray read = reader.read(limit + 1);
        if (read.size() <= limit)
            bytes = read;
    }
    ::close(file);
    return bytes;
}

} // namespace

QByteArray readSuppliedFile(const QString &fileName, qint64 limit)
{
    if (std::optional<QByteArray> own = readPlainFile(filePath(fileName), limit))
        return *own;
    const QString installed = installedFolder(QCoreApplication::applicationDirPath()) + u'/' + fileName;
    return readPlainFile(installed, limit).value_or(QByteArray());
}

void setOverride(const QString &folder)
{
    g_override = folder;
}

} // namespace ProgramFolder
