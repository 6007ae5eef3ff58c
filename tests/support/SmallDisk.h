#pragma once

#include <QByteArray>

#include <sched.h>
#include <sys/mount.h>

// Mounts a file system of `size` ("64k") over `folder`, seen by this process alone, for a test's
// second process that needs a disk that fills. False without root's rights.
inline bool mountSmallDisk(const QByteArray &folder, const char *size)
{
    const QByteArray options = QByteArray("size=") + size;
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && mount("tmpfs", folder.constData(), "tmpfs", 0, options.constData()) == 0;
}
