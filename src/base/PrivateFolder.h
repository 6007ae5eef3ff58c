#pragma once

#include <QString>

#include <optional>

// A folder of the user's own files, made for this user alone: mode 0700 whatever the umask, as
// is any folder above it that has to be made with it. A folder already there keeps its mode.
namespace PrivateFolder {

// What stops the folder taking files: the system's error number and the path it concerns, a
// folder above that takes no new folder or a file standing on the way; empty for the folder itself.
struct Failure
{
    int error = 0;
    QString at;
};

// Makes the folder when it is missing; nothing when it then takes files.
std::optional<Failure> make(const QString &folder);

// A folder there that another account could plant or swap files in: a link, another account's
// folder, or one that its group or others may write.
struct Exposed
{
    bool link = false;
    uint owner = 0;
    uint mode = 0;
};

// Nothing when the folder is missing or no folder, or is the user's own that only the user writes.
std::optional<Exposed> exposed(const QString &folder);

} // namespace PrivateFolder
