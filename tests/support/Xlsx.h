#pragma once

#include <QJsonObject>
#include <QString>

// A workbook as openpyxl reads it (see xlsxdump.py); empty when it cannot be read.
QJsonObject readWorkbook(const QString &path);
bool openpyxlAvailable();
// Runs a short openpyxl script with the path as sys.argv[1]; true when it succeeded.
bool runOpenpyxl(const QString &script, const QString &path);
