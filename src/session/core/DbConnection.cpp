#include "DbConnection.h"

#include "db/DbError.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"

#include <QDir>

#include <memory>

namespace {

std::unique_ptr<Connection> g_connection;

Connection::Engine configuredEngine()
{
    const QString engine = Settings::value(Settings::kOwnSection, QStringLiteral("Engine"));
    return engine.compare(QLatin1String("mssql"), Qt::CaseInsensitive) == 0 ? Connection::Engine::SqlServer
                                                                          : Connection::Engine::Sqlite;
}

} // namespace

Connection &DBConnection()
{
    if (!g_connection)
        throw DbError(3704, QStringLiteral("对象关闭时，不允许操作。"));
    return *g_connection;
}

bool hasDBConnection()
{
    return g_connection != nullptr;
}

QString DBConnectionString()
{
    return g_connection ? g_connection->description() : QString();
}

Outcome OpenConnection(const QString &userId, const QString &password, const QString &databaseName,
                    const QString &server)
{
    Connection::Options options;
    options.engine = configuredEngine();
    options.user = userId;
    options.password = password;
    options.server = server;
    options.serverEntry = Settings::value(Settings::kOwnSection, QStringLiteral("ServerEntry"));
    options.database = databaseName;
    if (options.engine == Connection::Engine::Sqlite)
        options.database = QDir(ProgramFolder::path()).absoluteFilePath(databaseName);

    g_connection.reset();
    auto connection = std::make_unique<Connection>(options);
    try {
        connection->open();
    } catch (const DbError &e) {
        return Outcome::failed(e);
    }
    g_connection = std::move(connection);
    return Outcome::done();
}

void ReopenConnection(bool liftCommandTimeout)
{
    DBConnection().reopen(liftCommandTimeout);
}

void CloseDBConnection()
{
    g_connection.reset();
}
