#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Settings {

namespace {

const QString kApplication = QStringLiteral("Corvanta2011");
const QString kFixedSystemFolder = QStringLiteral("/etc/xdg/Corvanta2011");
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

QString &systemFolderSetting()
{
    static QString folder = kFixedSystemFolder;
    return folder;
}

// Where a user's settings live: XDG_CONFIG_HOME, or ~/.config.
QString &userFolderSetting()
{
    static QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder;
}

// A fresh object each time: values are read as they stand now, not as cached. Each
// store is one named file, so QSettings looks for no fallback along XDG_CONFIG_DIRS.
QSettings userStore()
{
    return QSettings(userFile(), QSettings::IniFormat);
}

QSettings systemStore()
{
    return QSettings(systemFile(), QSettings::IniFormat);
}

QString path(const QString &section, const QString &key)
{
    return section + u'/' + key;
}

// Saved at once. A value the file did not take is taken back: the store would otherwise keep it
// for this program's later reads, and try it again at the next save.
bool store(QSettings &settings, const QString &path, const QString &value)
{
    const QVariant before = settings.value(path);
    settings.setValue(path, value);
    settings.sync();
    if (settings.status() != QSettings::AccessError)
        return true;
    if (before.isValid())
        settings.setValue(path, before);
    else
        settings.remove(path);
    settings.sync();
    return false;
}

// What the system-wide file is made: its group (-1: the writer's) and mode.
struct Ownership
{
    gid_t group = gid_t(-1);
    mode_t mode = 0644;
    bool groupOnly() const { return !(mode & S_IROTH); }
};

// The group named; else a file found closed to others keeps its group; else the writer's, open to all.
// Nullopt for a group that does not exist.
std::optional<Ownership> ownershipFor(const QString &file, const QString &group)
{
    if (!group.isEmpty()) {
        const struct group *found = getgrnam(group.toLocal8Bit().constData());
        if (!found)
            return std::nullopt;
        return Ownership{found->gr_gid, 0640};
    }
    struct stat found{};
    if (::stat(QFile::encodeName(file).constData(), &found) == 0 && !(found.st_mode & S_IROTH))
        return Ownership{found.st_gid, 0640};
    return Ownership{};
}

bool holdsSecret(const QSettings &settings)
{
    const QStringList keys = settings.allKeys();
    return std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) { return isSecret(key); });
}

// The file's bytes into the temporary one, made owner-only by mkstemp and left so until it is complete.
bool copyInto(const QString &file, int temporary)
{
    QFile found(file);
    if (!found.exists())
        return true;
    if (!found.open(QIODevice::ReadOnly))
        return false;
    QFile out;
    return out.open(temporary, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) && out.write(found.readAll()) == found.size()
           && out.flush();
}

// Gives the complete temporary file its group and mode, on the disk before it is renamed.
bool seal(const QString &temporary, const Ownership &ownership)
{
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool sealed = fchown(fd, uid_t(-1), ownership.group) == 0 && fchmod(fd, ownership.mode) == 0 && fsync(fd) == 0;
    ::close(fd);
    return sealed;
}

SystemWrite writeTemporary(const QString &temporary, const QString &path, const QString &value, const Ownership &ownership)
{
    {
        QSettings settings(temporary, QSettings::IniFormat);
        settings.setValue(path, value);
        settings.sync();
        if (settings.status() == QSettings::AccessError)
            return SystemWrite::NotWritten;
        if (!ownership.groupOnly() && holdsSecret(settings))
            return SystemWrite::SecretNeedsGroup;
    }
    return seal(temporary, ownership) ? SystemWrite::Saved : SystemWrite::NotWritten;
}

} // namespace

QString userFile()
{
    return userFolderSetting() + u'/' + kApplication + u'/' + kApplication + QStringLiteral(".ini");
}

QString normalisedPath(const QString &path)
{
    return path.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

QString value(const QString &section, const QString &key)
{
    const QSettings user = userStore();
    if (user.contains(path(section, key)))
        return user.value(path(section, key)).toString();
    return systemValue(section, key);
}

bool contains(const QString &section, const QString &key)
{
    return userStore().contains(path(section, key)) || systemContains(section, key);
}

void protectUserFile()
{
    QFile file(userFile());
    if (file.exists() && (file.permissions() & ~(kOwnerOnly | QFile::ReadUser | QFile::WriteUser)))
        file.setPermissions(kOwnerOnly);
}

bool setValue(const QString &section, const QString &key, const QString &value)
{
    // Made before the first write, owner-only: QSettings keeps the mode of the file it replaces.
    const QString file = userFile();
    QDir().mkpath(QFileInfo(file).path());
    QFile created(file);
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        created.close();
    protectUserFile();
    QSettings settings(file, QSettings::IniFormat);
    const bool stored = store(settings, path(section, key), value);
    protectUserFile();
    return stored;
}

QString systemValue(const QString &section, const QString &key)
{
    return systemStore().value(path(section, key)).toString();
}

bool systemContains(const QString &section, const QString &key)
{
    return systemStore().contains(path(section, key));
}

bool isSecret(const QString &path)
{
    return path.section(u'/', -1).compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
           || path.contains(QLatin1String("password"), Qt::CaseInsensitive)
           || path.contains(QLatin1String("hash"), Qt::CaseInsensitive);
}

// QSettings' own atomic save would make the file anew as the writer's group: the group the file
// is read by would be lost. So the whole file is made here, under a name nobody else may read.
SystemWrite setSystemValue(const QString &section, const QString &key, const QString &value, const QString &group)
{
    const QString file = systemFile();
    const std::optional<Ownership> ownership = ownershipFor(file, group);
    if (!ownership)
        return SystemWrite::NoSuchGroup;
    // A folder made here is open to every account whatever the administrator's umask: the file's
    // own mode says who reads it.
    QDir().mkpath(QFileInfo(systemFolder()).path());
    if (QDir().mkdir(systemFolder()))
        QFile::setPermissions(systemFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QByteArray name = QFile::encodeName(file) + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return SystemWrite::NotWritten;
    const QString temporary = QFile::decodeName(name);
    const bool copied = copyInto(file, fd);
    ::close(fd);
    const SystemWrite written = copied ? writeTemporary(temporary, path(section, key), value, *ownership)
                                       : SystemWrite::NotWritten;
    if (written != SystemWrite::Saved || ::rename(name.constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(temporary);
        return written == SystemWrite::Saved ? SystemWrite::NotWritten : written;
    }
    return SystemWrite::Saved;
}

bool canReadSystemFile()
{
    const int fd = ::open(QFile::encodeName(systemFile()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == ENOENT || errno == ENOTDIR;
}

QString systemFileGroup()
{
    struct stat found{};
    if (::stat(QFile::encodeName(systemFile()).constData(), &found) != 0)
        return {};
    // A group the system has no name for is known by its number, as ls shows it.
    const struct group *named = getgrgid(found.st_gid);
    return named ? QString::fromLocal8Bit(named->gr_name) : QString::number(found.st_gid);
}

QString systemFile()
{
    return systemFolder() + u'/' + kApplication + QStringLiteral(".ini");
}

QString systemFolder()
{
    return systemFolderSetting();
}

void useFolder(const QString &folder)
{
    userFolderSetting() = folder + QStringLiteral("/user");
    systemFolderSetting() = folder + QStringLiteral("/system/") + kApplication;
}

} // namespace Settings
