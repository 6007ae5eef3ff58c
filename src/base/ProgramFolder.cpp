#include "ProgramFolder.h"

#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramFolder {

namespace {
QString g_override;
}

QString path()
{
    if (!g_override.isEmpty())
        return g_override;
    const QString fromEnvironment = qEnvironmentVariable("CORVANTA_PROGRAM_FOLDER");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fromSettings = Settings::value(Settings::kOwnSection, QStringLiteral("ProgramFolder"));
    if (!fromSettings.isEmpty())
        return fromSettings;
    return QCoreApplication::applicationDirPath();
}

QString filePath(const QString &fileName)
{
    return QDir(path()).filePath(fileName);
}

QString suppliedFilePath(const QString &fileName)
{
    const QString own = filePath(fileName);
    if (QFileInfo::exists(own))
        return own;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/finora/") + fileName);
}

void setOverride(const QString &folder)
{
    g_override = folder;
}

} // namespace ProgramFolder
