#pragma once

#include <QString>

// The workbook an export writes, from the name the user typed or picked. The save dialog hands a
// typed pattern (*.xlsx) over as the name, so a name with such characters is refused; a name
// without an extension gets the workbook's, so that the file opens as one.
namespace ExportFileName {

struct Choice
{
    QString path;    // empty when refused
    QString refusal; // why, for the user
};

Choice workbook(const QString &typed);

} // namespace ExportFileName
