#include "Registry.h"

#include "Settings.h"

#include <QSettings>

namespace Registry {

namespace {

// Beside the system-wide settings, in the fixed folder no environment variable moves.
QSettings store()
{
    return QSettings(Settings::systemFolder() + QStringLiteral("/Registry.ini"), QSettings::IniFormat);
}

QString settingsKey(const QString &rootKey, const QString &keyPath, const QString &valueName)
{
    QString path = keyPath;
    path.replace(u'\\', u'/');
    return rootKey + u'/' + path + u'/' + valueName;
}

} // namespace

bool value(const QString &rootKey, const QString &keyPath, const QString &valueName, QString *text)
{
    const QSettings settings = store();
    const QString key = settingsKey(rootKey, keyPath, valueName);
    const bool found = settings.contains(key);
    if (text)
        *text = found ? settings.value(key).toString() : QString();
    return found;
}

void setValue(const QString &rootKey, const QString &keyPath, const QString &valueName,
              const QString &text)
{
    store().setValue(settingsKey(rootKey, keyPath, valueName), text);
}

} // namespace Registry
