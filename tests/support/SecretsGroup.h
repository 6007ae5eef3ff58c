#pragma once

#include <QString>

#include <grp.h>
#include <unistd.h>

// A group the test may give the system-wide settings file when it holds a secret: root may give
// any, and one not its own shows that the file really changes group; another account only its own.
inline QString secretsGroup()
{
    if (geteuid() == 0 && getgrnam("users"))
        return QStringLiteral("users");
    const struct group *own = getgrgid(getegid());
    return own ? QString::fromLocal8Bit(own->gr_name) : QString();
}
