/*
 * Reads and writes string values in INI files, one for the user and one for the whole system. Each
 * call builds its own QSettings for the scope it needs and addresses the value as section/key.
 * useFolder() moves both files elsewhere for the calls that follow it.
 */
#include "Settings.h"

#include <QSettings>

namespace Settings {

namespace {

const QString kApplication = QStringLiteral("Corvanta2011");

// A fresh object each time: values are read as they stand now, not as cached.
QSettings store(QSettings::Scope scope)
{
    return QSettings(QSettings::IniFormat, scope, kApplication, kApplication);
}

QString path(const QString &section, const QString &key)
{
    // QSettings takes the part before the slash as the INI group, so each section becomes a
    // [section] heading.
    return section + u'/' + key;
}

} // namespace

QString value(const QString &section, const QString &key)
{
    return store(QSettings::UserScope).value(path(section, key)).toString();
}

bool contains(const QString &section, const QString &key)
{
    return store(QSettings::UserScope).contains(path(section, key));
}

void setValue(const QString &section, const QString &key, const QString &value)
{
    store(QSettings::UserScope).setValue(path(section, key), value);
}

QString systemValue(const QString &section, const QString &key)
{
    return store(QSettings::SystemScope).value(path(section, key)).toString();
}

bool systemContains(const QString &section, const QString &key)
{
    return store(QSettings::SystemScope).contains(path(section, key));
}

void setSystemValue(const QString &section, const QString &key, const QString &value)
{
    store(QSettings::SystemScope).setValue(path(section, key), value);
}

void useFolder(const QString &folder)
{
    // setPath() affects only QSettings objects made afterwards, which suffices here because
    // store() never keeps one.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + QStringLiteral("/user"));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
}

} // namespace Settings
