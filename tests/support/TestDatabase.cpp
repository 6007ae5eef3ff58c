#include "TestDatabase.h"

#include "platform/DbFailureLog.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "session/DbConnection.h"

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

} // namespace

TestDatabase::TestDatabase(bool withDemoData)
{
    m_file = m_dir.filePath(QStringLiteral("test.sqlite"));
    Settings::useFolder(m_dir.filePath(QStringLiteral("settings")));
    ProgramFolder::setOverride(m_dir.path());
    DbFailureLog::useFile(m_dir.filePath(QStringLiteral("database-errors.log")));
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("Engine"), QStringLiteral("sqlite"));
    Settings::setValue(QStringLiteral("DBConfig"), QStringLiteral("DBname"), m_file);
    exec(readAll(sourcePath(QStringLiteral("schema/sqlite.sql"))));
    if (withDemoData)
        exec(readAll(sourcePath(QStringLiteral("schema/demo-data.sql"))));
}

TestDatabase::~TestDatabase()
{
    CloseDBConnection();
    ProgramFolder::setOverride({});
    DbFailureLog::useFile({});
}

bool TestDatabase::exec(const QString &sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(m_file.toUtf8().constData(), &db) == SQLITE_OK && execFile(db, sql);
    sqlite3_close(db);
    if (!ok)
        QTest::qFail("fixture SQL failed", __FILE__, __LINE__);
    return ok;
}

bool TestDatabase::connect()
{
    return OpenConnection({}, {}, m_file, {}).isDone();
}
