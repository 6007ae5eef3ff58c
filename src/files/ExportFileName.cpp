/*
 * Checks only the last part of the typed path for refused characters, then adds the extension
 * where none is given.
 */
#include "ExportFileName.h"

#include <QFileInfo>

namespace ExportFileName {

namespace {

// Characters of patterns, and those Windows refuses in names.
const QString kRefused = QStringLiteral("*?\"<>|");

} // namespace

Choice workbook(const QString &typed)
{
    const QFileInfo file(typed);
    for (const QChar c : file.fileName()) {
        if (kRefused.contains(c))
            return {{}, QStringLiteral("文件名“%1”中不能有 * ? \" < > | 这些字符，请重新输入文件名。").arg(file.fileName())};
    }
    if (!file.suffix().isEmpty() || file.isDir())
        return {typed, {}};
    // "report." has an empty suffix too and becomes "report.xlsx", without a second dot.
    return {typed + (typed.endsWith(u'.') ? QStringLiteral("xlsx") : QStringLiteral(".xlsx")), {}};
}

} // namespace ExportFileName
