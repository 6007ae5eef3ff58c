#pragma once

// The database side every benchmark needs: a fresh file with the program's schema, filled
// straight through the engine (the fill is never what is measured), and the program's
// connection opened on a copy of it so each timed run starts from the same rows.

#include "db/Connection.h"
#include "base/Settings.h"
#include "session/core/DbConnection.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include <sqlite3.h>

namespace BenchDatabase {

inline void exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("fixture: %s", error);
}

inline sqlite3_stmt *prepare(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        qFatal("bare: %s", sqlite3_errmsg(db));
    return statement;
}

inline void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// A new file holding the empty tables `schema` makes; the caller closes the handle.
inline sqlite3 *createWith(const QString &file, const QString &schema)
{
    QFile::remove(file);
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot create %s", qPrintable(file));
    // The fill waits for the disk on no statement: scripts insert one row a statement, and a
    // connection that measures opens the file again with its own settings.
    exec(db, QStringLiteral("PRAGMA synchronous = OFF"));
    exec(db, schema);
    return db;
}

// A new file holding the program's empty tables; the caller closes the handle.
inline sqlite3 *createWithSchema(const QString &file)
{
    QFile schema(QStringLiteral(FINORA_SOURCE_DIR "/schema/sqlite.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("no schema");
    return createWith(file, QString::fromUtf8(schema.readAll()));
}

// The program's connection on a fresh copy of the fixture.
inline void connectToCopy(const QString &fixture, const QString &copy)
{
    CloseDBConnection();
    QFile::remove(copy);
    if (!QFile::copy(fixture, copy) || !OpenConnection({}, {}, copy, {}).isDone())
        qFatal("cannot open the copy");
}

// Qt's driver opens the program's connection without the engine's own mutex (one thread uses it)
// and with a cache of its own; a floor that took a lock on every step would be a slower floor.
constexpr int kProgramOpenFlags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;

// The program's engine while its connection is open on SQLite, else null.
inline sqlite3 *programEngine()
{
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString &name : names) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            return *static_cast<sqlite3 *const *>(handle.constData());
    }
    return nullptr;
}

inline qint64 pragmaValue(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *statement = prepare(db, QByteArray("PRAGMA ") + pragma);
    const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return value;
}

// Waits for a lock as the program's connection does: again every 2 ms until its busy time has
// passed since the first try, by the clock, as a sleep may last longer than it was asked to.
inline int waitWhileBusyBare(void *, int tries)
{
    // The engine runs a handle's busy handler on the thread that runs the handle, one wait at a time.
    static thread_local std::chrono::steady_clock::time_point busySince;
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0)
        busySince = now;
    const auto left = Connection::kBusyTimeout - (now - busySince);
    if (left <= left.zero())
        return 0;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(2), left));
    return 1;
}

// The bare engine on a file, opened and set up as the program opens and sets up its connection.
inline sqlite3 *openAsProgram(const QString &file, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, flags | kProgramOpenFlags, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(file));
    sqlite3_busy_handler(db, &waitWhileBusyBare, nullptr);
    sqlite3_extended_result_codes(db, 1);
    exec(db, QString::fromLatin1(Connection::kSqlitePageCache));
    // The program's connection gathers missing statistics as it opens, so plans are made alike; as
    // there, a file it may not write keeps the plans it had.
    sqlite3_exec(db, "PRAGMA optimize = 0x10002", nullptr, nullptr, nullptr);
    return db;
}

// How long `db` waited to begin a write before it gave up, in milliseconds; -1 when it got in.
inline qint64 msUntilGivenUp(sqlite3 *db)
{
    const auto asked = std::chrono::steady_clock::now();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return -1;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked).count();
}

// Stops the run unless a floor and the program's connection `ours`, each asking to write while
// another connection holds the lock past the limit, give up at that limit. Each gives up at its
// first try past it, one short sleep late at most: both gave up at 5 000 ms, on an idle machine and
// with every core busy. A wait that counts its tries is as late as all its sleeps together, 0.3 s
// idle and 0.8 s and more busy; 100 ms finds that and leaves room for a wake-up a loaded machine
// delays. Both wait at once: this costs the limit, 5 s.
inline void expectSameWait(sqlite3 *ours)
{
    constexpr qint64 kToleranceMs = 100;
    const QString file = QString::fromUtf8(sqlite3_db_filename(ours, "main"));
    // Opened before the lock is taken: opening may write statistics, and would wait for it.
    sqlite3 *floor = openAsProgram(file);
    sqlite3 *holder = openAsProgram(file);
    exec(holder, QStringLiteral("BEGIN IMMEDIATE"));
    qint64 floorMs = -1;
    std::thread floorSide([floor, &floorMs] { floorMs = msUntilGivenUp(floor); });
    const qint64 programMs = msUntilGivenUp(ours);
    floorSide.join();
    exec(holder, QStringLiteral("ROLLBACK"));
    sqlite3_close(holder);
    sqlite3_close(floor);
    const qint64 limitMs = Connection::kBusyTimeout.count();
    for (const auto &[side, ms] : {std::pair{"floor", floorMs}, std::pair{"program", programMs}}) {
        if (ms < limitMs || ms > limitMs + kToleranceMs)
            qFatal("the %s gave up on a held lock after %lld ms, not at the limit of %lld ms", side, ms, limitMs);
    }
}

// Stops the run when a floor's engine is set up otherwise than the program's open one.
inline void expectLikeProgram(sqlite3 *bare)
{
    sqlite3 *ours = programEngine();
    if (!ours)
        return;
    if ((sqlite3_db_mutex(ours) == nullptr) != (sqlite3_db_mutex(bare) == nullptr))
        qFatal("the floor's engine locks otherwise than the program's");
    if (pragmaValue(ours, "cache_size") != pragmaValue(bare, "cache_size"))
        qFatal("the floor's cache_size differs from the program's");
}

// The bare engine on a file, opened and set up as the program opens and sets up its connection
// (and checked against it when that is open); the caller closes it.
inline sqlite3 *openBare(const QString &file, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3 *db = openAsProgram(file, flags);
    expectLikeProgram(db);
    return db;
}

// The bare engine on the copy the program worked on, once the program's connection has let it go.
inline sqlite3 *bareOnCopy(const QString &copy)
{
    CloseDBConnection();
    return openBare(copy);
}

// The statements `work` sends, in T-SQL as the program wrote them, caught from the statement log.
inline QStringList statementsOf(const QString &logPath, const std::function<void()> &work)
{
    QFile::remove(logPath);
    qputenv("CORVANTA_SQL_LOG", logPath.toUtf8());
    work();
    qunsetenv("CORVANTA_SQL_LOG");
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        qFatal("no statement log");
    return QString::fromUtf8(log.readAll()).trimmed().split(u'\n');
}

// The last statement `work` sends.
inline QString lastStatementOf(const QString &logPath, const std::function<void()> &work)
{
    return statementsOf(logPath, work).last();
}

// The run's own folder: the program's settings, the fixture and the copy each run works on.
class Folder
{
public:
    Folder() { Settings::useFolder(m_dir.filePath(QStringLiteral("settings"))); }
    QString fixture() const { return m_dir.filePath(QStringLiteral("fixture.sqlite")); }
    QString copy() const { return m_dir.filePath(QStringLiteral("run.sqlite")); }

private:
    QTemporaryDir m_dir;
};

} // namespace BenchDatabase
