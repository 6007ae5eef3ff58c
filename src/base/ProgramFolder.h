#pragma once

#include <QByteArray>
#include <QString>

// The folder of the program's own files: MDI.BMP, the payment files, the
// log-off signal, temporary files. The environment (CORVANTA_PROGRAM_FOLDER) or the setting
// Finora/ProgramFolder names it, else it is the default below; the setting's "~/…" or "$HOME/…"
// is in the user's home.
namespace ProgramFolder {

QString path();
// Asked before the program writes there: empty when the folder takes files, else why not and what
// cures it, for the user. Whichever names it, a folder that is missing is made now, for the user
// alone (mode 0700, PrivateFolder); one already there keeps its mode, but is refused when it is a
// link, another account's, or one that its group or others may write.
QString whyUnusable();
// The executable's folder in a build tree (the user's own and writable, with no installed
// share/finora beside it), else the user's data folder: an installed program, root's too, never
// writes beside itself.
QString defaultPath(const QString &executableFolder);
// The user's own data folder, ~/.local/share/Corvanta2011 (under $XDG_DATA_HOME when set), made
// mode 0700 when it is not there yet.
QString userDataFolder();
QString filePath(const QString &fileName);
// The bytes of a file that comes with the program (MDI.BMP): the folder's own copy if it holds
// one as a plain file of at most `limit` bytes, else the installed one, in share/finora beside the
// executable's bin folder; empty when neither is. A link, a FIFO or a folder at either name is
// passed over, never followed or waited on.
QByteArray readSuppliedFile(const QString &fileName, qint64 limit);

// Test hook; an empty text drops the override.
void setOverride(const QString &folder);

} // namespace ProgramFolder
