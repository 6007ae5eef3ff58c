/*
 * Owns the program's single database connection and decides from the settings how it is opened.
 * OpenConnection gathers the options, refuses those that name no usable database and stores the
 * new connection only once it is open. The other functions reach it through the same pointer,
 * which is null while there is no connection.
 */
#include "DbConnection.h"

#include "db/DbError.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace {

// References handed out by DBConnection end when this pointer is reset or replaced, so callers
// must not keep them across OpenConnection or CloseDBConnection.
std::unique_ptr<Connection> g_connection;

Connection::Engine configuredEngine()
{
    // Only "mssql", in upper or lower case, selects SQL Server; a missing or different value means
    // SQLite.
    const QString engine = Settings::value(Settings::kOwnSection, QStringLiteral("Engine"));
    return engine.compare(QLatin1String("mssql"), Qt::CaseInsensitive) == 0 ? Connection::Engine::SqlServer
                                                                          : Connection::Engine::Sqlite;
}

// The refusal of settings that name no database to open; empty when they name one.
QString unsetDatabase(const Connection::Options &options)
{
    const bool server = options.engine == Connection::Engine::SqlServer;
    QStringList commands;
    // Either a server or a server entry will do, and SQLite needs neither.
    if (server && options.server.isEmpty() && options.serverEntry.isEmpty())
        commands << QStringLiteral("finora-config set DBConfig/Svr <服务器>");
    if (options.database.isEmpty())
        commands << (server ? QStringLiteral("finora-config set DBConfig/DBname <数据库名>")
                            : QStringLiteral("finora-config set DBConfig/DBname <数据库文件>"));
    // Missing settings are gathered first, so one message can name both commands.
    if (commands.isEmpty())
        return {};
    // Passing all three texts to one arg call fills the places in a single pass, so a "%1" inside
    // a path is left alone.
    return QStringLiteral("还没有设置要连接的数据库。请运行：\n%1\n或在设置文件 %2 中写入"
                          "（所有用户共用的设置文件是 %3），然后重新启动本程序。")
        .arg(commands.join(u'\n'), Settings::userFile(), Settings::systemFile());
}

Outcome refusedAtStart(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, QStringLiteral("连接提示"));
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
    // The old connection goes before the checks, so after a refusal or failure there is no
    // connection at all.
    g_connection.reset();
    // This must come before the path is completed: an empty name would turn into the program
    // folder's path and no longer count as unset.
    if (const QString unset = unsetDatabase(options); !unset.isEmpty())
        return refusedAtStart(unset);
    if (options.engine == Connection::Engine::Sqlite) {
        // A relative name is taken from the program's folder, not the working directory; an
        // absolute one stays as it is.
        options.database = QDir(ProgramFolder::path()).absoluteFilePath(databaseName);
        // SQLite cannot open a folder, and would say so as if the folder were read-only.
        if (QFileInfo(options.database).isDir())
            return refusedAtStart(QStringLiteral("设置的数据库文件 %1 是一个文件夹，不是数据库文件。请运行：\n"
                                                 "finora-config set DBConfig/DBname <数据库文件>\n指定数据库文件。")
                                      .arg(options.database));
    }

    // Held locally until open succeeds, so a connection that failed to open never reaches the
    // windows.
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
    // The Connection object stays the same, so references to it remain valid. Without a connection
    // DBConnection throws, and the error goes to the caller.
    DBConnection().reopen(liftCommandTimeout);
}

void CloseDBConnection()
{
    g_connection.reset();
}
