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

#include <functional>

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

// Stops the run when a floor's engine is set up otherwise than the program's open one.
inline void expectLikeProgram(sqlite3 *bare)
{
    sqlite3 *ours = programEngine();
    if (!ours)
        return;
    if ((sqlite3_db_mutex(ours) == nullptr) != (sqlite3_db_mutex(bare) == nullptr))
        qFatal("the floor's engine locks otherwise than the program's");
    for (const char *pragma : {"cache_size", "busy_timeout"}) {
        if (pragmaValue(ours, pragma) != pragmaValue(bare, pragma))
            qFatal("the floor's %s differs from the program's", pragma);
    }
}

// Waits for a lock as the program's connection does: again every 2 ms, for its busy time at most.
inline int waitWhileBusyBare(void *, int tries)
{
    constexpr int kRetryMs = 2;
    if (tries * kRetryMs >= int(Connection::kBusyTimeout.count()))
        return 0;
    sqlite3_sleep(kRetryMs);
    return 1;
}

// The bare engine on a file, opened and set up as the program opens and sets up its connection
// (and checked against it when that is open); the caller closes it.
inline sqlite3 *openBare(const QString &file, int flags = SQLITE_OPEN_READWRITE)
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
