#include "ProgramFolder.h"

#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace ProgramFolder {

namespace {

QString g_override;

// "~/…" and "$HOME/…", as a system-wide setting names each user's own folder.
QString inHome(const QString &folder)
{
    for (const QLatin1String home : {QLatin1String("~"), QLatin1String("$HOME")}) {
        if (folder == home || folder.startsWith(home + u'/'))
            return QDir::homePath() + folder.mid(home.size());
    }
    return folder;
}

} // namespace

QString path()
{
    if (!g_override.isEmpty())
        return g_override;
    const QString fromEnvironment = qEnvironmentVariable("CORVANTA_PROGRAM_FOLDER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fromSettings = Settings::value(Settings::kOwnSection, QStringLiteral("ProgramFolder"));
    if (!fromSettings.isEmpty())
        return inHome(fromSettings);
    return defaultPath(QCoreApplication::applicationDirPath());
}

QString defaultPath(const QString &executableFolder)
{
    return QFileInfo(executableFolder).isWritable() ? executableFolder : userDataFolder();
}

QString userDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Corvanta2011");
    // Made for this user alone: the payment files name payees and their accounts, the failure log
    // the statements' kinds and users.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/finora/") + fileName;
    return readPlainFile(QDir::cleanPath(installed), limit).value_or(QByteArray());
}

void setOverride(const QString &folder)
{
    g_override = folder;
}

} // namespace ProgramFolder
