#include "Xlsx.h"

#include "TestDatabase.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>

namespace {

// Debian's python3-openpyxl lives with the system's interpreter, whatever else is on PATH.
QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

} // namespace

QJsonObject readWorkbook(const QString &path)
{
    QProcess p;
    p.start(python(), {sourcePath(QStringLiteral("tests/support/xlsxdump.py")), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("xlsxdump: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

bool openpyxlAvailable()
{
    return QProcess::execute(python(), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

bool runOpenpyxl(const QString &script, const QString &path)
{
    return QProcess::execute(python(), {QStringLiteral("-c"), script, path}) == 0;
}
