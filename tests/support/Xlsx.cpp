#include "Xlsx.h"

#include "Python.h"

#include <QJsonDocument>

QJsonObject readWorkbook(const QString &path)
{
    QByteArray output;
    if (!Python::run(QStringLiteral("import sys, xlsxdump\nxlsxdump.main(sys.argv[1])\n"), {path}, &output))
        return {};
    return QJsonDocument::fromJson(output).object();
}

bool openpyxlAvailable()
{
    return Python::hasOpenpyxl();
}

bool runOpenpyxl(const QString &script, const QString &path)
{
    return Python::run(script, {path});
}
