#pragma once

#include <QString>

// The folder of the program's own files: MDI.BMP, the payment files, the
// log-off signal, temporary files. The executable's folder unless the
// environment (CORVANTA_PROGRAM_FOLDER) or the setting Finora/ProgramFolder names another.
namespace ProgramFolder {

QString path();
QString filePath(const QString &fileName);
// A file that comes with the program (MDI.BMP): the folder's own copy if it holds one, else
// the installed one, in share/finora beside the executable's bin folder.
QString suppliedFilePath(const QString &fileName);

// Test hook; an empty text drops the override.
void setOverride(const QString &folder);

} // namespace ProgramFolder
