#include "Connection.h"

#include "BoundLists.h"
#include "CertificateProbe.h"
#include "DbError.h"
#include "DbFailureLog.h"
#include "EngineBinding.h"
#include "FailureKinds.h"
#include "OdbcBinding.h"
#include "base/Money.h"
#include "ServerEntry.h"
#include "ServerRules.h"
#include "ServerTrust.h"
#include "SqlLog.h"
#include "SqlTranslator.h"
#include "SqliteFunctions.h"
#include "WaitingWriters.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QVarLengthArray>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <thread>

namespace {

QAtomicInt g_connectionCount;
std::chrono::milliseconds g_busyTimeout = Connection::kBusyTimeout;
std::chrono::seconds g_loginTimeout = Connection::kLoginTimeout;
std::chrono::seconds g_commandTimeout = Connection::kCommandTimeout;
QString g_authorities = QString::fromLatin1(Connection::kSystemAuthorities);
// How often a connection waiting for another's lock tries again: a writer letting waiters in
// waits this long at most for each to take the lock.
constexpr std::chrono::milliseconds kBusyRetry{2};

QString braced(const QString &value)
{
    QString v = value;
    v.replace(u'}', QLatin1String("}}"));
    return u'{' + v + u'}';
}

const char *kStoredDateTime = "yyyy-MM-dd hh:mm:ss";

QString storedForm(QDate date, QTime time)
{
    char text[kStoredFormLength];
    if (writeStoredForm(date, time, text))
        return QString::fromLatin1(text, kStoredFormLength);
    return QDateTime(date, time).toString(QLatin1String(kStoredDateTime));
}

// A session sends a few hundred texts; past this many the cache starts over.
constexpr qsizetype kCachedStatements = 256;

// A read of more values than this is prepared on the engine: through the driver its names cost
// their square. Fewer go through the driver, which keeps their statements for the next run.
constexpr qsizetype kValuesForTheDriver = 100;

// Statements repeat with other values (a batch of inserts, a list refreshed), so
// their SQLite form is kept; the few hundred texts a session sends are small.
QString translated(const QString &tsql)
{
    static QHash<QString, QString> cache;
    auto it = cache.constFind(tsql);
    if (it != cache.cend())
        return *it;
    if (cache.size() > 512)
        cache.clear();
    return *cache.insert(tsql, Sql::toSqlite(tsql));
}

// What the log names the opening of a connection.
const QString kOpening = QStringLiteral("OPEN");

sqlite3 *sqliteEngine(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// SQLite ends a transaction itself when a COMMIT, or a write on a full disk, fails.
bool sqliteTransactionOpen(const QString &connectionName)
{
    sqlite3 *engine = sqliteEngine(QSqlDatabase::database(connectionName, false));
    return engine && !sqlite3_get_autocommit(engine);
}

// A unique index's refusal is told from other constraints only by SQLite's extended codes. The
// engine's default page cache (2 MB) is smaller than a long list and the sort behind it: past it
// every read goes back to the file and a sort spills to temporary files.
void setUpEngine(const QSqlDatabase &db)
{
    sqlite3 *engine = sqliteEngine(db);
    if (!engine)
        return;
    sqlite3_extended_result_codes(engine, 1);
    sqlite3_exec(engine, Connection::kSqlitePageCache, nullptr, nullptr, nullptr);
    // Newer engines gather missing statistics here at a bounded cost; older ones do it at the close.
    sqlite3_exec(engine, "PRAGMA optimize = 0x10002", nullptr, nullptr, nullptr);
}

// Changes whenever another connection, in this program or another, commits a write to the file.
qint64 writesByOthers(const QString &connectionName)
{
    sqlite3 *engine = sqliteEngine(QSqlDatabase::database(connectionName, false));
    sqlite3_stmt *statement = nullptr;
    qint64 version = -1;
    if (engine && sqlite3_prepare_v2(engine, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

// Whether a connection holds the write lock of the file, looked at without taking a lock.
bool writeLocked(sqlite3_file *file)
{
    int locked = 0;
    return file && file->pMethods && file->pMethods->xCheckReservedLock(file, &locked) == SQLITE_OK && locked;
}

// The planner guesses without statistics and the schema gives none: the tables this connection
// read are sampled as it closes, without waiting for another connection's lock.
void keepStatistics(const QSqlDatabase &db)
{
    sqlite3 *engine = sqliteEngine(db);
    if (!engine)
        return;
    sqlite3_exec(engine, "PRAGMA busy_timeout = 0; PRAGMA analysis_limit = 400; PRAGMA optimize", nullptr, nullptr,
                 nullptr);
}

} // namespace

void Connection::setBusyTimeout(std::chrono::milliseconds timeout)
{
    g_busyTimeout = timeout;
}

void Connection::setServerTimeouts(std::chrono::seconds login, std::chrono::seconds command)
{
    g_loginTimeout = login;
    g_commandTimeout = command;
}

void Connection::setServerAuthorities(const QString &file)
{
    g_authorities = file;
}

Connection::Connection(Options options)
    : m_options(std::move(options))
    , m_name(QStringLiteral("finora-%1").arg(g_connectionCount.fetchAndAddRelaxed(1)))
{
    if (m_options.engine == Engine::Sqlite)
        m_waitingWriters = std::make_unique<WaitingWriters>(m_options.database, [name = m_name] {
            return writesByOthers(name);
        });
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

QString Connection::odbcConnectionString(const Options &o, std::chrono::seconds commandTimeout)
{
    // FreeTDS needs the wide-character free UTF-8 route, or Chinese text arrives as '?'. Without
    // a required encryption FreeTDS sends the login, password and all, in the clear to a server
    // that declines it; FreeTDS 1.3 checks the server's certificate only against the `ca file` of
    // an entry. Its Timeout limits every statement, and the login too unless the login time-out is
    // set (which open() does).
    const QString entry = o.serverEntry.isEmpty() ? QLatin1String(ServerTrust::kEntry) : o.serverEntry;
    QString s = QStringLiteral("DRIVER={FreeTDS};SERVERNAME=%1;DATABASE=%2;UID=%3;PWD=%4;"
                               "TDS_Version=7.4;ClientCharset=UTF-8;Encryption=require")
                    .arg(braced(entry), braced(o.database), braced(o.user), braced(o.password));
    if (commandTimeout.count() > 0)
        s += QStringLiteral(";Timeout=%1").arg(commandTimeout.count());
    return s;
}

QString Connection::description() const
{
    if (m_options.engine == Engine::Sqlite)
        return m_options.database;
    return (m_options.serverEntry.isEmpty() ? m_options.server : m_options.serverEntry) + u'/' + m_options.database;
}

void Connection::open()
{
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                      : QSqlDatabase::addDatabase(m_options.engine == Engine::Sqlite
                                                      ? QStringLiteral("QSQLITE")
                                                      : QStringLiteral("QODBC"),
                                                  m_name);
    if (!db.isValid())
        throw DbError(-1, QStringLiteral("数据库驱动不可用"));
    m_busyTimeout = g_busyTimeout;
    if (m_options.engine == Engine::Sqlite) {
        // Opening a missing file would silently create an empty database.
        if (!QFileInfo::exists(m_options.database))
            failLogged(DbError::fromEngine(-1, QStringLiteral("数据库文件不存在: ") + m_options.database,
                                           FailureKinds::ofSqlite(SQLITE_CANTOPEN, m_options.database)),
                       kOpening);
        db.setDatabaseName(m_options.database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeout.count()));
    } else {
        refuseUncheckedEntry();
        // Until the session is set up, the driver's own statements and ours alike, the login's
        // limit holds: a server silent after the login holds the sign-in no longer than one silent
        // before it. Each statement prepared afterwards takes the command's.
        m_commandTimeout = m_commandTimeoutLifted ? std::chrono::seconds(0) : g_commandTimeout;
        db.setDatabaseName(odbcConnectionString(m_options, g_loginTimeout));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(g_loginTimeout.count()));
    }
    if (!(m_options.engine == Engine::Sqlite ? db.open() : openServer(db)))
        failToOpen(db.lastError());
    if (m_options.engine == Engine::SqlServer)
        setUpServerSession(db);
    *m_open = true;
    if (m_options.engine == Engine::Sqlite && !Sql::registerSqliteFunctions(db))
        throw DbError(-1, QStringLiteral("无法注册SQLite函数"));
    if (m_options.engine == Engine::Sqlite) {
        setUpEngine(db);
        if (sqlite3 *engine = sqliteEngine(db)) {
            sqlite3_busy_handler(engine, &Connection::waitWhileBusy, this);
            sqlite3_file_control(engine, "main", SQLITE_FCNTL_FILE_POINTER, &m_databaseFile);
        }
    }
    // The setting was only needed to open; the string with the password is dropped.
    if (m_options.engine == Engine::SqlServer)
        db.setDatabaseName(QString());
}

void Connection::close()
{
    m_inTransaction = false;
    m_databaseFile = nullptr;
    m_unreadResult.reset(); // closing ends every result
    m_statements.clear();
    m_recent = {};
    // Before the engine closes, which it refuses while one is left.
    forgetEngineWrites();
    forgetEngineReads();
    *m_open = false;
    m_open = std::make_shared<bool>(false);
    if (!QSqlDatabase::contains(m_name))
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        keepStatistics(db);
    db.close();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void Connection::reopen(bool liftCommandTimeout)
{
    close();
    // The time-out is a setting of the link, so it is left out of the one opened now.
    if (liftCommandTimeout)
        m_commandTimeoutLifted = true;
    open();
}

QVariant Connection::bindable(const QVariant &value) const
{
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>().toVariant();
    // SQLite keeps dates as text in one form, so both engines compare them alike.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.isNull() ? value : QVariant(storedForm(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime: {
        if (value.isNull())
            return value;
        const QDateTime when = value.toDateTime();
        return storedForm(when.date(), when.time());
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

DbError Connection::engineError(const QSqlError &error) const
{
    bool ok = false;
    // ODBC may list several native errors; the first is the one that stopped the statement.
    const int number = error.nativeErrorCode().section(u';', 0, 0).toInt(&ok);
    const int code = ok ? number : -1;
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (m_options.engine == Engine::Sqlite)
        return DbError::fromEngine(code, text, FailureKinds::ofSqlite(code, m_options.database));
    return DbError::fromEngine(code, text,
                               FailureKinds::ofSqlServer(code, FailureKinds::sqlStateIn(error.databaseText())));
}

void Connection::failLogged(const DbError &error, const QString &tsql) const
{
    DbFailureLog::append(error, tsql);
    throw error;
}

void Connection::fail(const QSqlError &error, const QString &tsql) const
{
    failLogged(engineError(error), tsql);
}

DbError Connection::openingError(const QSqlError &error) const
{
    const DbError e = engineError(error);
    // A server connection that fails for no reason its codes tell is taken as a server out of
    // reach, the common cause; the log keeps the driver's own text.
    if (m_options.engine == Engine::SqlServer && e.kind() == DbError::Kind::Failure)
        return DbError::fromEngine(e.number(), e.engineText(), DbError::Kind::Unreachable);
    return e;
}

void Connection::failToOpen(const QSqlError &error) const
{
    const DbError e = openingError(error);
    failLogged(e.kind() == DbError::Kind::Unreachable ? certificateChecked(e) : e, kOpening);
}

// FreeTDS words a refused certificate as it words a link that closed, so a failure of that kind
// is followed by one TLS handshake of the program's own, under the login's limit.
DbError Connection::certificateChecked(const DbError &unreachable) const
{
    const std::optional<ServerTrust::Address> address = ServerTrust::addressOf(m_options.server);
    // An instance's port is the server's browser's to say.
    if (m_options.engine != Engine::SqlServer || !m_options.serverEntry.isEmpty() || !address
        || !address->instance.isEmpty())
        return unreachable;
    const CertificateProbe::Result probed = CertificateProbe::check(address->host, address->port, g_authorities,
                                                                    QDeadlineTimer(g_loginTimeout));
    if (probed.verdict != CertificateProbe::Verdict::Refused)
        return unreachable;
    return DbError::certificateRefused(address->host, unreachable.number(),
                                       unreachable.engineText() + QStringLiteral(" (certificate: %1)").arg(probed.reason));
}

void Connection::checkOneResult(const QString &tsql) const
{
    if (ServerRules::checked() && !m_unreadResult.expired()) {
        throw ServerRules::Broken(QStringLiteral("\"%1\" runs while a result of the same connection is still unread: "
                                                 "read it to its end or let it go first")
                                      .arg(tsql)
                                      .toStdString());
    }
}

void Connection::checkReadSaid(const QString &tsql) const
{
    if (ServerRules::checked() && m_inTransaction && ServerRules::readsUnsaid(tsql)) {
        throw ServerRules::Broken(QStringLiteral("\"%1\" reads inside a write transaction without saying how: "
                                                 "WITH (UPDLOCK, HOLDLOCK) where it decides the write, "
                                                 "/* informs */ where it does not")
                                      .arg(tsql)
                                      .toStdString());
    }
}

void Connection::refuseOverBudget(const QString &tsql, qsizetype values) const
{
    if (values <= kMaxBoundValues)
        return;
    failLogged(DbError::fromEngine(-1,
                                   QStringLiteral("%1 values bound, %2 at most").arg(values).arg(kMaxBoundValues),
                                   DbError::Kind::TooManyValues),
               tsql);
}

void Connection::checkAdmissible(const QString &tsql, qsizetype values) const
{
    checkOneResult(tsql);
    checkReadSaid(tsql);
    refuseOverBudget(tsql, values);
}

void Connection::admit(const QString &tsql, qsizetype values)
{
    checkAdmissible(tsql, values);
    sending(tsql);
}

namespace {

// The ODBC handle of a statement Qt's driver prepared; null on another driver.
SQLHSTMT odbcStatement(const QSqlQuery &q)
{
    const QVariant handle = q.result()->handle();
    // Qt's ODBC driver hands its statement handle over as a plain pointer.
    if (qstrcmp(handle.typeName(), "void*") != 0)
        return nullptr;
    return *static_cast<const SQLHSTMT *>(handle.constData());
}

// A statement's own time-out on SQL Server, in place of the connection's (none when zero).
bool limitStatement(QSqlQuery &q, std::chrono::seconds limit)
{
    SQLHSTMT statement = odbcStatement(q);
    if (!statement)
        return false;
    const SQLRETURN set = SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                                         reinterpret_cast<SQLPOINTER>(SQLULEN(limit.count())), 0);
    return SQL_SUCCEEDED(set);
}

} // namespace

void Connection::refuseUncheckedEntry() const
{
    if (m_options.serverEntry.isEmpty())
        return;
    // Without an authority to check it against, FreeTDS takes any certificate: a machine in the
    // middle with one of its own would be sent the login and every statement.
    const ServerEntry::Found found = ServerEntry::lookUp(m_options.serverEntry);
    if (found.file.isEmpty()) {
        failLogged(DbError(-1, QStringLiteral("freetds.conf 中没有服务器条目 [%1]，本机不连接。请系统管理员在 "
                                              "/etc/freetds/freetds.conf 中加入这个条目，并在其中写明 "
                                              "ca file = <证书颁发机构文件>。")
                                   .arg(m_options.serverEntry)),
                   kOpening);
    }
    if (!found.namesAuthority) {
        failLogged(DbError(-1, QStringLiteral("%1 的服务器条目 [%2] 没有写明 ca file，无法核对数据库服务器的证书，"
                                              "所以本机不连接。请系统管理员在这个条目中加入一行 "
                                              "ca file = <证书颁发机构文件>。")
                                   .arg(found.file, m_options.serverEntry)),
                   kOpening);
    }
}

bool Connection::openServer(QSqlDatabase &db)
{
    if (!m_options.serverEntry.isEmpty())
        return db.open();
    const std::optional<ServerTrust::Address> address = ServerTrust::addressOf(m_options.server);
    if (!address) {
        failLogged(DbError(-1, QStringLiteral("DBConfig/Svr 的值“%1”不是数据库服务器的写法(主机名，或 主机名,端口，"
                                              "或 主机名\\实例名)，所以本机不连接。请系统管理员改正这个设置。")
                                   .arg(m_options.server)),
                   kOpening);
    }
    const QString file = ServerTrust::entryFile();
    if (const int error = ServerTrust::writeEntry(file, *address, g_authorities)) {
        failLogged(DbError(-1, QStringLiteral("无法写入本机连接数据库服务器所用的 FreeTDS 条目 %1(%2)，所以本机不连接。"
                                              "请系统管理员检查这个文件和它所在的文件夹。")
                                   .arg(file, QString::fromLocal8Bit(std::strerror(error)))),
                   kOpening);
    }
    const ServerTrust::NamedConfiguration named(file);
    return db.open();
}

void Connection::sending(const QString &tsql) const
{
    ++m_statementsSent;
    SqlLog::append(tsql);
}

bool Connection::runSetUp(QSqlQuery &q, const QString &tsql) const
{
    sending(tsql);
    q.setForwardOnly(true);
    return q.exec(tsql);
}

void Connection::leaveSession(QSqlDatabase &db, QSqlQuery &q, const DbError &error) const
{
    q = QSqlQuery();
    db.close();
    failLogged(error, kOpening);
}

void Connection::setUpServerSession(QSqlDatabase &db)
{
    // A lock another desk holds ends the statement as busy after the wait SQLite allows, not
    // never. With XACT_ABORT a failed statement, or one the command time-out cancels, rolls back
    // its whole transaction rather than leaving it open with its locks.
    QSqlQuery q(db);
    if (!runSetUp(q, QStringLiteral("SET LOCK_TIMEOUT %1; SET XACT_ABORT ON").arg(m_busyTimeout.count())))
        leaveSession(db, q, openingError(q.lastError()));
}

std::shared_ptr<QSqlQuery> Connection::run(const QString &tsql, const QVariantList &params)
{
    admit(tsql, params.size());
    return runUnlogged(tsql, params);
}

std::shared_ptr<QSqlQuery> Connection::runUnlogged(const QString &tsql, const QVariantList &params)
{
    const std::shared_ptr<QSqlQuery> statement = statementFor(tsql, params.size());
    // The holder's copy of `statement` marks it busy; letting go resets it, so an unread
    // result holds no lock and the next run starts clean.
    std::shared_ptr<QSqlQuery> q(statement.get(), [statement](QSqlQuery *query) { query->finish(); });
    if (!(m_options.engine == Engine::SqlServer ? runOnServer(*q, params, tsql) : runThroughDriver(*q, params))) {
        // Prepared again next time, in case the failure left the statement unusable.
        forgetStatement(tsql);
        fail(q->lastError(), tsql);
    }
    return q;
}

bool Connection::runThroughDriver(QSqlQuery &q, const QVariantList &params) const
{
    for (const QVariant &p : params)
        q.addBindValue(bindable(p));
    return q.exec();
}

bool Connection::runOnServer(QSqlQuery &q, const QVariantList &params, const QString &tsql)
{
    // Bound on the handle, Qt's driver binding nothing: its values stay bound through the run.
    OdbcBinding binding(odbcStatement(q));
    if (!binding.bind(params)) {
        forgetStatement(tsql);
        failLogged(DbError(-1, QStringLiteral("无法把数值交给数据库语句")), tsql);
    }
    return q.exec();
}

// The cached statement of this text, unless something still holds it (a record set being read,
// or the same text run while reading it); then one of its own.
std::shared_ptr<QSqlQuery> Connection::statementFor(const QString &tsql, qsizetype paramCount)
{
    // Held by the cache and by m_recent alone, it is free.
    const Statement &recent = m_recent.statement;
    if (recent.query && tsql.constData() == m_recent.tsql.constData() && tsql.size() == m_recent.tsql.size()
        && paramCount == recent.paramCount && recent.query.use_count() == 2)
        return recent.query;
    const auto cached = m_statements.constFind(tsql);
    if (cached != m_statements.cend()) {
        const long holders = cached->query == recent.query ? 2 : 1;
        if (cached->paramCount == paramCount && cached->query.use_count() == holders) {
            m_recent = {tsql, *cached};
            return cached->query;
        }
    }
    auto q = std::make_shared<QSqlQuery>(prepared(tsql));
    if (cached == m_statements.cend()) {
        if (m_statements.size() >= kCachedStatements) {
            m_statements.clear();
            m_recent = {};
        }
        m_statements.insert(tsql, {q, paramCount});
        m_recent = {tsql, {q, paramCount}};
    }
    return q;
}

void Connection::forgetStatement(const QString &tsql)
{
    m_statements.remove(tsql);
    if (m_recent.tsql == tsql)
        m_recent = {};
}

QSqlQuery Connection::prepared(const QString &tsql) const
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen())
        throw DbError(3704, QStringLiteral("对象关闭时，不允许操作。"));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    const QString sql = m_options.engine == Engine::Sqlite ? translated(tsql) : tsql;
    if (!q.prepare(sql))
        fail(q.lastError(), tsql);
    if (m_options.engine == Engine::SqlServer && !limitStatement(q, m_commandTimeout))
        failLogged(DbError(-1, QStringLiteral("无法设置数据库语句的限时")), tsql);
    return q;
}

Recordset Connection::query(const QString &tsql, const QVariantList &params)
{
    // The record set is read only while the connection is open, so `this` outlives its use.
    auto unread = std::make_shared<bool>();
    const auto opened = [&](auto rows) {
        Recordset result(std::move(rows), m_open, [this, tsql](const QSqlError &error) { fail(error, tsql); }, unread);
        m_unreadResult = unread;
        return result;
    };
    if (m_options.engine != Engine::Sqlite || params.size() <= kValuesForTheDriver)
        return opened(run(tsql, params));
    admit(tsql, params.size());
    if (std::shared_ptr<EngineRead> read = readOnEngine(tsql, params))
        return opened(std::move(read));
    return opened(runUnlogged(tsql, params));
}

int Connection::execute(const QString &tsql, const QVariantList &params)
{
    if (m_options.engine == Engine::Sqlite) {
        admit(tsql, params.size());
        QVarLengthArray<const QVariant *, 16> values;
        for (const QVariant &p : params)
            values.append(&p);
        return writeOnSqlite(tsql, values.constData(), values.size());
    }
    return run(tsql, params)->numRowsAffected();
}


// A write on SQLite binds straight on the engine's statement: QSqlQuery copies every value and
// names every position on each run, which costs as much as the write itself. Values of other
// types go through the driver. `values` are the caller's own, bound as bindable() would make them
// but without making a value of each: a bulk write paid as much for those copies as for the step.
// `newRowId`, when given, receives the last row id it inserted.
int Connection::writeOnSqlite(const QString &tsql, const QVariant *const *values, qsizetype count, QVariant *newRowId)
{
    const auto throughDriver = [&] {
        QVariantList bound;
        bound.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            bound << bindable(*values[i]);
        const auto q = runUnlogged(tsql, bound);
        if (newRowId)
            *newRowId = q->lastInsertId();
        return q->numRowsAffected();
    };
    sqlite3_stmt *engine = engineWrite(tsql);
    if (sqlite3_bind_parameter_count(engine) != int(count))
        return throughDriver();
    // The row's texts as UTF-8 in one buffer sized for them, on the stack for short texts.
    QVarLengthArray<char, 1024> texts(utf8SpaceOf(values, count));
    if (!bindAll(engine, values, count, texts.data()))
        return throughDriver();
    const int result = sqlite3_step(engine);
    sqlite3 *db = sqlite3_db_handle(engine);
    if (result != SQLITE_DONE && result != SQLITE_ROW) {
        const DbError error = engineFailure(db, result);
        sqlite3_finalize(engine);
        m_engineWrites.remove(tsql);
        failLogged(error, tsql);
    }
    const int changed = sqlite3_changes(db);
    if (newRowId)
        *newRowId = qint64(sqlite3_last_insert_rowid(db));
    sqlite3_reset(engine);
    sqlite3_clear_bindings(engine);
    return changed;
}

sqlite3_stmt *Connection::engineWrite(const QString &tsql)
{
    if (sqlite3_stmt *kept = m_engineWrites.value(tsql))
        return kept;
    sqlite3_stmt *statement = preparedOnEngine(tsql, SQLITE_PREPARE_PERSISTENT);
    if (m_engineWrites.size() >= kCachedStatements)
        forgetEngineWrites();
    m_engineWrites.insert(tsql, statement);
    return statement;
}

sqlite3_stmt *Connection::preparedOnEngine(const QString &tsql, unsigned flags)
{
    sqlite3 *db = sqliteEngine(QSqlDatabase::database(m_name, false));
    if (!db || !isOpen())
        throw DbError(3704, QStringLiteral("对象关闭时，不允许操作。"));
    const QString sql = translated(tsql);
    sqlite3_stmt *statement = nullptr;
    const int result = sqlite3_prepare16_v3(db, sql.utf16(), int(sql.size() * qsizetype(sizeof(char16_t))), flags,
                                            &statement, nullptr);
    if (result != SQLITE_OK || !statement) {
        const DbError error = engineFailure(db, result);
        sqlite3_finalize(statement);
        failLogged(error, tsql);
    }
    return statement;
}

// Run as the driver runs a read: stepped onto its first row, so that a failure is the caller's now.
std::shared_ptr<EngineRead> Connection::readOnEngine(const QString &tsql, const QVariantList &params)
{
    auto read = std::make_shared<EngineRead>(preparedOnEngine(tsql, 0));
    if (sqlite3_bind_parameter_count(read->statement()) != int(params.size()) || !read->bind(params))
        return {};
    std::erase_if(m_engineReads, [](const std::weak_ptr<EngineRead> &held) { return held.expired(); });
    m_engineReads.push_back(read);
    const int result = sqlite3_step(read->statement());
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        const DbError error = engineFailure(sqlite3_db_handle(read->statement()), result);
        read->finish();
        failLogged(error, tsql);
    }
    return read;
}

DbError Connection::engineFailure(sqlite3 *db, int result) const
{
    const QString text = QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(db)));
    return DbError::fromEngine(result, text, FailureKinds::ofSqlite(result, m_options.database));
}

void Connection::forgetEngineReads()
{
    for (const std::weak_ptr<EngineRead> &held : std::as_const(m_engineReads)) {
        if (const std::shared_ptr<EngineRead> read = held.lock())
            read->finish();
    }
    m_engineReads.clear();
}

void Connection::forgetEngineWrites()
{
    for (sqlite3_stmt *statement : std::as_const(m_engineWrites))
        sqlite3_finalize(statement);
    m_engineWrites.clear();
}

bool Connection::fetched(QSqlQuery &q, const QString &tsql) const
{
    if (q.next())
        return true;
    if (q.lastError().isValid())
        fail(q.lastError(), tsql);
    return false;
}

QVariant Connection::scalar(const QString &tsql, const QVariantList &params)
{
    const auto q = run(tsql, params);
    return fetched(*q, tsql) ? q->value(0) : QVariant();
}

bool Connection::exists(const QString &tsql, const QVariantList &params)
{
    return fetched(*run(tsql, params), tsql);
}

bool Connection::hasTable(const QString &name) const
{
    if (!isOpen())
        throw DbError(-1, QStringLiteral("数据库连接没有打开"));
    checkOneResult(QStringLiteral("catalogue of tables"));
    const QStringList tables = QSqlDatabase::database(m_name, false).tables(QSql::Tables);
    return tables.contains(name, Qt::CaseInsensitive);
}

const QString &Connection::insertStatement(const QString &table, const Columns &columns)
{
    InsertStatement &last = m_lastInsert;
    const auto sameColumns = [&] {
        if (last.columns.size() != qsizetype(columns.size()))
            return false;
        for (qsizetype i = 0; i < last.columns.size(); ++i) {
            if (last.columns.at(i) != columns[size_t(i)].first)
                return false;
        }
        return true;
    };
    if (!last.tsql.isEmpty() && last.table == table && sameColumns())
        return last.tsql;
    last.table = table;
    last.columns.clear();
    QString insert = QLatin1String("INSERT INTO [") + table + QLatin1String("] (");
    for (const auto &column : columns) {
        if (!last.columns.isEmpty())
            insert += QLatin1String(", ");
        insert += u'[' + column.first + u']';
        last.columns << column.first;
    }
    insert += QLatin1String(") VALUES (");
    for (size_t i = 0; i < columns.size(); ++i)
        insert += i == 0 ? QLatin1String("?") : QLatin1String(", ?");
    last.tsql = insert + u')';
    return last.tsql;
}

QVariant Connection::insert(const QString &table, const Columns &columns)
{
    const QString insert = insertStatement(table, columns);
    // In the same batch, so SCOPE_IDENTITY() sees this insert and not a trigger's (as @@IDENTITY,
    // which the ODBC driver's lastInsertId() reads, would). The log holds what SQL Server runs.
    const auto withIdentity = [&insert] {
        return QStringLiteral("SET NOCOUNT ON; %1; SELECT CAST(SCOPE_IDENTITY() AS bigint)").arg(insert);
    };
    if (m_options.engine == Engine::Sqlite) {
        checkAdmissible(insert, qsizetype(columns.size()));
        ++m_statementsSent;
        if (SqlLog::isOn())
            SqlLog::append(withIdentity());
        QVarLengthArray<const QVariant *, 16> values;
        for (const auto &column : columns)
            values.append(&column.second);
        QVariant id;
        writeOnSqlite(insert, values.constData(), values.size(), &id);
        return id;
    }
    QVariantList values;
    values.reserve(qsizetype(columns.size()));
    for (const auto &column : columns)
        values << column.second;
    const QString batch = withIdentity();
    const auto q = run(batch, values);
    // Under NOCOUNT the SET and the INSERT report nothing; the identity is the first row set.
    while (!q->isSelect() && q->nextResult()) {
    }
    return fetched(*q, batch) ? q->value(0) : QVariant();
}

void Connection::insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    const qsizetype perStatement = rowsPerInsert(columns.size());
    const QString head = QStringLiteral("INSERT INTO [%1] ([%2]) VALUES ")
                             .arg(table, columns.join(QLatin1String("], [")));
    const QString row = u'(' + placeholders(columns.size()) + u')';
    for (qsizetype from = 0; from < rows.size(); from += perStatement) {
        const qsizetype count = std::min(perStatement, rows.size() - from);
        const QString tsql = head + QStringList(count, row).join(QLatin1String(", "));
        if (m_options.engine == Engine::Sqlite) {
            // The rows' own values are bound: a copy of each would cost as much as its write.
            admit(tsql, count * columns.size());
            QVarLengthArray<const QVariant *, 256> values;
            values.reserve(count * columns.size());
            for (qsizetype i = from; i < from + count; ++i) {
                Q_ASSERT(rows.at(i).size() == columns.size());
                for (const QVariant &value : rows.at(i))
                    values.append(&value);
            }
            writeOnSqlite(tsql, values.constData(), values.size());
            continue;
        }
        QVariantList values;
        values.reserve(count * columns.size());
        for (qsizetype i = from; i < from + count; ++i)
            values += rows.at(i);
        execute(tsql, values);
    }
}

void Connection::runTransactionStatement(const QString &sqliteStatement, bool (QSqlDatabase::*odbcCall)())
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (m_options.engine == Engine::Sqlite) {
        QSqlQuery q(db);
        if (!q.exec(sqliteStatement))
            fail(q.lastError(), sqliteStatement);
    } else if (!(db.*odbcCall)()) {
        fail(db.lastError(), sqliteStatement);
    }
}

void Connection::beginTransaction(Waiting waiting)
{
    if (m_inTransaction)
        throw DbError(-1, QStringLiteral("上一项数据库操作还没有结束，请稍后再试。"));
    checkOneResult(QStringLiteral("BEGIN TRANSACTION"));
    sending(QStringLiteral("BEGIN TRANSACTION"));
    m_beginning = true;
    m_beginningAs = waiting;
    const auto begun = qScopeGuard([this] {
        m_beginning = false;
        if (m_waitingWriters)
            m_waitingWriters->stopWaiting();
    });
    // A deferred start takes the write lock only at the first write, and a writer that has read
    // by then fails at once against another writer instead of waiting for it.
    runTransactionStatement(QStringLiteral("BEGIN IMMEDIATE"), &QSqlDatabase::transaction);
    m_inTransaction = true;
}

int Connection::waitWhileBusy(void *connection, int tries)
{
    auto *self = static_cast<Connection *>(connection);
    const auto now = std::chrono::steady_clock::now();
    if (tries == 0) {
        self->m_busySince = now;
        if (self->m_beginning)
            self->m_waitingWriters->startWaiting(self->m_beginningAs == Waiting::AsNextSlice
                                                     ? WaitingWriters::Wait::NextSlice
                                                     : WaitingWriters::Wait::OneWrite);
    }
    // Each try of the engine's holds a read lock on the file for a moment before it finds the write
    // lock taken; a desk stopped in that moment (suspended, in a debugger) would keep the writer from
    // committing for as long as it stays stopped. So a transaction waiting to begin tries again only
    // once the write lock is free, and looks at it meanwhile without locking anything.
    do {
        const auto left = self->m_busyTimeout - (std::chrono::steady_clock::now() - self->m_busySince);
        if (left <= left.zero())
            return 0;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kBusyRetry, left));
    } while (self->m_beginning && writeLocked(self->m_databaseFile));
    return 1;
}

bool Connection::writerWaiting()
{
    return m_waitingWriters && m_waitingWriters->othersWait();
}

void Connection::letWaitingWritersIn()
{
    if (m_waitingWriters && !m_inTransaction)
        m_waitingWriters->letIn();
}

void Connection::commit()
{
    checkOneResult(QStringLiteral("COMMIT TRANSACTION"));
    sending(QStringLiteral("COMMIT TRANSACTION"));
    runTransactionStatement(QStringLiteral("COMMIT"), &QSqlDatabase::commit);
    m_inTransaction = false;
}

void Connection::rollback()
{
    sending(QStringLiteral("ROLLBACK TRANSACTION"));
    m_inTransaction = false;
    if (m_options.engine == Engine::Sqlite && !sqliteTransactionOpen(m_name))
        return; // the engine rolled back already, as after a failed COMMIT or a full disk
    try {
        runTransactionStatement(QStringLiteral("ROLLBACK"), &QSqlDatabase::rollback);
    } catch (const DbError &) {
        // Rolling back follows a failure, which is what gets reported.
    }
}

Transaction::Transaction(Connection &connection, Connection::Waiting waiting)
    : m_connection(connection)
{
    m_connection.beginTransaction(waiting);
}

Transaction::~Transaction()
{
    if (!m_done)
        m_connection.rollback();
}

void Transaction::commit()
{
    m_connection.commit();
    m_done = true;
}
