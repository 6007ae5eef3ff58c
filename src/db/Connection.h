#pragma once

#include "Recordset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

class DbError;
class EngineRead;
class WaitingWriters;
struct sqlite3;
struct sqlite3_file;
struct sqlite3_stmt;

// One database connection. Statements are written in T-SQL; on the embedded
// SQLite engine they are translated first. Values only ever travel as bound
// parameters. Failures throw DbError.
class Connection
{
public:
    enum class Engine { Sqlite, SqlServer };

    struct Options
    {
        Engine engine = Engine::Sqlite;
        QString server;
        QString user;
        QString password;
        QString database; // SQLite: the file
        // SQL Server: an entry of freetds.conf to reach the server through, in place of `server`,
        // whose own `ca file` checks the server's certificate.
        QString serverEntry;
    };

    // How long a statement on SQLite waits for another connection's lock before it fails as busy.
    static constexpr std::chrono::milliseconds kBusyTimeout{5000};
    // The page cache an SQLite connection may grow to (8 MB), also what the benchmarks' floors set.
    // The engine sorts in as much memory again: more holds longer lists in memory, at the cost of a
    // session's peak.
    static constexpr const char *kSqlitePageCache = "PRAGMA cache_size = -8192";
    // Test hook: the wait of the connections opened from now on.
    static void setBusyTimeout(std::chrono::milliseconds timeout);
    // SQL Server: how long the login may take, and a statement (ADO's default), before each fails
    // as timed out. A lock another session holds ends a statement sooner, at the busy time-out.
    static constexpr std::chrono::seconds kLoginTimeout{10};
    static constexpr std::chrono::seconds kCommandTimeout{30};
    // Test hook: the limits of the SQL Server connections opened from now on.
    static void setServerTimeouts(std::chrono::seconds login, std::chrono::seconds command);
    // The authorities the certificate of the server of `server` is checked against: the system's,
    // to which an office adds its own with update-ca-certificates.
    static constexpr const char *kSystemAuthorities = "/etc/ssl/certs/ca-certificates.crt";
    // Test hook: the authorities of the SQL Server connections opened from now on.
    static void setServerAuthorities(const QString &file);

    explicit Connection(Options options);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open();
    void close();
    bool isOpen() const;
    // Closes (ending every open record set) and opens again with the same options. A lifted
    // command time-out stays lifted, at every later reopen, for this object's life.
    void reopen(bool liftCommandTimeout);
    bool commandTimeoutLifted() const { return m_commandTimeoutLifted; }

    Engine engine() const { return m_options.engine; }
    // What was connected to, for messages; never holds the password.
    QString description() const;

    Recordset query(const QString &tsql, const QVariantList &params = {});
    // Returns the number of rows the statement changed.
    int execute(const QString &tsql, const QVariantList &params = {});
    // First column of the first row; null when there is no row.
    QVariant scalar(const QString &tsql, const QVariantList &params = {});
    bool exists(const QString &tsql, const QVariantList &params = {});
    // Whether the database holds a user table of this name, from the engine's own catalogue.
    bool hasTable(const QString &name) const;

    using Columns = std::vector<std::pair<QString, QVariant>>;
    // INSERT of one row with every value bound; returns the new row's identity: SCOPE_IDENTITY()
    // on SQL Server (never the row a trigger added; null when the table has no identity), the
    // last row id on SQLite. The one way to learn a new row's id.
    QVariant insert(const QString &table, const Columns &columns);
    // INSERT of many rows of the same columns, every value bound, in as few statements as SQL
    // Server takes (kMaxInsertedRows rows and kMaxBoundValues values a statement). Each row holds
    // one value a column.
    void insertRows(const QString &table, const QStringList &columns, const QList<QVariantList> &rows);

    // What a transaction waits as on SQLite while another connection writes: one write, for which
    // work written in slices ends its slice early, or the next slice of such work, let in between
    // slices without cutting one short (two such works then take turns a slice at a time).
    enum class Waiting { AsOneWrite, AsNextSlice };
    // On SQLite the write lock is taken here, so a second writer waits for the first one to finish.
    // A transaction does not nest: a begin while one is open is refused on both engines, where SQL
    // Server's driver would take it and let the inner commit end the outer transaction.
    void beginTransaction(Waiting waiting = Waiting::AsOneWrite);
    void commit();
    void rollback();
    // Whether a transaction is open: work on a timer waits while it is.
    bool inTransaction() const { return m_inTransaction; }
    // Whether another connection waits to begin one write, on SQLite: work done in many transactions
    // lets it in between them. Never on SQL Server, whose row locks keep no writer out of a database.
    bool writerWaiting();
    // Between transactions: returns once the connections waiting to begin a write have begun, or
    // given up, or after a short while, a waiter that did not begin being passed over for a while.
    // SQLite hands the lock to whoever asks first, and a waiter asks again only now and then; at
    // once on SQL Server.
    void letWaitingWritersIn();
    // The statements sent since the connection was made, each a round trip to SQL Server: what a
    // bench or a test bounds an action's round trips by.
    qint64 statementsSent() const { return m_statementsSent; }

    // ODBC connection string with every value brace-quoted, encryption required, the server named
    // by an entry of freetds.conf (the options' own, else the program's for `server`), and
    // statements limited to `commandTimeout` (none when zero) unless they set their own; exposed
    // for tests.
    static QString odbcConnectionString(const Options &options,
                                        std::chrono::seconds commandTimeout = kCommandTimeout);

private:
    // The statement, run; it is finished (its read lock let go) and free for reuse once the last
    // holder drops it.
    std::shared_ptr<QSqlQuery> run(const QString &tsql, const QVariantList &params);
    // Runs without writing the statement log.
    std::shared_ptr<QSqlQuery> runUnlogged(const QString &tsql, const QVariantList &params);
    std::shared_ptr<QSqlQuery> statementFor(const QString &tsql, qsizetype paramCount);
    // Drops the statement of this text from the cache, so it is prepared again next time.
    void forgetStatement(const QString &tsql);
    // The next row; a row the engine fails to read throws instead of ending the rows.
    bool fetched(QSqlQuery &q, const QString &tsql) const;
    QSqlQuery prepared(const QString &tsql) const;
    int writeOnSqlite(const QString &tsql, const QVariant *const *values, qsizetype count,
                      QVariant *newRowId = nullptr);
    // SQLite: the statement of a write, prepared on the engine itself and kept till the close.
    sqlite3_stmt *engineWrite(const QString &tsql);
    void forgetEngineWrites();
    // SQLite: a statement prepared on the engine; throws what the engine says of it.
    sqlite3_stmt *preparedOnEngine(const QString &tsql, unsigned flags);
    // SQLite: a read of many values, run on the engine; null when a value is one the driver binds.
    std::shared_ptr<EngineRead> readOnEngine(const QString &tsql, const QVariantList &params);
    void forgetEngineReads();
    // The INSERT of these columns, built again only when the table or the columns change.
    const QString &insertStatement(const QString &table, const Columns &columns);
    // SQLite: a value as the driver binds it there (money as text, dates in the stored form).
    QVariant bindable(const QVariant &value) const;
    // Under the checked rules: refuses a statement while a record set of this connection has rows
    // unread, which SQL Server's driver (no MARS) cannot serve, and, inside a transaction, a read of
    // a table that says neither that it holds its rows nor that it only informs.
    void checkOneResult(const QString &tsql) const;
    // Counts a statement going out and writes it to the statement log.
    void sending(const QString &tsql) const;
    void checkReadSaid(const QString &tsql) const;
    // In every build and on both engines: refuses a statement of more values than SQL Server takes.
    void refuseOverBudget(const QString &tsql, qsizetype values) const;
    // What every statement passes before it is sent: the rules above and the budget.
    void checkAdmissible(const QString &tsql, qsizetype values) const;
    // Checks the statement, then counts and logs it.
    void admit(const QString &tsql, qsizetype values);
    bool runThroughDriver(QSqlQuery &q, const QVariantList &params) const;
    // SQL Server: the values bound by the program itself, texts as NVARCHAR.
    bool runOnServer(QSqlQuery &q, const QVariantList &params, const QString &tsql);
    // The error of an engine's failure, of the kind its codes tell.
    DbError engineError(const QSqlError &error) const;
    // SQLite: the error of a call on the engine that ended with `result`, read before anything
    // else runs on it.
    DbError engineFailure(sqlite3 *db, int result) const;
    // Writes the failure of this statement to the administrator's log, then throws it.
    [[noreturn]] void failLogged(const DbError &error, const QString &tsql) const;
    [[noreturn]] void fail(const QSqlError &error, const QString &tsql) const;
    [[noreturn]] void failToOpen(const QSqlError &error) const;
    // The error of a failure to open: a server's failure of no known kind is a server out of reach.
    DbError openingError(const QSqlError &error) const;
    // SQL Server: a server out of reach through the program's own entry, or a certificate refused.
    DbError certificateChecked(const DbError &unreachable) const;
    // SQL Server: opens through the options' entry, or through the program's own for `server`,
    // which FreeTDS reads from the file FREETDSCONF names while it connects.
    bool openServer(QSqlDatabase &db);
    // SQL Server: the session's waits, sent once the login is done.
    void setUpServerSession(QSqlDatabase &db);
    // Runs one statement of the session's set-up; false when it failed.
    bool runSetUp(QSqlQuery &q, const QString &tsql) const;
    // Closes the link the session's set-up failed on and throws.
    [[noreturn]] void leaveSession(QSqlDatabase &db, QSqlQuery &q, const DbError &error) const;
    // Refuses a freetds.conf entry that names no authority to check the server's certificate.
    void refuseUncheckedEntry() const;
    // Runs a transaction statement: as text on SQLite, so a lock held too long reports its own
    // error code; through the driver on SQL Server.
    void runTransactionStatement(const QString &sqliteStatement, bool (QSqlDatabase::*odbcCall)());
    // SQLite's busy handler: tries again every few milliseconds until the busy time-out, and while
    // a transaction waits to begin, says so to the other connections and tries again only once no
    // other connection holds the write lock.
    static int waitWhileBusy(void *connection, int tries);

    Options m_options;
    QString m_name;
    // Replaced at every close, so record sets opened before it stop reading.
    std::shared_ptr<bool> m_open = std::make_shared<bool>(false);
    bool m_commandTimeoutLifted = false;
    // SQL Server: each prepared statement's limit (none when zero); the connection's own is the login's.
    std::chrono::seconds m_commandTimeout = kCommandTimeout;
    bool m_inTransaction = false;
    // SQLite only: the wait for another connection's lock.
    std::unique_ptr<WaitingWriters> m_waitingWriters;
    // The database file as the engine has it open, to look at its locks.
    sqlite3_file *m_databaseFile = nullptr;
    std::chrono::milliseconds m_busyTimeout = kBusyTimeout;
    std::chrono::steady_clock::time_point m_busySince;
    bool m_beginning = false;
    Waiting m_beginningAs = Waiting::AsOneWrite;
    // The record set whose rows are still unread, while there is one.
    std::weak_ptr<void> m_unreadResult;
    mutable qint64 m_statementsSent = 0;
    // Qt's driver names each ? of a statement it prepares, and the engine then looks each name up
    // among all of them: a write of many values would cost their square. So writes are prepared on
    // the engine, which numbers its ? as it reads them.
    QHash<QString, sqlite3_stmt *> m_engineWrites;
    // Reads of many values are prepared on the engine too, each its own; those still held are
    // finalized when the connection closes.
    std::vector<std::weak_ptr<EngineRead>> m_engineReads;

    struct Statement
    {
        std::shared_ptr<QSqlQuery> query;
        qsizetype paramCount = 0;
    };
    // Prepared statements by their T-SQL, on either engine, so a statement sent again with other
    // values is not prepared again. Emptied at every close: they belong to the connection that
    // prepared them.
    QHash<QString, Statement> m_statements;
    // The cached statement found last, known by its text's data: a bulk write sends the same text
    // row after row, and hashing it each time costs as much as binding the row. Holds the
    // statement only while the cache does.
    struct RecentStatement
    {
        QString tsql;
        Statement statement;
    };
    RecentStatement m_recent;

    // A bulk insert sends the same table and columns row after row.
    struct InsertStatement
    {
        QString table;
        QStringList columns;
        QString tsql;
    };
    InsertStatement m_lastInsert;
};

// All or nothing: rolls back unless commit() was called.
class Transaction
{
public:
    explicit Transaction(Connection &connection, Connection::Waiting waiting = Connection::Waiting::AsOneWrite);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};
