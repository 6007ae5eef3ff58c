#include "TestDatabase.h"

#include "db/DbFailureLog.h"
#include "db/ServerRules.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "session/core/DbConnection.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

QString sourcePath(const QString &relative)
{
    return QStringLiteral(FINORA_SOURCE_DIR "/") + relative;
}

namespace {

bool execFile(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    qWarning("SQLite: %s", error);
    sqlite3_free(error);
    return false;
}

QString readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The fixture's own handle skips the disk syncs: a test's file need not outlive a crash.
sqlite3 *openForFixture(const QString &file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK || !execFile(db, QStringLiteral("PRAGMA synchronous = OFF;"))) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// The schema, with the demo rows when asked, built once per test program in one transaction;
// each database starts as a copy of it. Empty when it cannot be built.
QString templateFile(bool withDemoData)
{
    static QTemporaryDir folder;
    const QString file = folder.filePath(withDemoData ? QStringLiteral("demo.sqlite") : QStringLiteral("schema.sqlite"));
    if (QFile::exists(file))
        return file;
    QString sql = QStringLiteral("BEGIN;\n") + readAll(sourcePath(QStringLiteral("schema/sqlite.sql")));
    if (withDemoData)
        sql += QStringLiteral("\n") + readAll(sourcePath(QStringLiteral("schema/demo-data.sql")));
    const QString building = file + QStringLiteral(".part");
    QFile::remove(building);
    sqlite3 *db = openForFixture(building);
    const bool built = db && execFile(db, sql + QStringLiteral("\n;COMMIT;"));
    sqlite3_close(db);
    return built && QFile::rename(building, file) ? file : QString();
}

} // namespace

TestDatabase::TestDatabase(bool withDemoData)
{
    m_file = m_dir.filePath(QStringLiteral("test.sqlite"));
    // Every test's connections refuse what an office's SQL Server would.
    ServerRules::setChecked(true);
    Settings::useFolder(m_dir.filePath(QStringLiteral("settings")));
    ProgramFolder::setOverride(m_dir.path());
    DbFailureLog::useFile(m_dir.filePath(QStringLiteral("database-errors.log")));
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("Engine"), QStringLiteral("sqlite"));
    Settings::setValue(QStringLiteral("DBConfig"), QStringLiteral("DBname"), m_file);
    const QString start = templateFile(withDemoData);
    if (start.isEmpty() || !QFile::copy(start, m_file))
        QTest::qFail("fixture database not built", __FILE__, __LINE__);
}

TestDatabase::~TestDatabase()
{
    CloseDBConnection();
    ProgramFolder::setOverride({});
    DbFailureLog::useFile({});
}

bool TestDatabase::exec(const QString &sql)
{
    sqlite3 *db = openForFixture(m_file);
    const bool ok = db && execFile(db, sql);
    sqlite3_close(db);
    if (!ok)
        QTest::qFail("fixture SQL failed", __FILE__, __LINE__);
    return ok;
}

bool TestDatabase::connect()
{
    return OpenConnection({}, {}, m_file, {}).isDone();
}
