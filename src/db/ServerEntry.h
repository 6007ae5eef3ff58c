#pragma once

#include <QString>

// An entry of freetds.conf, found where FreeTDS looks for it: the file $FREETDSCONF names, else
// ~/.freetds.conf, else the system's /etc/freetds/freetds.conf; the first file holding the entry
// is the one read.
namespace ServerEntry {

struct Found
{
    QString file;            // the file that holds the entry; empty when none does
    bool namesAuthority = false; // a `ca file` in the entry or the file's [global]
};

Found lookUp(const QString &entry);

// The same, in the files given, in that order (a test hook).
Found lookUpIn(const QString &entry, const QStringList &files);

} // namespace ServerEntry
