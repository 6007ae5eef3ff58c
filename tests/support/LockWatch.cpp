#include "LockWatch.h"

#include <sqlite3.h>

#include <csignal>

#include <unistd.h>

namespace {

// The database file as SQLite opened it, followed in the same allocation by the file itself.
struct WatchedFile
{
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_watched;
int g_out = -1;
int g_level = SQLITE_LOCK_NONE;
// Since the write lock was found taken, until this connection takes it.
bool g_waiting = false;

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<WatchedFile *>(file)->real;
}

void say(char what)
{
    // A watcher that stopped reading hears no more.
    if (::write(g_out, &what, 1) != 1)
        g_out = -1;
}

bool writeLockedByAnother(sqlite3_file *real)
{
    int locked = 0;
    return g_level < SQLITE_LOCK_RESERVED && real->pMethods->xCheckReservedLock(real, &locked) == SQLITE_OK
           && locked;
}

int lock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    const int result = real->pMethods->xLock(real, level);
    if (level == SQLITE_LOCK_RESERVED && (result & 0xff) == SQLITE_BUSY)
        g_waiting = true;
    if (result != SQLITE_OK)
        return result;
    g_level = level;
    if (level >= SQLITE_LOCK_RESERVED)
        g_waiting = false;
    if (level == SQLITE_LOCK_SHARED && g_waiting && writeLockedByAnother(real)) {
        say('s');
        ::raise(SIGSTOP);
    }
    return result;
}

int unlock(sqlite3_file *file, int level)
{
    sqlite3_file *real = realOf(file);
    const int result = real->pMethods->xUnlock(real, level);
    if (result == SQLITE_OK)
        g_level = level;
    return result;
}

int checkReservedLock(sqlite3_file *file, int *locked)
{
    if (g_waiting && g_level == SQLITE_LOCK_NONE)
        say('l');
    sqlite3_file *real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, locked);
}

// The rest goes to the file as it is.
const sqlite3_io_methods kMethods = {
    1,
    [](sqlite3_file *f) { return realOf(f)->pMethods->xClose(realOf(f)); },
    [](sqlite3_file *f, void *data, int size, sqlite3_int64 at) {
        return realOf(f)->pMethods->xRead(realOf(f), data, size, at);
    },
    [](sqlite3_file *f, const void *data, int size, sqlite3_int64 at) {
        return realOf(f)->pMethods->xWrite(realOf(f), data, size, at);
    },
    [](sqlite3_file *f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); },
    [](sqlite3_file *f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
    [](sqlite3_file *f, sqlite3_int64 *size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
    lock,
    unlock,
    checkReservedLock,
    [](sqlite3_file *f, int op, void *arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
    [](sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
    [](sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
    // Version 1: no shared memory, no memory mapping.
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Only the database file itself is watched: its journal takes no locks.
int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    if (!(flags & SQLITE_OPEN_MAIN_DB))
        return g_real->xOpen(g_real, name, file, flags, outFlags);
    auto *watched = reinterpret_cast<WatchedFile *>(file);
    watched->real = reinterpret_cast<sqlite3_file *>(watched + 1);
    const int result = g_real->xOpen(g_real, name, watched->real, flags, outFlags);
    file->pMethods = result == SQLITE_OK ? &kMethods : nullptr;
    return result;
}

} // namespace

bool watchLockWaits(int out)
{
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real)
        return false;
    g_out = out;
    g_watched = *g_real;
    g_watched.zName = "finora-lock-watch";
    g_watched.szOsFile = int(sizeof(WatchedFile)) + g_real->szOsFile;
    g_watched.xOpen = open;
    return sqlite3_vfs_register(&g_watched, 1) == SQLITE_OK;
}
