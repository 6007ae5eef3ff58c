#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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
    return QSettings(systemFolder() + u'/' + kApplication + QStringLiteral(".ini"), QSettings::IniFormat);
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

bool setSystemValue(const QString &section, const QString &key, const QString &value)
{
    QSettings settings = systemStore();
    return store(settings, path(section, key), value);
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
