#pragma once

// The database side every benchmark needs: a fresh file with the program's schema, filled
// straight through the engine (the fill is never what is measured), and the program's
// connection opened on a copy of it so each timed run starts from the same rows.

#include "db/Connection.h"
#include "base/Settings.h"
#include "session/core/DbConnection.h"

#include <QFile>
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

// A new file holding the program's empty tables; the caller closes the handle.
inline sqlite3 *createWithSchema(const QString &file)
{
    QFile::remove(file);
    QFile schema(QStringLiteral(FINORA_SOURCE_DIR "/schema/sqlite.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("no schema");
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot create %s", qPrintable(file));
    exec(db, QString::fromUtf8(schema.readAll()));
    return db;
}

// The program's connection on a fresh copy of the fixture.
inline void connectToCopy(const QString &fixture, const QString &copy)
{
    CloseDBConnection();
    QFile::remove(copy);
    if (!QFile::copy(fixture, copy) || !OpenConnection({}, {}, copy, {}).isDone())
        qFatal("cannot open the copy");
}

// The bare engine on a file, set up as the program sets up its connection; the caller closes it.
inline sqlite3 *openBare(const QString &file, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(file));
    exec(db, QString::fromLatin1(Connection::kSqlitePageCache));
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
