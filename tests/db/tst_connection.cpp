/*
 * Runs Connection, its record sets and its transactions on a SQLite file made anew for each test,
 * and holds them to rules of SQL Server as well, such as one unread result at a time and a limit
 * on bound values. Other writers are played by LockHolder, by a second Connection, or by this same
 * program started again in a role that main() reads from its first argument. Several tests compare
 * statementsSent() or the statement log around a piece of work, so a statement added in between
 * changes their result.
 */
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DbFailureLog.h"
#include "db/FailureKinds.h"
#include "db/ServerRules.h"
#include "db/WaitingWriters.h"
#include "base/Money.h"
#include "support/LockHolder.h"
#include "support/LockWatch.h"
#include "support/StatementLog.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QVariantList>

#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More values than a read sends through the driver, fewer than a statement may bind.
constexpr int kManyValues = 150;

// Ids from 1 to `count`. In the fresh table AUTOINCREMENT numbers the first rows the same way, so
// after kManyValues inserts each of these ids finds one row.
QVariantList manyIds(int count)
{
    QVariantList ids;
    for (qint64 id = 1; id <= count; ++id)
        ids << id;
    return ids;
}

} // namespace

// A slot ending in _data fills the table for the test of the same name, which Qt Test then runs
// once per row. init() and cleanup() go around each of those runs, so rows of one table share no
// database.
class tst_Connection : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boundValuesRoundTrip_data();
    void boundValuesRoundTrip();
    void datesCompareAsDates();
    void boundTextIsNeverSql();
    void transactionIsAllOrNothing();
    void everyStatementSentIsCounted();
    void rowsGoInAsFewStatementsAsTheServerTakes_data();
    void rowsGoInAsFewStatementsAsTheServerTakes();
    void transactionDoesNotNest();
    void secondWriterWaitsForTheFirst();
    void readOfManyValuesReadsAsTheDriver_data();
    void readOfManyValuesReadsAsTheDriver();
    void readOfManyValuesHoldsTheLinkUntilRead();
    void lockHeldTooLongIsBusy_data();
    void lockHeldTooLongIsBusy();
    void writerThatGaveUpWaitsNoLonger();
    void waitingFileIsOnlyAPlainFile_data();
    void waitingFileIsOnlyAPlainFile();
    void waitingFileTakesTheDatabasesMode();
    void waiterThatNeverBeginsIsPassedOver_data();
    void waiterThatNeverBeginsIsPassedOver();
    void waiterThatWentWithoutWritingIsPassedOver_data();
    void waiterThatWentWithoutWritingIsPassedOver();
    void waitingForTheNextSliceCutsNoSliceShort();
    void stoppedWaiterKeepsNoWriteOut();
    void engineFailureIsOfItsKind_data();
    void engineFailureIsOfItsKind();
    void failureSaysWhatHappenedAndIsLogged_data();
    void failureSaysWhatHappenedAndIsLogged();
    void failureInATransactionIsLoggedOnce_data();
    void failureInATransactionIsLoggedOnce();
    void failureLogIsNoLink_data();
    void failureLogIsNoLink();
    void failureLogIsNoFifo();
    void closedFolderIsSaid_data();
    void closedFolderIsSaid();
    void damagedPageStopsTheRead();
    void recordsetReadsEachTypeAsTheDriver();
    void recordsetReadsEveryStoredDateForm_data();
    void recordsetReadsEveryStoredDateForm();
    void recordsetIntegerReadsAsItsValue_data();
    void recordsetIntegerReadsAsItsValue();
    void recordsetDateTimesAreEachRowsOwn_data();
    void recordsetDateTimesAreEachRowsOwn();
    void recordsetTextsFollowEachRow_data();
    void recordsetTextsFollowEachRow();
    void sqlServerCodesTellTheKind_data();
    void sqlServerCodesTellTheKind();
    void loggedTextHoldsNoValue_data();
    void loggedTextHoldsNoValue();
    void reopenEndsOpenRecordsets();
    void sameTextRunsWithNewValues();
    void sameTextRunsWhileItsRecordsetIsRead();
    void sameTextRunsAfterReopen();
    void oneResultAtATime_data();
    void oneResultAtATime();
    void readInAWriteTransactionSaysHow_data();
    void readInAWriteTransactionSaysHow();
    void everyEntryPointAsksTheReadRule_data();
    void everyEntryPointAsksTheReadRule();
    void statementPastTheBudgetIsRefused_data();
    void statementPastTheBudgetIsRefused();
    void failedStatementLeavesItsTextUsable();
    void readStatementHoldsNoLockOnceDone_data();
    void readStatementHoldsNoLockOnceDone();
    void statementLogHoldsTheTsql();
    void insertReturnsItsOwnRowsIdentity();
    void insertsOfOtherColumnsInTurnKeepTheirOwn();
    void missingFileIsAnError();
    void odbcValuesAreBraceQuoted_data();
    void odbcValuesAreBraceQuoted();

private:
    // Declared before the connection so that it outlives it: members are destroyed in reverse
    // order, and the connection has the file open. cleanup() lets them go in the same order.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Connection> m_connection;
};

// Each run gets a new file with an empty table, so tests may count on ids starting at 1 and on
// counts starting at 0.
void tst_Connection::init()
{
    m_db = std::make_unique<TestDatabase>();
    // SQLite gives DATETIME numeric affinity and still keeps a text that is no number as it is,
    // which lets tests store dates in odd forms. The NOCASE collation makes names that differ in
    // letter case compare equal.
    m_db->exec(QStringLiteral("CREATE TABLE [记录] ([ID] INTEGER PRIMARY KEY AUTOINCREMENT, [名称] TEXT COLLATE NOCASE, "
                              "[金额] NUMERIC, [日期] DATETIME, [标志] INTEGER);"));
    m_connection = std::make_unique<Connection>(Connection::Options{Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    m_connection->open();
}

void tst_Connection::cleanup()
{
    // The time-out is set through a static function and outlives the connection. Tests shorten it
    // to 100 or 500 ms, and without this line the tests after them would run with the short time.
    Connection::setBusyTimeout(Connection::kBusyTimeout);
    m_connection.reset();
    m_db.reset();
}

void tst_Connection::boundValuesRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("bound");
    QTest::addColumn<QString>("stored");
    QTest::newRow("chinese text") << "名称" << QVariant(QStringLiteral("物业一部")) << "物业一部";
    // A day bound without a time is stored with midnight written out, so that days and date-times
    // in the column have one form.
    QTest::newRow("date") << "日期" << QVariant(QDate(2023, 6, 9)) << "2023-06-09 00:00:00";
    QTest::newRow("date and time") << "日期" << QVariant(QDateTime(QDate(2023, 6, 9), QTime(23, 59, 58)))
                                   << "2023-06-09 23:59:58";
    // The year takes five digits here, so the stored text is 20 characters long instead of the
    // usual 19.
    QTest::newRow("date past the year 9999") << "日期" << QVariant(QDate(10000, 1, 2)) << "10000-01-02 00:00:00";
    QTest::newRow("money") << "金额" << QVariant::fromValue(*Money::parse(QStringLiteral("1234.56"))) << "1234.56";
    // Money keeps four decimals, bound on the engine as in the driver.
    QTest::newRow("money to its last unit") << "金额" << QVariant::fromValue(Money::fromUnits(12345678)) << "1234.5678";
    QTest::newRow("truth") << "标志" << QVariant(true) << "1";
}

void tst_Connection::boundValuesRoundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, bound);
    QFETCH(QString, stored);
    // The column's name is part of the statement, as names cannot be bound; the value goes in
    // bound. Reading the column back as text shows the form in which it was stored.
    m_connection->insert(QStringLiteral("记录"), {{column, bound}});
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT [%1] FROM [记录]").arg(column)).toString(), stored);
}

void tst_Connection::datesCompareAsDates()
{
    for (const QDateTime &when : {QDateTime(QDate(2023, 6, 9), QTime(8, 0)), QDateTime(QDate(2023, 6, 10), QTime(0, 0))})
        m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("日期"), when}});
    // Style 112 is yyyymmdd, so the time of day falls away. 2023-06-09 08:00 becomes 20230609 and
    // counts as within the bound day, while 2023-06-10 00:00 becomes 20230610 and does not, which
    // leaves one row.
    const QVariant count = m_connection->scalar(
        QStringLiteral("SELECT COUNT(*) FROM [记录] WHERE CONVERT(varchar(8), [日期], 112) <= ?"), {QStringLiteral("20230609")});
    QCOMPARE(count.toInt(), 1);
    Recordset rs = m_connection->query(QStringLiteral("SELECT [日期] FROM [记录] ORDER BY [日期]"));
    QVERIFY(rs.next());
    QCOMPARE(rs.dateTime(QStringLiteral("日期")), QDateTime(QDate(2023, 6, 9), QTime(8, 0)));
    QCOMPARE(rs.dateTime(0), QDateTime(QDate(2023, 6, 9), QTime(8, 0)));
}

void tst_Connection::boundTextIsNeverSql()
{
    // Pasted into a statement, the quote and parenthesis would end the literal and the rest would
    // drop the table. Bound, the text comes back unchanged, and the read after it finds the table
    // still there.
    const QString hostile = QStringLiteral("x'); DROP TABLE [记录]; --");
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), hostile}});
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT [名称] FROM [记录] WHERE [名称] = ?"), {hostile}).toString(), hostile);
}

void tst_Connection::transactionIsAllOrNothing()
{
    try {
        // The failing insert throws before commit() is reached, so the transaction is destroyed
        // uncommitted while the exception passes. The row written before it must go too, which the
        // count of 0 after the block shows.
        Transaction transaction(*m_connection);
        m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
        m_connection->execute(QStringLiteral("INSERT INTO [没有的表] ([a]) VALUES (?)"), {1});
        transaction.commit();
        QFAIL("the second statement should fail");
    } catch (const DbError &e) {
        QVERIFY(e.engineText().contains(QStringLiteral("没有的表")));
    }
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 0);

    // A second transaction on the same connection shows that the failed one left nothing open, as
    // a begin inside an open transaction would be refused.
    Transaction transaction(*m_connection);
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("乙")}});
    transaction.commit();
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 1);
}

// Each statement sent is one round trip to SQL Server, whichever call sends it: a write straight on
// the engine, an insert's batch, a transaction's begin and end. A refused one never left.
void tst_Connection::everyStatementSentIsCounted()
{
    const qint64 before = m_connection->statementsSent();
    {
        Transaction transaction(*m_connection);
        m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
        m_connection->execute(QStringLiteral("UPDATE [记录] SET [标志] = ? WHERE [名称] = ?"), {1, QStringLiteral("甲")});
        QVERIFY_THROWS_EXCEPTION(DbError, Transaction inner(*m_connection));
        transaction.commit();
    }
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 1);
    Recordset rows = m_connection->query(QStringLiteral("SELECT [名称] FROM [记录]"));
    // Read to the end on purpose: with rows left unread the next begin would be refused, since one
    // result at a time holds the link.
    while (rows.next()) {
    }
    {
        // Left without a commit, this transaction still costs two statements, its begin and its
        // rollback.
        Transaction dropped(*m_connection);
    }
    // The eight are begin, insert, update and commit of the first transaction, the scalar, the
    // query, and the begin and rollback of the dropped one. The insert with its identity counts as
    // one, and the refused inner begin as none.
    QCOMPARE(m_connection->statementsSent() - before, 8);
}

void tst_Connection::rowsGoInAsFewStatementsAsTheServerTakes_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("statements");
    const QStringList two{QStringLiteral("名称"), QStringLiteral("标志")};
    const QStringList three{QStringLiteral("名称"), QStringLiteral("标志"), QStringLiteral("金额")};
    // No rows must send no statement at all, since an INSERT with an empty VALUES list is not
    // valid SQL.
    QTest::newRow("none") << 0 << two << 0;
    QTest::newRow("one") << 1 << two << 1;
    // Two values a row: the 1 000 rows of an INSERT ... VALUES come first.
    QTest::newRow("1 000 rows of two") << 1000 << two << 1;
    QTest::newRow("1 001 rows of two") << 1001 << two << 2;
    // Three a row: 699 rows are the 2 097 values a statement may bind beside sp_prepexec's three.
    QTest::newRow("699 rows of three") << 699 << three << 1;
    QTest::newRow("700 rows of three") << 700 << three << 2;
    // Three statements of 699 rows take 2 097 rows, so the 403 left over need a fourth.
    QTest::newRow("2 500 rows of three") << 2500 << three << 4;
}

void tst_Connection::rowsGoInAsFewStatementsAsTheServerTakes()
{
    QFETCH(int, rows);
    QFETCH(QStringList, columns);
    QFETCH(int, statements);
    QList<QVariantList> values;
    for (int i = 0; i < rows; ++i) {
        QVariantList row{QStringLiteral("行%1").arg(i), i % 2};
        if (columns.size() == 3)
            row << i;
        values << row;
    }
    // Taken after the rows are built and just before they are sent, so that the difference is the
    // number of batches alone.
    const qint64 before = m_connection->statementsSent();
    m_connection->insertRows(QStringLiteral("记录"), columns, values);
    QCOMPARE(m_connection->statementsSent() - before, statements);
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), rows);
    if (rows > 0) {
        // Ids start at 1, so the row whose ID equals the number of rows is the last one given:
        // with 1 001 rows, ID 1001 must hold 行1000. That shows the batches going in one after the
        // other, in the order of the list.
        const QString last = QStringLiteral("行%1").arg(rows - 1);
        QCOMPARE(m_connection->scalar(QStringLiteral("SELECT [名称] FROM [记录] WHERE [ID] = ?"), {rows}).toString(), last);
    }
}

// A begin inside an open transaction is refused before it reaches the engine: SQL Server's driver
// would take it, and the inner commit would end the outer transaction half done.
void tst_Connection::transactionDoesNotNest()
{
    Transaction outer(*m_connection);
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
    QVERIFY(m_connection->inTransaction());
    // The lambda's statements come back as the text that was logged. An empty text means that the
    // refusal came before a BEGIN was sent.
    const QString sent = statementsSentBy(m_db->folder(), [&] {
        QVERIFY_THROWS_EXCEPTION(DbError, Transaction inner(*m_connection));
    });
    QCOMPARE(sent, QString());
    // The inner object was not completed, as its constructor threw, so its destructor does not run
    // and nothing rolls the outer transaction back.
    QVERIFY(m_connection->inTransaction());
    outer.commit();
    QVERIFY(!m_connection->inTransaction());
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 1);
}

void tst_Connection::secondWriterWaitsForTheFirst()
{
    // The other writer has inserted 乙 and not yet committed it when holds() says that it has the
    // lock. The commit follows while this test is waiting to begin.
    LockHolder other(m_db->file(), LockHolder::Lock::Write, QStringLiteral("INSERT INTO [记录] ([名称]) VALUES ('乙');"));
    QVERIFY(other.holds());
    other.commitAfter(1000);
    // Reads before it writes, as a confirmation does.
    Transaction transaction(*m_connection);
    // A count of 1 shows that the transaction began only after the other's commit, so that the
    // read sees 乙. The words in the comment mark a read that does not decide the write; without
    // them a read inside a write transaction is refused.
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录] /* informs */")).toInt(), 1);
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
    transaction.commit();
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 2);
}

void tst_Connection::readOfManyValuesReadsAsTheDriver_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariantList>("values");
    const auto valuesOf = [](const std::function<QVariant(int)> &value) {
        // Each list starts with a null, which equals no row in an IN, and with a text that would
        // widen the condition if it were pasted in. With the kManyValues values after them that
        // makes 152.
        QVariantList values{QVariant(), QStringLiteral("x') OR 1 = 1 --")};
        for (int i = 0; i < kManyValues; ++i)
            values << value(i);
        return values;
    };
    QTest::newRow("ids") << "ID" << valuesOf([](int i) { return QVariant(qint64(i + 1)); });
    QTest::newRow("texts") << "名称" << valuesOf([](int i) { return QVariant(QStringLiteral("名称%1").arg(i)); });
    QTest::newRow("days") << "日期" << valuesOf([](int i) { return QVariant(QDate(2023, 1, 1).addDays(i)); });
    QTest::newRow("days and times")
        << "日期" << valuesOf([](int i) { return QVariant(QDateTime(QDate(2023, 1, 1).addDays(i), QTime(8, 30))); });
    QTest::newRow("amounts") << "金额" << valuesOf([](int i) {
        return QVariant::fromValue(*Money::parse(QStringLiteral("%1.2525").arg(i)));
    });
}

// A read of many values runs on the engine: it finds the rows the driver finds in parts of fewer.
void tst_Connection::readOfManyValuesReadsAsTheDriver()
{
    QFETCH(QString, column);
    QFETCH(QVariantList, values);
    QList<QVariantList> rows;
    for (int i = 0; i < kManyValues + 50; ++i) {
        const QDate day = QDate(2023, 1, 1).addDays(i);
        // Even rows hold a day alone and odd rows a day with 8:30, so the list of days finds the
        // even rows and the list of days and times the odd ones.
        rows << QVariantList{QStringLiteral("名称%1").arg(i), i % 2 ? QVariant(QDateTime(day, QTime(8, 30))) : QVariant(day),
                             QVariant::fromValue(*Money::parse(QStringLiteral("%1.2525").arg(i)))};
    }
    m_connection->insertRows(QStringLiteral("记录"), {QStringLiteral("名称"), QStringLiteral("日期"), QStringLiteral("金额")},
                             rows);
    // Reads the rows whose column is in `part` and turns each into one line of text, so that the
    // results of two ways of reading can be compared as lists. The amount is written with four
    // decimals so that a difference in the last unit shows.
    const auto found = [&](const QVariantList &part) {
        QStringList lines;
        Recordset rs = m_connection->query(QStringLiteral("SELECT [ID], [名称], [日期], [金额] FROM [记录] WHERE [%1] IN (%2)")
                                               .arg(column, placeholders(part.size())),
                                           part);
        while (rs.next())
            lines << QStringLiteral("%1 %2 %3 %4").arg(rs.text(0), rs.text(1), rs.text(2), rs.money(3).toString(4));
        return lines;
    };
    QStringList together = found(values);
    // The same 152 values in two reads of 76 each, few enough to go through the driver.
    QStringList inParts = found(values.mid(0, values.size() / 2)) + found(values.mid(values.size() / 2));
    // The statement has no ORDER BY, and the second list is two results joined, so the order may
    // differ. Sorted, the lists differ only if different rows were found.
    together.sort();
    inParts.sort();
    // Guards against two results that agree because both are empty. Days match every second of the
    // first 150 rows, which is 75 and just meets the bound.
    QVERIFY(together.size() >= kManyValues / 2);
    QCOMPARE(together, inParts);
}

// A read run on the engine keeps the driver's rules: one result at a time, no lock once let go,
// and nothing that keeps the connection from closing.
void tst_Connection::readOfManyValuesHoldsTheLinkUntilRead()
{
    QList<QVariantList> rows;
    for (int i = 0; i < kManyValues; ++i)
        rows << QVariantList{QStringLiteral("名称%1").arg(i)};
    m_connection->insertRows(QStringLiteral("记录"), {QStringLiteral("名称")}, rows);
    const QVariantList ids = manyIds(kManyValues);
    const QString names = QStringLiteral("SELECT [名称] FROM [记录] WHERE [ID] IN (%1) ORDER BY [ID]").arg(placeholders(ids.size()));
    const qint64 sentBefore = m_connection->statementsSent();
    {
        Recordset halfRead = m_connection->query(names, ids);
        // All 150 values go in one statement: the read is not split into parts behind the caller's
        // back.
        QCOMPARE(m_connection->statementsSent() - sentBefore, 1);
        QVERIFY(halfRead.next());
        QCOMPARE(halfRead.text(0), QStringLiteral("名称0"));
        // The record set still has 149 rows unread, so the same text may not run again. The check
        // applies to reads on the engine as it does to those through the driver.
        QVERIFY_THROWS_EXCEPTION(ServerRules::Broken, m_connection->query(names, ids));
    }
    // The half-read record set went out of scope just above. With a short time-out, a lock that it
    // left behind would make the other connection's update fail soon instead of after the usual
    // wait.
    Connection::setBusyTimeout(std::chrono::milliseconds(100));
    Connection other({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    other.open();
    // execute() gives the number of rows changed. The 甲 written here is read again below, which
    // shows that the next query ran anew and did not go on with the old rows.
    QCOMPARE(other.execute(QStringLiteral("UPDATE [记录] SET [名称] = ? WHERE [ID] = 1"), {QStringLiteral("甲")}), 1);
    Recordset open = m_connection->query(names, ids);
    QVERIFY(open.next());
    QCOMPARE(open.text(0), QStringLiteral("甲"));
    // Reopened while `open` is half read. The record set must then throw from next(), as a plain
    // false would look like the end of its rows.
    m_connection->reopen(false);
    QVERIFY(m_connection->isOpen());
    QVERIFY_THROWS_EXCEPTION(DbError, open.next());
    // Closed with it: the half-read statement keeps no lock on the file.
    QCOMPARE(other.execute(QStringLiteral("UPDATE [记录] SET [名称] = ? WHERE [ID] = 1"), {QStringLiteral("乙")}), 1);
    int read = 0;
    for (Recordset again = m_connection->query(names, ids); again.next();)
        ++read;
    QCOMPARE(read, kManyValues);
}

void tst_Connection::lockHeldTooLongIsBusy_data()
{
    QTest::addColumn<LockHolder::Lock>("lock");
    QTest::addColumn<QString>("statement");
    QTest::newRow("writing while another writes") << LockHolder::Lock::Write << "write";
    // SQLite lets others read while one connection is preparing a write, so the reads are tried
    // against a lock on the whole file.
    QTest::newRow("reading while another holds the file") << LockHolder::Lock::WholeFile << "read";
    QTest::newRow("reading many values while another holds the file") << LockHolder::Lock::WholeFile << "read of many";
}

void tst_Connection::lockHeldTooLongIsBusy()
{
    QFETCH(LockHolder::Lock, lock);
    QFETCH(QString, statement);
    Connection::setBusyTimeout(std::chrono::milliseconds(100));
    // Reopened after the time-out was shortened, so that the connection under test is one opened
    // with 100 ms.
    m_connection->reopen(false);
    LockHolder other(m_db->file(), lock);
    QVERIFY(other.holds());
    try {
        if (statement == u"write") {
            Transaction transaction(*m_connection);
            m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
            transaction.commit();
        } else if (statement == u"read") {
            m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]"));
        } else {
            const QVariantList ids = manyIds(kManyValues);
            // Throws from query() itself or not at all: the record set returned is not read here,
            // so a lock reported only at next() would end in the QFAIL below.
            m_connection->query(QStringLiteral("SELECT [名称] FROM [记录] WHERE [ID] IN (%1)").arg(placeholders(ids.size())), ids);
        }
        QFAIL("the other's lock should have stopped it");
    } catch (const DbError &e) {
        QVERIFY(e.isBusy());
        QVERIFY2(e.description().startsWith(QStringLiteral("数据库正忙(另一用户正在写入)，请稍后再试。")), qPrintable(e.description()));
        QVERIFY2(e.engineText().contains(QStringLiteral("database is locked")), qPrintable(e.engineText()));
    }
    // The other lets go first, or this count would meet the same lock. It is 0 because the refused
    // insert left nothing behind.
    other.commit();
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 0);
}

// A connection that gave up waiting to write is not taken for one still waiting: work letting
// waiters in would wait for it to the end of its own time-out.
void tst_Connection::writerThatGaveUpWaitsNoLonger()
{
    Connection::setBusyTimeout(std::chrono::milliseconds(100));
    m_connection->reopen(false);
    Connection other({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    other.open();
    LockHolder holder(m_db->file(), LockHolder::Lock::Write);
    QVERIFY(holder.holds());
    // The holder has the write lock and is not waiting for it, so nobody counts as waiting yet.
    QVERIFY(!other.writerWaiting());
    // The braces matter: Transaction(*m_connection); as a statement of its own would declare a
    // pointer named m_connection and begin nothing. The begin runs into the holder's lock and
    // throws after 100 ms.
    QVERIFY_THROWS_EXCEPTION(DbError, Transaction{*m_connection});
    QVERIFY(!other.writerWaiting());
    QVERIFY(!m_connection->writerWaiting());
}

namespace {

// Whether a descriptor of this program is open on the file at `path`.
bool openHere(const QByteArray &path)
{
    // The links in /proc/self/fd name the real file, so links in `path` are resolved before
    // comparing. A path that does not exist gives an empty name, which matches nothing since an
    // empty target is passed over below.
    const QByteArray wanted = QFile::encodeName(QFileInfo(QFile::decodeName(path)).canonicalFilePath());
    // Each entry is a link to what the descriptor has open. QDir::System is needed for FIFOs and
    // sockets, which are neither files nor folders to QDir and would be left out of the list.
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        // readlink() ends its result with no null byte, so the length it returns is what bounds
        // the text.
        const ssize_t size = ::readlink(QFile::encodeName(descriptors.filePath(fd)).constData(), target, sizeof target);
        if (size > 0 && QByteArray(target, size) == wanted)
            return true;
    }
    return false;
}

} // namespace

// Whichever desk waits first makes the file beside the database, under its own umask: made with
// the database's mode, every account that may read the database takes part in the hand-over.
void tst_Connection::waitingFileTakesTheDatabasesMode()
{
    QCOMPARE(::chmod(QFile::encodeName(m_db->file()).constData(), 0664), 0);
    // Under this umask a file made in the ordinary way gets no rights for group or others, at best
    // 0600. Finding 0664 at the end therefore shows that the mode was set on purpose.
    const mode_t umaskBefore = ::umask(077);
    // The umask belongs to the whole process. The guard puts it back even when a failed check
    // returns early, so that later tests make their files as before.
    const auto restore = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });
    LockHolder holder(m_db->file(), LockHolder::Lock::Write);
    QVERIFY(holder.holds());
    holder.commitAfter(300);
    Transaction transaction(*m_connection); // waits for the holder, and says so in the file
    transaction.commit();
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(m_db->file() + QStringLiteral("-waiting")).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0664));
}

void tst_Connection::waitingFileIsOnlyAPlainFile_data()
{
    QTest::addColumn<QString>("made"); // at the name, or where the link there points
    QTest::addColumn<bool>("linked");
    QTest::newRow("FIFO") << "FIFO" << false;
    QTest::newRow("link to a FIFO") << "FIFO" << true;
    QTest::newRow("link to no file") << "" << true;
    QTest::newRow("folder") << "folder" << false;
}

// Anything but a plain file beside the database, where waiting writers say so, turns the hand-over
// off: a FIFO there has no writer and nobody keeps it open, and a link makes no file outside the folder.
void tst_Connection::waitingFileIsOnlyAPlainFile()
{
    QFETCH(QString, made);
    QFETCH(bool, linked);
    const QByteArray name = QFile::encodeName(m_db->file() + QStringLiteral("-waiting"));
    QTemporaryDir elsewhere;
    // With a link, the thing is made in a second folder and the name beside the database points to
    // it. Without one, it is made at that name itself.
    const QByteArray target = linked ? QFile::encodeName(elsewhere.filePath(QStringLiteral("waiting"))) : name;
    if (made == u"FIFO")
        QCOMPARE(::mkfifo(target.constData(), 0600), 0);
    if (made == u"folder")
        QCOMPARE(::mkdir(target.constData(), 0700), 0);
    if (linked)
        QCOMPARE(::symlink(target.constData(), name.constData()), 0);
    Connection other({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    other.open();
    // This look must return at once: opening a FIFO in the ordinary way blocks until its other end
    // is opened, and here nobody opens it.
    QVERIFY(!other.writerWaiting());
    LockHolder holder(m_db->file(), LockHolder::Lock::Write);
    QVERIFY(holder.holds());
    holder.commitAfter(300);
    // The holder still has the lock, so this begin has to wait without being able to say so in the
    // file. It must get through all the same once the holder commits.
    Transaction transaction(*m_connection);
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
    transaction.commit();
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 1);
    struct stat status;
    // lstat() looks at the name itself and does not follow a link, so this shows that what was put
    // there was not replaced by a plain file.
    QCOMPARE(::lstat(name.constData(), &status), 0);
    QVERIFY(linked ? S_ISLNK(status.st_mode) : !S_ISREG(status.st_mode));
    // For the link to no file, nothing may have been made at its far end, which lies outside the
    // database's folder.
    if (made.isEmpty())
        QVERIFY(!QFileInfo::exists(QFile::decodeName(target)));
    else
        QVERIFY(::lstat(target.constData(), &status) == 0 && !S_ISREG(status.st_mode));
    // A descriptor left open on the FIFO or the folder would show in /proc/self/fd. Where nothing
    // was made there is no file to look for.
    if (!made.isEmpty())
        QVERIFY(!openHere(target));
}

namespace {

// The test program run again as what holds a shared lock on the waiting file and never begins its
// write: another program that only locks it, or a desk waiting to write (to be stopped). Each lasts
// until it is ended.
// How long a test waits for another program to get as far as it will at once: long, for a starved
// machine, as it only bounds a program that is stuck.
constexpr int kPatienceMs = 120000;

// These are first arguments that main() takes as a role for the second process; the path of the
// database follows as the second argument.
const QString kWaitingFileLocker = QStringLiteral("--lock-waiting-file");
const QString kWaitingDesk = QStringLiteral("--wait-to-write");
const QString kWaitingSlice = QStringLiteral("--wait-for-next-slice");
// A desk waiting to write that tells each look it takes at the write lock and stops itself the
// moment it takes a read lock while the write lock is held (support/LockWatch.h).
const QString kStoppingDesk = QStringLiteral("--wait-to-write-stopping");

// Takes a shared lock on the waiting file as a waiting desk would, and never writes. It ends with
// 1 if it cannot get the lock, and otherwise sleeps until it is killed, at which point the system
// drops the lock.
int lockWaitingFile(const QString &file)
{
    const int waiting = ::open(QFile::encodeName(file + QStringLiteral("-waiting")).constData(), O_RDONLY | O_CREAT, 0600);
    // Zeroed, the start and length are 0, which for a file lock means the whole file. A read lock
    // is shared, so several waiters can hold theirs at once.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (waiting < 0 || ::fcntl(waiting, F_SETLK, &lock) != 0)
        return 1;
    ::pause();
    return 0;
}

// The transaction's constructor is what waits, and the process counts as waiting until it returns.
// Once it has begun, the transaction stays open and holds the write lock until the process is
// killed.
int waitToWrite(const QString &file, Connection::Waiting waiting)
{
    Connection::setBusyTimeout(std::chrono::minutes(1)); // as long as any test keeps it waiting
    Connection connection({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    connection.open();
    Transaction transaction(connection, waiting);
    ::pause();
    return 0;
}

// Whether any connection, in any program, holds a lock on the waiting file.
bool someoneWaits(const QString &file)
{
    // Opened without O_CREAT: if nobody has waited yet there is no file, and the answer is false
    // rather than a file made by the look itself.
    const int waiting = ::open(QFile::encodeName(file + QStringLiteral("-waiting")).constData(), O_RDONLY | O_CLOEXEC);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // The probe asks whether a write lock could be placed; a waiter's shared lock stands in its
    // way and comes back in `probe`, while F_UNLCK means that the way is free. The
    // open-file-description form also sees locks held by this very process, which plain F_GETLK
    // leaves out.
    const bool locked = waiting >= 0 && ::fcntl(waiting, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (waiting >= 0)
        ::close(waiting);
    return locked;
}

// Stops the process and returns once it is stopped.
bool stopped(pid_t pid)
{
    // kill() returns once the signal is sent, which may be before the process has stopped. The
    // loop below therefore reads its state until it says so.
    if (::kill(pid, SIGSTOP) != 0)
        return false;
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    for (;;) {
        if (!status.open(QIODevice::ReadOnly))
            return false;
        // The state follows the program's name, which stands in parentheses and may itself hold
        // blanks or parentheses. Counting from the last one is what finds it: in "12 (a) b) T 1"
        // it is the T.
        const QByteArray line = status.readAll();
        status.close();
        const char state = line.mid(line.lastIndexOf(')') + 2, 1).at(0);
        if (state == 'T')
            return true;
        // A process that has ended, whether or not it was waited for, will not come to a stop any
        // more, so the loop must not go on looking for it.
        if (state == 'Z' || state == 'X')
            return false;
        std::this_thread::yield();
    }
}

} // namespace

void tst_Connection::waiterThatNeverBeginsIsPassedOver_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("lock of a program that never writes") << kWaitingFileLocker;
    QTest::newRow("desk stopped while it waits") << kWaitingDesk;
}

// One let in that does not begin is passed over for a while, so that work letting waiters in
// between its transactions waits for it only now and then, and looked for again after.
void tst_Connection::waiterThatNeverBeginsIsPassedOver()
{
    QFETCH(QString, mode);
    const bool desk = mode == kWaitingDesk;
    // A desk waits only while someone else has the write lock, so one is held for it. The program
    // that merely locks the waiting file needs none.
    std::optional<LockHolder> holder;
    if (desk)
        QVERIFY(holder.emplace(m_db->file(), LockHolder::Lock::Write).holds());
    QProcess waiter;
    waiter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    waiter.start(QCoreApplication::applicationFilePath(), {mode, m_db->file()});
    // Runs on each way out, a failed check included. kill() sends SIGKILL, which also ends a
    // process that is stopped.
    const auto end = qScopeGuard([&waiter] {
        waiter.kill();
        waiter.waitForFinished(10000);
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_connection->writerWaiting(), kPatienceMs);
    if (desk) {
        // Stopped first, and only then is the lock released. The other way round, the desk could
        // begin its write before the signal reached it, and would no longer be a waiter.
        QCOMPARE(::kill(pid_t(waiter.processId()), SIGSTOP), 0);
        holder.reset();
    }
    QElapsedTimer sinceLetIn;
    // Started before the let-in, so the time measured is never less than the time since the waiter
    // was passed over. If it is below kFirstPassOver after the look, the look fell within the
    // pass-over.
    sinceLetIn.start();
    m_connection->letWaitingWritersIn();
    const bool seenAtOnce = m_connection->writerWaiting();
    // Passed over for a while: a look that a starved machine made only after that while tells nothing.
    if (sinceLetIn.elapsed() < WaitingWriters::kFirstPassOver.count())
        QVERIFY(!seenAtOnce);
    // The pass-over ends by itself: the same waiter, still holding its lock, has to be seen again
    // without anything else happening.
    QTRY_VERIFY_WITH_TIMEOUT(m_connection->writerWaiting(), kPatienceMs);
}

void tst_Connection::waiterThatWentWithoutWritingIsPassedOver_data()
{
    QTest::addColumn<bool>("wrote");
    QTest::newRow("went without writing") << false;
    QTest::newRow("wrote once let in") << true;
}

// A waiter's lock going away does not tell that it began: another program's lock that comes and goes
// would have every slice of long work wait for it. Only one that wrote once let in is let in again.
void tst_Connection::waiterThatWentWithoutWritingIsPassedOver()
{
    QFETCH(bool, wrote);
    // The test plays the waiter itself through this descriptor, which lets it take and drop the
    // lock at exact points.
    const int waiting = ::open(QFile::encodeName(m_db->file() + QStringLiteral("-waiting")).constData(),
                               O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(waiting >= 0);
    const auto closing = qScopeGuard([waiting] { ::close(waiting); });
    // These locks belong to the open file and not to the process, so the connection under test, in
    // the same process, meets them as it would another program's.
    const auto lock = [waiting](short type) {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        return ::fcntl(waiting, F_OFD_SETLK, &lock) == 0;
    };
    Connection other({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    other.open();
    QVERIFY(lock(F_RDLCK));
    QVERIFY(m_connection->writerWaiting());
    // The waiter has been seen and now lets go before anyone is let in, so the let-in that follows
    // finds the lock already gone.
    QVERIFY(lock(F_UNLCK));
    m_connection->letWaitingWritersIn();
    // A real write by another connection between the two let-ins is the one thing that differs
    // between the rows.
    if (wrote)
        other.insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("乙")}});
    QElapsedTimer sinceLetIn;
    sinceLetIn.start();
    m_connection->letWaitingWritersIn();
    // The same lock comes back. It counts as a waiter again if there was a write after the first
    // let-in, and is passed over if there was none.
    QVERIFY(lock(F_RDLCK));
    const bool seen = m_connection->writerWaiting();
    // One passed over is seen again after a while: a look that came only after it tells nothing.
    if (!wrote && sinceLetIn.elapsed() >= WaitingWriters::kFirstPassOver.count())
        QSKIP("the machine was too busy to look again within the pass-over");
    QCOMPARE(seen, wrote);
}

// Work written in slices waiting for its next one does not end another's slice early, as a desk
// waiting for one write does; it is let in between the slices all the same.
void tst_Connection::waitingForTheNextSliceCutsNoSliceShort()
{
    // Holds the write lock before the other process starts, so that the waiter has something to
    // wait for.
    Transaction slice(*m_connection);
    QProcess waiter;
    waiter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    waiter.start(QCoreApplication::applicationFilePath(), {kWaitingSlice, m_db->file()});
    const auto end = qScopeGuard([&waiter] {
        waiter.kill();
        waiter.waitForFinished(10000);
    });
    // The waiter is looked for by its lock on the file, as writerWaiting() is expected not to
    // report it. Without this wait the next check would pass simply because the process had not
    // got that far.
    QTRY_VERIFY_WITH_TIMEOUT(someoneWaits(m_db->file()), kPatienceMs);
    QVERIFY(!m_connection->writerWaiting());
    // The lock has to be free before the let-in, or the waiter could not begin however long it was
    // given.
    slice.commit();
    QElapsedTimer letIn;
    letIn.start();
    m_connection->letWaitingWritersIn();
    // Let in, the waiter begins at once; one the machine ran too late for the let-in's limit is passed
    // over all the same, and begins, the lock free, once it runs.
    if (someoneWaits(m_db->file()))
        QVERIFY2(letIn.elapsed() >= WaitingWriters::kLetInAtMost.count(), qPrintable(QString::number(letIn.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(!someoneWaits(m_db->file()), kPatienceMs);
}

// A desk stopped while it waits to write (suspended, or in a debugger) keeps no other write out.
// It holds no lock while it waits: it stops itself the moment it takes one while the write lock is
// held, and the write is tried once it did, or once it looked at the lock often enough to have
// taken one in between, however long that took.
void tst_Connection::stoppedWaiterKeepsNoWriteOut()
{
    Connection::setBusyTimeout(std::chrono::milliseconds(500));
    m_connection->reopen(false);
    // Begun before the waiter starts, and with a row written, so that the commit at the end has
    // something to write.
    Transaction transaction(*m_connection);
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
    QProcess waiter;
    waiter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    waiter.start(QCoreApplication::applicationFilePath(), {kStoppingDesk, m_db->file()});
    const auto end = qScopeGuard([&waiter] {
        waiter.kill();
        waiter.waitForFinished(10000);
    });
    constexpr int kLooks = 50;
    QByteArray said;
    // In the desk's output an 'l' stands for one look at the lock and an 's' for stopping itself.
    // The loop ends at the first 's', at 50 looks, or when nothing more comes within kPatienceMs.
    while (!said.contains('s') && said.count('l') < kLooks && waiter.waitForReadyRead(kPatienceMs))
        said += waiter.readAllStandardOutput();
    QVERIFY2(said.contains('s') || said.count('l') >= kLooks, "the desk never waited for the lock");
    // The desk has said that it stops but may still be running. stopped() returns true only once
    // its state is that of a stopped process, so the commit is not tried in between.
    if (said.contains('s'))
        QVERIFY(stopped(pid_t(waiter.processId())));
    // SQLite commits to the file only when no other connection holds a read lock. A lock kept by
    // the stopped desk would not go away, and the commit would fail as busy after 500 ms.
    QVERIFY_THROWS_NO_EXCEPTION(transaction.commit());
}

void tst_Connection::engineFailureIsOfItsKind_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("throughDriver"); // a read runs through the driver, a write on the engine itself
    QTest::addColumn<DbError::Kind>("kind");
    QTest::addColumn<QString>("shown");
    const QString taken = QStringLiteral("该编号已被其他用户使用，请重试。");
    const QString failed = QStringLiteral("数据库操作失败，请稍后再试或与系统管理员联系。");
    QTest::newRow("unique index") << "INSERT INTO [记录] ([名称]) VALUES (N'甲')" << false << DbError::Kind::Duplicate
                                  << taken;
    QTest::newRow("unique index, through the driver")
        << "INSERT INTO [记录] ([名称]) VALUES (N'甲')" << true << DbError::Kind::Duplicate << taken;
    QTest::newRow("primary key") << "INSERT INTO [记录] ([ID], [名称]) VALUES (1, N'乙')" << false
                                 << DbError::Kind::Duplicate << taken;
    // The trigger made in the test refuses this row because -1 is below 0. The engine counts that
    // as a broken constraint too, yet it must not tell the user that a number is taken.
    QTest::newRow("other constraint") << "INSERT INTO [记录] ([名称], [标志]) VALUES (N'乙', -1)" << false
                                      << DbError::Kind::Failure << failed;
    // Good T-SQL that SQLite cannot parse.
    QTest::newRow("syntax") << "SELECT [名称] FROM [记录] FOR XML PATH('')" << true << DbError::Kind::Failure << failed;
}

void tst_Connection::engineFailureIsOfItsKind()
{
    QFETCH(QString, statement);
    QFETCH(bool, throughDriver);
    QFETCH(DbError::Kind, kind);
    QFETCH(QString, shown);
    // The index and the trigger are made through the test database's own connection, and the
    // tested connection is opened again after that.
    m_db->exec(QStringLiteral("CREATE UNIQUE INDEX [UX_记录_名称] ON [记录] ([名称]);"
                              "CREATE TRIGGER [记录_标志] BEFORE INSERT ON [记录] WHEN NEW.[标志] < 0 "
                              "BEGIN SELECT RAISE(ABORT, 'flag out of range'); END;"));
    m_connection->reopen(false);
    // This row, with ID 1 and the name 甲, is the one that the duplicate cases run into, by its
    // name or by its ID.
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("ID"), 1}, {QStringLiteral("名称"), QStringLiteral("甲")}});
    try {
        if (throughDriver)
            m_connection->scalar(statement);
        else
            m_connection->execute(statement);
        QFAIL("the statement should fail");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), kind);
        QCOMPARE(e.description(), shown);
        QVERIFY(!e.engineText().isEmpty());
    }
}

void tst_Connection::reopenEndsOpenRecordsets()
{
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
    Recordset rs = m_connection->query(QStringLiteral("SELECT [名称] FROM [记录]"));
    // The record set has a row unread when its connection goes. The argument true also asks for a
    // connection without a command time-out, which is checked below.
    m_connection->reopen(true);
    // It has to throw: a false here would tell a reading loop that it had seen all the rows.
    QVERIFY_THROWS_EXCEPTION(DbError, rs.next());
    QVERIFY(m_connection->isOpen());
    QVERIFY(m_connection->commandTimeoutLifted());
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 1);
}

// Statements are prepared once per text and run again with each call's values.
void tst_Connection::sameTextRunsWithNewValues()
{
    const QString insert = QStringLiteral("INSERT INTO [记录] ([名称], [日期]) VALUES (?, ?)");
    m_connection->execute(insert, {QStringLiteral("甲"), QDate(2023, 1, 1)});
    // The null follows a run that bound a date. Had the earlier value stayed bound, 乙 would carry
    // 2023-01-01, and the isNull() check below would fail.
    m_connection->execute(insert, {QStringLiteral("乙"), QVariant()});
    m_connection->execute(insert, {QStringLiteral("丙"), QDate(2023, 3, 3)});
    const QString byName = QStringLiteral("SELECT [日期] FROM [记录] WHERE [名称] = ?");
    QCOMPARE(m_connection->scalar(byName, {QStringLiteral("甲")}).toString(), QStringLiteral("2023-01-01 00:00:00"));
    QVERIFY(m_connection->scalar(byName, {QStringLiteral("乙")}).isNull());
    QCOMPARE(m_connection->scalar(byName, {QStringLiteral("丙")}).toString(), QStringLiteral("2023-03-03 00:00:00"));
    // No row has this name, so this tells a missing row from the row of 乙, which is there with a
    // null date.
    QVERIFY(!m_connection->exists(byName, {QStringLiteral("丁")}));
}

// SQLite alone serves a statement while another's rows are unread: the rules are off here.
void tst_Connection::sameTextRunsWhileItsRecordsetIsRead()
{
    ServerRules::setChecked(false);
    const auto checkedAgain = qScopeGuard([] { ServerRules::setChecked(true); });
    for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
        m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), name}});
    const QString fromId = QStringLiteral("SELECT [名称] FROM [记录] WHERE [ID] >= ? ORDER BY [ID]");
    QStringList pairs;
    Recordset outer = m_connection->query(fromId, {1});
    while (outer.next()) {
        // The same text as the outer query, which is in the middle of its rows: running that one
        // statement again would reset the outer walk. The outer gives 甲, 乙, 丙 and the inner starts
        // at ID 3, so it gives 丙 each time.
        Recordset inner = m_connection->query(fromId, {3});
        QVERIFY(inner.next());
        pairs << outer.text(0) + inner.text(0);
        // A third use of the text while both record sets are open. It reads from ID 2 and must not
        // move either of them.
        QCOMPARE(m_connection->scalar(fromId, {2}).toString(), QStringLiteral("乙"));
    }
    QCOMPARE(pairs, (QStringList{QStringLiteral("甲丙"), QStringLiteral("乙丙"), QStringLiteral("丙丙")}));
    QCOMPARE(m_connection->scalar(fromId, {3}).toString(), QStringLiteral("丙"));
}

void tst_Connection::sameTextRunsAfterReopen()
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM [记录] WHERE [名称] = ?");
    QCOMPARE(m_connection->scalar(count, {QStringLiteral("甲")}).toInt(), 0);
    // A prepared statement belongs to the SQLite connection that prepared it. After the reopen the
    // same text has to be prepared again, and not taken from those kept before.
    m_connection->reopen(false);
    m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
    QCOMPARE(m_connection->scalar(count, {QStringLiteral("甲")}).toInt(), 1);
    m_connection->close();
    // On a closed connection the known text must end in an error as well, and work again after
    // open().
    QVERIFY_THROWS_EXCEPTION(DbError, m_connection->scalar(count, {QStringLiteral("甲")}));
    m_connection->open();
    QCOMPARE(m_connection->scalar(count, {QStringLiteral("甲")}).toInt(), 1);
}

void tst_Connection::oneResultAtATime_data()
{
    QTest::addColumn<QString>("statement");
    // The name serves both as the row's title and as the key into `runs` in the test, so a name
    // added here needs an entry there.
    for (const char *statement : {"query", "scalar", "execute", "insert", "begin", "catalogue"})
        QTest::newRow(statement) << QString::fromLatin1(statement);
}

// SQL Server's driver serves one result at a time: nothing runs while a record set has rows unread.
void tst_Connection::oneResultAtATime()
{
    QFETCH(QString, statement);
    Connection &c = *m_connection;
    const QString names = QStringLiteral("SELECT [名称] FROM [记录] ORDER BY [ID]");
    const QHash<QString, std::function<void()>> runs = {
        {QStringLiteral("query"), [&] { c.query(QStringLiteral("SELECT [ID] FROM [记录]")); }},
        {QStringLiteral("scalar"), [&] { c.scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")); }},
        {QStringLiteral("execute"), [&] { c.execute(QStringLiteral("UPDATE [记录] SET [标志] = 1")); }},
        {QStringLiteral("insert"), [&] { c.insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("丙")}}); }},
        {QStringLiteral("begin"), [&] { c.beginTransaction(); }},
        {QStringLiteral("catalogue"), [&] { c.hasTable(QStringLiteral("记录")); }},
    };
    // `runs` is const, so operator[] returns a copy, and the reference keeps that copy alive to
    // the end of the function. A key that is not there would give an empty function, which throws
    // when called.
    const std::function<void()> &run = runs[statement];
    for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙")})
        c.insert(QStringLiteral("记录"), {{QStringLiteral("名称"), name}});
    Recordset rs = c.query(names);
    // One of at least two rows has been read, so the result still holds the link when the
    // statement is tried.
    QVERIFY(rs.next());
    QVERIFY_THROWS_EXCEPTION(ServerRules::Broken, run());
    // The refusal leaves the record set as it was: its second row still comes. Only the call after
    // that, which finds the end, frees the link.
    QVERIFY(rs.next());
    QVERIFY(!rs.next());
    run(); // read to its end, the result no longer holds the link
    // The "begin" case leaves a transaction open, and the second run() below would be refused as a
    // nested begin.
    if (c.inTransaction())
        c.rollback();
    {
        Recordset halfRead = c.query(names);
        QVERIFY(halfRead.next());
    }
    run(); // nor once let go half read
}

void tst_Connection::readInAWriteTransactionSaysHow_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<bool>("refused");
    QTest::newRow("plain") << "SELECT [名称] FROM [记录] WHERE [ID] = 1" << true;
    // This statement starts with WITH too, but that names a subquery and says nothing about locks,
    // so the read is refused like a plain one.
    QTest::newRow("common table expression") << "WITH t AS (SELECT [名称] FROM [记录]) SELECT [名称] FROM t" << true;
    // UPDLOCK and HOLDLOCK together keep what was read locked to the end of the transaction on SQL
    // Server, so a write may be decided on it.
    QTest::newRow("held") << "SELECT [名称] FROM [记录] WITH (UPDLOCK, HOLDLOCK) WHERE [ID] = 1" << false;
    QTest::newRow("informs") << "SELECT [名称] FROM [记录] /* informs */ WHERE [ID] = 1" << false;
    // The tables follow a parenthesis instead of standing right after FROM, and must still be
    // recognised as tables read.
    QTest::newRow("tables in parentheses")
        << "SELECT [记录].[名称] FROM ([记录] INNER JOIN [记录] AS [r] ON [r].[ID] = [记录].[ID]) WHERE [记录].[ID] = 1" << true;
    // Reads no table, so there is nothing another writer could change under it, and it need not
    // say anything.
    QTest::newRow("no table") << "SELECT GETDATE()" << false;
}

// On SQL Server a plain read holds nothing to the end of its transaction: whoever writes on what it
// read says whether the read decides the write. SQLite's write lock would hide the race.
void tst_Connection::readInAWriteTransactionSaysHow()
{
    QFETCH(QString, read);
    QFETCH(bool, refused);
    m_connection->scalar(read); // outside a transaction any read goes
    Transaction transaction(*m_connection);
    if (refused)
        QVERIFY_THROWS_EXCEPTION(ServerRules::Broken, m_connection->scalar(read));
    else
        m_connection->scalar(read);
}

void tst_Connection::everyEntryPointAsksTheReadRule_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("a write that reads") << "execute";
    QTest::newRow("a read of many values") << "many";
}

// Writes go to the engine past the driver, and so do reads of many values: the rule is asked there too.
void tst_Connection::everyEntryPointAsksTheReadRule()
{
    QFETCH(QString, entry);
    Connection &c = *m_connection;
    QVariantList ids;
    for (int i = 0; i < 150; ++i)
        ids << i;
    // `said` goes right after the table's name, where T-SQL takes its table hints. The two runs
    // below thus differ in nothing but the hint.
    const auto run = [&](const QString &said) {
        // An INSERT that selects from a table is a read and a write in one statement, so the rule
        // applies to its SELECT part.
        if (entry == u"execute")
            c.execute(QStringLiteral("INSERT INTO [记录] ([名称]) SELECT [名称] FROM [记录] %1 WHERE [ID] = 1").arg(said));
        else
            c.query(QStringLiteral("SELECT [名称] FROM [记录] %1 WHERE [ID] IN (%2)").arg(said, placeholders(ids.size())), ids);
    };
    Transaction transaction(c);
    // The refusal does not end the transaction: the same statement with its hint runs in it
    // straight after.
    QVERIFY_THROWS_EXCEPTION(ServerRules::Broken, run(QString()));
    run(QStringLiteral("WITH (UPDLOCK, HOLDLOCK)"));
}

void tst_Connection::statementPastTheBudgetIsRefused_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("write") << "execute";
    QTest::newRow("read") << "query";
}

// SQL Server would refuse it (error 8003): the connection refuses it first, on either engine, as
// the program's own fault, and sends nothing.
void tst_Connection::statementPastTheBudgetIsRefused()
{
    QFETCH(QString, entry);
    Connection &c = *m_connection;
    // Builds a statement with exactly `count` placeholders and as many values, so the two runs
    // below lie on either side of the limit.
    const auto run = [&](qsizetype count) {
        QVariantList ids;
        for (qsizetype i = 0; i < count; ++i)
            ids << int(i);
        if (entry == u"execute")
            c.execute(QStringLiteral("DELETE FROM [记录] WHERE [ID] IN (%1)").arg(placeholders(count)), ids);
        else
            c.query(QStringLiteral("SELECT [ID] FROM [记录] WHERE [ID] IN (%1)").arg(placeholders(count)), ids);
    };
    // Exactly the limit still has to go through, which makes the refusal of one value more a test
    // of the limit itself.
    run(kMaxBoundValues);
    const qint64 before = c.statementsSent();
    try {
        run(kMaxBoundValues + 1);
        QFAIL("A statement past the budget was sent.");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::TooManyValues);
        QCOMPARE(e.description(), DbError::userText(DbError::Kind::TooManyValues));
    }
    // The count was taken after the statement that fits, so an unchanged number shows that the
    // refused one was not sent, not even in part.
    QCOMPARE(c.statementsSent(), before);
}

void tst_Connection::failedStatementLeavesItsTextUsable()
{
    const QString insert = QStringLiteral("INSERT INTO [记录] ([ID], [名称]) VALUES (?, ?)");
    m_connection->execute(insert, {1, QStringLiteral("甲")});
    // Two failures of different kinds on one text: here the engine refuses ID 1 as taken, and in
    // the next call one value is given for two placeholders. After both, the text must run again
    // with nothing left over from them.
    QVERIFY_THROWS_EXCEPTION(DbError, m_connection->execute(insert, {1, QStringLiteral("乙")}));
    QVERIFY_THROWS_EXCEPTION(DbError, m_connection->execute(insert, {2}));
    m_connection->execute(insert, {2, QStringLiteral("丙")});
    // The rows are those of the two good calls. The call with too few values must not have added
    // ID 2 with a null name, or the last insert would have met its ID.
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 2);
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT [名称] FROM [记录] WHERE [ID] = 2")).toString(),
             QStringLiteral("丙"));
}

void tst_Connection::readStatementHoldsNoLockOnceDone_data()
{
    QTest::addColumn<bool>("throughRecordset");
    QTest::newRow("scalar reads one row of two") << false;
    QTest::newRow("record set dropped half read") << true;
}

// A statement kept for reuse must not keep its read lock: another connection could not commit.
void tst_Connection::readStatementHoldsNoLockOnceDone()
{
    QFETCH(bool, throughRecordset);
    for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙")})
        m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), name}});
    const QString names = QStringLiteral("SELECT [名称] FROM [记录] ORDER BY [ID]");
    if (throughRecordset) {
        Recordset rs = m_connection->query(names);
        QVERIFY(rs.next());
    } else {
        // scalar() takes the first of two rows and leaves the second unread, so the statement has
        // not come to its end by itself.
        QCOMPARE(m_connection->scalar(names).toString(), QStringLiteral("甲"));
    }
    Connection::setBusyTimeout(std::chrono::milliseconds(100));
    Connection other({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    other.open();
    // This update commits at once, and SQLite needs all readers gone for that. A read lock left by
    // the kept statement would make it fail as busy after 100 ms.
    QCOMPARE(other.execute(QStringLiteral("UPDATE [记录] SET [名称] = ? WHERE [ID] = 1"), {QStringLiteral("丙")}), 1);
    // The kept text is run once more and must give the other connection's new value, not the row
    // it stood on before.
    QCOMPARE(m_connection->scalar(names).toString(), QStringLiteral("丙"));
}

void tst_Connection::statementLogHoldsTheTsql()
{
    const QString sent = statementsSentBy(m_db->folder(), [&] {
        m_connection->scalar(QStringLiteral("SELECT TOP 1 ISNULL([名称], '') FROM [记录]"));
    });
    // TOP is T-SQL and not part of SQLite's language. The log has to show the statement as the
    // caller wrote it, not a form made for SQLite, followed by one line break.
    QCOMPARE(sent, QStringLiteral("SELECT TOP 1 ISNULL([名称], '') FROM [记录]\n"));
}

namespace {

// Runs fixture statements that only SQLite knows outside the run's statement log, which must
// hold T-SQL alone.
void sqliteOnly(const QString &folder, const std::function<void()> &work)
{
    statementsSentBy(folder, work);
}

// With WholeFile the header goes too, and SQLite no longer takes the file for a database. The
// other two leave the header, so that the file opens and the damage shows once the page is read.
enum class Damage { WholeFile, FirstPage, LastPage };

// Writes bytes that are no database over part of the file; the first page keeps its file header.
bool damage(const QString &file, Damage part)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // A SQLite file starts with a header of 100 bytes, which is why damage to the first page
    // starts at byte 100.
    const QByteArray header = f.read(100);
    // Bytes 16 and 17 of the header hold the page size, high byte first: 0x10 and 0x00 make 4096.
    const int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
    // With pages of 4096 bytes, FirstPage covers bytes 100 to 4095 and LastPage the final 4096
    // bytes of the file.
    const qint64 from = part == Damage::WholeFile ? 0 : part == Damage::FirstPage ? 100 : f.size() - pageSize;
    const qint64 to = part == Damage::FirstPage ? pageSize : f.size();
    QByteArray garbage(to - from, 0);
    // A fixed pattern, so that each run damages the file in the same way. Its first byte is 11,
    // which is none of the types a b-tree page may start with (2, 5, 10 or 13), so SQLite notices
    // when it reads the page.
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 37 + 11) % 256);
    return f.seek(from) && f.write(garbage) == garbage.size();
}

} // namespace

void tst_Connection::failureSaysWhatHappenedAndIsLogged_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("reopen"); // otherwise a row is written
    QTest::addColumn<DbError::Kind>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("engineWords");
    const QString readOnly = QStringLiteral("数据库文件是只读的，无法写入，请与系统管理员联系。");
    const QString missing = QStringLiteral("找不到数据库文件(可能已被移走或删除)，请与系统管理员联系。");
    const QString damaged = QStringLiteral("数据库文件已损坏，请与系统管理员联系。");
    QTest::newRow("read-only") << "read-only" << false << DbError::Kind::ReadOnly << readOnly << "readonly database";
    // SQLite words a write to a file deleted under it as one to a read-only database. The kind
    // must still be Missing, so the engine's words alone cannot decide it.
    QTest::newRow("deleted while open") << "deleted" << false << DbError::Kind::Missing << missing << "readonly database";
    QTest::newRow("deleted, then opened again") << "deleted" << true << DbError::Kind::Missing << missing << "数据库文件不存在";
    QTest::newRow("garbage throughout") << "garbage" << false << DbError::Kind::Damaged << damaged << "not a database";
    QTest::newRow("pages overwritten") << "pages" << false << DbError::Kind::Damaged << damaged << "malformed";
    QTest::newRow("locked by another writer") << "locked" << false << DbError::Kind::Busy
                                              << "数据库正忙(另一用户正在写入)，请稍后再试。" << "database is locked";
    QTest::newRow("disk full") << "full" << false << DbError::Kind::DiskFull
                               << "数据库所在的磁盘空间已满，无法写入，请与系统管理员联系。" << "disk is full";
}

void tst_Connection::failureSaysWhatHappenedAndIsLogged()
{
    QFETCH(QString, fault);
    QFETCH(bool, reopen);
    QFETCH(DbError::Kind, kind);
    QFETCH(QString, shown);
    QFETCH(QString, engineWords);
    // The log asks this function who is working; the line read below must then carry user=1001. It
    // is taken away again before the log is read.
    DbFailureLog::setUserSource([] { return QStringLiteral("1001"); });
    std::unique_ptr<LockHolder> other;
    if (fault == u"read-only") {
        // As a file the user may not write gives it; the file's mode would not stop root.
        sqliteOnly(m_db->folder(), [&] { m_connection->execute(QStringLiteral("PRAGMA query_only = 1")); });
    } else if (fault == u"deleted") {
        // The system keeps a deleted file alive for whoever has it open, so the connection goes on
        // working and has to find out by itself that the name is gone.
        QVERIFY(QFile::remove(m_db->file()));
    } else if (fault == u"garbage" || fault == u"pages") {
        QVERIFY(damage(m_db->file(), fault == u"garbage" ? Damage::WholeFile : Damage::FirstPage));
        // Opened again so that the damaged pages are read from the file and not from the
        // connection's cache. This stands outside the try block, so opening has to succeed, and
        // the damage must show at the write.
        m_connection->reopen(false);
    } else if (fault == u"locked") {
        Connection::setBusyTimeout(std::chrono::milliseconds(100));
        m_connection->reopen(false);
        other = std::make_unique<LockHolder>(m_db->file(), LockHolder::Lock::Write);
        QVERIFY(other->holds());
    } else if (fault == u"full") {
        // The page limit is set to the present number of pages. The file cannot grow by even one,
        // and SQLite reports that as a full disk.
        sqliteOnly(m_db->folder(), [&] {
            const int pages = m_connection->scalar(QStringLiteral("PRAGMA page_count")).toInt();
            m_connection->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        });
    }
    // Big enough to need pages of its own.
    const QString value = QStringLiteral("秘密值-").repeated(4000);
    // The value is 16 000 characters, or 40 000 bytes in UTF-8, so the insert cannot fit into the
    // pages already there.
    try {
        if (reopen)
            m_connection->reopen(false);
        else
            m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), value}});
        QFAIL("the fault should stop it");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), kind);
        QCOMPARE(e.description(), shown);
        QVERIFY2(e.engineText().contains(engineWords), qPrintable(e.engineText()));
    }
    DbFailureLog::setUserSource({});
    QFile log(DbFailureLog::path());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Takes the last line of the log, which belongs to the latest failure.
    const QString line = QString::fromUtf8(log.readAll()).trimmed().section(u'\n', -1);
    QVERIFY2(line.contains(engineWords), qPrintable(line));
    QVERIFY2(line.contains(QStringLiteral(" user=1001 ")), qPrintable(line));
    QVERIFY2(line.contains(reopen ? QStringLiteral(" statement=OPEN ") : QStringLiteral(" statement=INSERT ")), qPrintable(line));
    // The value that was being written must not reach the log, whatever the fault was.
    QVERIFY2(!line.contains(QStringLiteral("秘密值")), qPrintable(line));
    // Only the owner may read and write the log. The User flags say what the current user may do,
    // which depends on who runs the test, so they are masked out as well.
    QCOMPARE(log.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
}

void tst_Connection::failureInATransactionIsLoggedOnce_data()
{
    QTest::addColumn<bool>("atCommit"); // otherwise the write fails
    QTest::addColumn<QString>("statement");
    QTest::newRow("write on a full disk") << false << "INSERT";
    QTest::newRow("commit past the largest file allowed") << true << "COMMIT";
}

// SQLite rolls the transaction back itself: the log holds the failure alone, and no rollback's.
void tst_Connection::failureInATransactionIsLoggedOnce()
{
    QFETCH(bool, atCommit);
    QFETCH(QString, statement);
    // These rows are committed before the fault is set up; the count of 20 after it shows that
    // they stayed and that the transaction's row did not.
    for (int i = 0; i < 20; ++i)
        m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QString(1000, u'甲')}});
    if (!atCommit) {
        sqliteOnly(m_db->folder(), [&] {
            const int pages = m_connection->scalar(QStringLiteral("PRAGMA page_count")).toInt();
            m_connection->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        });
    }
    try {
        Transaction transaction(*m_connection);
        m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("乙").repeated(4000)}});
        if (atCommit) {
            // The file may not grow: the pages written at the commit fail.
            ::signal(SIGXFSZ, SIG_IGN);
            // With SIGXFSZ ignored, a write past the limit comes back as an error; by default the
            // signal would end the test program.
            rlimit limit{};
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
            const rlimit before = limit;
            // Only the soft limit is lowered, to the present size of the database. The hard limit
            // stays, which is what allows the process to raise the soft one again.
            limit.rlim_cur = rlim_t(QFileInfo(m_db->file()).size());
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
            // The limit counts for each file that this process writes. The guard lifts it as the
            // exception leaves the block, before the checks that follow.
            const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_FSIZE, &before); });
            transaction.commit();
        }
        QFAIL("the fault should stop it");
    } catch (const DbError &) {
    }
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 20);
    QFile log(DbFailureLog::path());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // One line and no more: a rollback tried after SQLite had already rolled back would fail too
    // and add a second one.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.constFirst().contains(QStringLiteral(" statement=%1 ").arg(statement)), qPrintable(lines.constFirst()));
}

void tst_Connection::failureLogIsNoLink_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("link to another file") << true;
    QTest::newRow("link to no file") << false;
}

// A link put where the log goes takes neither its lines nor its mode to another file.
void tst_Connection::failureLogIsNoLink()
{
    QFETCH(bool, targetExists);
    const QString target = QDir(m_db->folder()).filePath(QStringLiteral("other.txt"));
    const QByteArray content = "another file\n";
    // Mode 0644 differs from the log's own, which gives rights to the owner alone, so a change
    // made through the link would show.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        QVERIFY(file.setPermissions(mode));
    }
    // The link is put in place before anything has failed, so the failing statement below is the
    // first to want the log.
    QVERIFY(QFile::link(target, DbFailureLog::path()));
    QVERIFY_THROWS_EXCEPTION(DbError, m_connection->execute(QStringLiteral("INSERT INTO [没有的表] ([a]) VALUES (?)"), {1}));
    // The link itself must still be there: it is neither followed nor replaced by a new log.
    QVERIFY(QFileInfo(DbFailureLog::path()).isSymLink());
    QCOMPARE(QFile::exists(target), targetExists);
    if (targetExists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
        // The User flags depend on who runs the test, for instance root, so only the rights of
        // owner, group and others are compared.
        QCOMPARE(file.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);
    }
}

// A FIFO where the log goes has no reader: the failure is told at once, and nothing waits on it.
void tst_Connection::failureLogIsNoFifo()
{
    const QByteArray fifo = QFile::encodeName(DbFailureLog::path());
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    QVERIFY_THROWS_EXCEPTION(DbError, m_connection->execute(QStringLiteral("INSERT INTO [没有的表] ([a]) VALUES (?)"), {1}));
    struct stat status;
    // The FIFO is still in place. The failure reached the caller as a DbError although its line
    // could not be logged.
    QVERIFY(::stat(fifo.constData(), &status) == 0 && S_ISFIFO(status.st_mode));
}

namespace {

// The test program run again as a second program that writes while its database's folder is closed.
const QString kClosingWriter = QStringLiteral("--write-in-closed-folder");

// The second program: opens the database, takes rights from its folder (mode, octal), opens it
// again when told, writes a row and prints what it was told.
int writeInClosedFolder(const QString &file, const QString &mode, bool reopen)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    // This process has a failure log setting of its own. The path lies in the folder about to be
    // closed, so a failure there meets a log that may not be writable either.
    DbFailureLog::useFile(QFileInfo(file).dir().filePath(QStringLiteral("database-errors.log")));
    Connection connection({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    // Stands unless an error replaces it, so a write that gets through where it should not shows
    // up in the parent's comparison as "written".
    QString said = QStringLiteral("written");
    try {
        // Opened while the folder still has its rights, so that without `reopen` the failure comes
        // from a connection that was working before. The mode arrives as text and is read as
        // octal: "555" becomes 0555.
        connection.open();
        ::chmod(folder.constData(), mode_t(mode.toUInt(nullptr, 8)));
        if (reopen)
            connection.reopen(false);
        connection.insert(QStringLiteral("记录"), {{QStringLiteral("名称"), QStringLiteral("甲")}});
    } catch (const DbError &e) {
        said = e.description();
    }
    ::chmod(folder.constData(), 0700);
    // The folder has its rights back by now, so that the parent can read the database and remove
    // the folder. The process ends with 0 even after a failed write, as the printed text carries
    // the result.
    QTextStream(stdout) << said;
    return 0;
}

} // namespace

void tst_Connection::closedFolderIsSaid_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("reopen");
    // Read and search without write: the database can be reached, but no journal can be made
    // beside it, and SQLite needs one to write.
    QTest::newRow("folder made read-only") << "555" << false;
    // Without the right to search, no name in the folder can be looked up, not even that of the
    // database that is already open.
    QTest::newRow("folder that may not be looked into") << "444" << false;
    QTest::newRow("opened again after the folder was closed") << "444" << true;
}

// SQLite says the file is read-only, moved or gone; the folder is what stops the write. The
// super-user writes anywhere, so the writer runs as another user.
void tst_Connection::closedFolderIsSaid()
{
    QFETCH(QString, mode);
    QFETCH(bool, reopen);
    QProcess writer;
    // The folder and the file are handed to the other user, who then owns them and may change the
    // folder's mode.
    if (::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        for (const QString &path : {m_db->folder(), m_db->file()})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        // Runs in the child between fork and exec. The groups go first and the user id last, since
        // after setuid() the process no longer has the right to change its groups. Code 2 tells
        // the parent that the switch failed.
        writer.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(2);
        });
    }
    writer.start(QCoreApplication::applicationFilePath(),
                 {kClosingWriter, m_db->file(), mode, reopen ? QStringLiteral("reopen") : QString()});
    // A checkout in a folder closed to other users (root's home) cannot be run as one.
    if (::geteuid() == 0 && !writer.waitForStarted(30000))
        QSKIP("the test program cannot run as another user from this folder");
    QVERIFY(writer.waitForFinished(30000));
    if (::geteuid() == 0 && writer.exitCode() == 2)
        QSKIP("this machine does not let the test switch to another user");
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(writer.readAllStandardOutput()),
             QStringLiteral("数据库文件所在的文件夹是只读的(或不允许访问)，无法写入，请与系统管理员联系。"));
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT COUNT(*) FROM [记录]")).toInt(), 0);
}

void tst_Connection::damagedPageStopsTheRead()
{
    // Rows over several pages: the last page of the file holds the last of them.
    QString rows = QStringLiteral("BEGIN;");
    for (int i = 0; i < 300; ++i)
        rows += QStringLiteral("INSERT INTO [记录] ([名称]) VALUES ('%1 物业一部收款收据第一本');").arg(i);
    // All 300 rows go in within one transaction, so the file is written once and not after each
    // row.
    QVERIFY(m_db->exec(rows + QStringLiteral("COMMIT;")));
    // Closed before the damage and opened after it, so that no page is read from a cache filled
    // while the file was whole.
    m_connection->close();
    QVERIFY(damage(m_db->file(), Damage::LastPage));
    m_connection->open();
    Recordset rs = m_connection->query(QStringLiteral("SELECT [名称] FROM [记录] ORDER BY [ID]"));
    int read = 0;
    try {
        // Rows from the whole pages come first, and then next() has to throw. Returning false at
        // the damaged page would pass a part of the rows off as all of them.
        while (rs.next())
            ++read;
        QFAIL(qPrintable(QStringLiteral("%1 rows read as if they were all").arg(read)));
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Damaged);
        QVERIFY(read > 0);
    }
}

void tst_Connection::recordsetReadsEveryStoredDateForm_data()
{
    QTest::addColumn<QString>("stored"); // an SQL literal
    QTest::addColumn<QDateTime>("written"); // the date and time the text names; invalid for none
    const QDate march1(2026, 3, 1);
    const QDateTime morning(march1, QTime(10, 20, 30));
    QTest::newRow("stored form") << "'2026-03-01 10:20:30'" << morning;
    QTest::newRow("midnight") << "'2026-03-01 00:00:00'" << QDateTime(march1, QTime(0, 0));
    QTest::newRow("late in the day") << "'2026-03-01 23:58:59'" << QDateTime(march1, QTime(23, 58, 59));
    QTest::newRow("with milliseconds") << "'2026-03-01 10:20:30.500'" << morning.addMSecs(500);
    QTest::newRow("day alone") << "'2026-03-01'" << QDateTime(march1, QTime(0, 0));
    QTest::newRow("blank before") << "' 2026-03-01 10:20:30'" << morning;
    QTest::newRow("T and Z") << "'2026-03-01T10:20:30Z'" << morning;
    // The offset must be well formed but does not move the time: the text says 10:20:30, and that
    // is what is read, not the time converted to local.
    QTest::newRow("an offset, not applied") << "'2026-03-01T10:20:30+08:00'" << morning;
    QTest::newRow("an offset without a colon") << "'2026-03-01 10:20:30-0500'" << morning;
    QTest::newRow("an offset of hours") << "'2026-03-01T10:20:30+08'" << morning;
    QTest::newRow("a blank before the offset") << "'2026-03-01 10:20:30 +08:00'" << morning;
    QTest::newRow("a blank before the Z") << "'2026-03-01 10:20:30.500 Z'" << morning.addMSecs(500);
    // The fraction is cut after the milliseconds, not rounded, so .9999999 stays within its second
    // as 999 ms.
    QTest::newRow("seven-digit fraction") << "'2026-03-01 10:20:30.9999999'" << morning.addMSecs(999);
    QTest::newRow("no seconds") << "'2026-03-01 10:20'" << QDateTime(march1, QTime(10, 20));
    QTest::newRow("one-digit month, day and hour") << "'2026-3-1 9:05:00'" << QDateTime(march1, QTime(9, 5));
    QTest::newRow("slashes, no time") << "'2026/3/1'" << QDateTime(march1, QTime(0, 0));
    // 24:00 is taken as midnight of the next day, here 2 March. One second more, below, is no time
    // of day, and the text then gives its day with midnight.
    QTest::newRow("the day's end") << "'2026-03-01 24:00:00'" << QDateTime(march1.addDays(1), QTime(0, 0));
    QTest::newRow("the year's end") << "'2026-12-31 24:00'" << QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    QTest::newRow("past the day's end: the day alone") << "'2026-03-01 24:00:01'" << QDateTime(march1, QTime(0, 0));
    QTest::newRow("no such hour: the day alone") << "'2026-03-01 25:00:00'" << QDateTime(march1, QTime(0, 0));
    QTest::newRow("no such minute: the day alone") << "'2026-03-01 10:60:00'" << QDateTime(march1, QTime(0, 0));
    // From here on the text has the wrong shape or names no real day, and nothing is read from it.
    // A well-formed time with numbers out of range, as in the rows above, still leaves the day.
    QTest::newRow("a letter in the time") << "'2026-03-01 1a:20:30'" << QDateTime();
    QTest::newRow("the day runs on") << "'2026-03-123'" << QDateTime();
    QTest::newRow("a letter after the day") << "'2026-03-01x'" << QDateTime();
    QTest::newRow("no blank before the time") << "'2026-03-0110:20:30'" << QDateTime();
    QTest::newRow("a T and no time") << "'2026-03-01T'" << QDateTime();
    QTest::newRow("an hour alone") << "'2026-03-01 10'" << QDateTime();
    QTest::newRow("a minute cut short") << "'2026-03-01 10:2'" << QDateTime();
    QTest::newRow("the seconds run on") << "'2026-03-01 10:20:301'" << QDateTime();
    QTest::newRow("a point and no fraction") << "'2026-03-01 10:20:30.'" << QDateTime();
    QTest::newRow("an offset cut short") << "'2026-03-01 10:20:30+08:0'" << QDateTime();
    QTest::newRow("an offset of three digits") << "'2026-03-01 10:20:30+080'" << QDateTime();
    QTest::newRow("an offset that runs on") << "'2026-03-01 10:20:30+08:001'" << QDateTime();
    QTest::newRow("a word after the time") << "'2026-03-01 10:20:30 早'" << QDateTime();
    // 2026 is no leap year, so 29 February does not exist, and the good time after it does not
    // save the text.
    QTest::newRow("no such day") << "'2026-02-29 10:20:30'" << QDateTime();
    QTest::newRow("no such month") << "'2026-13-01'" << QDateTime();
    QTest::newRow("no such month, stored form") << "'2026-13-01 10:20:30'" << QDateTime();
    QTest::newRow("no year nought") << "'0000-03-01 10:20:30'" << QDateTime();
    QTest::newRow("a letter in the stored form") << "'2026-03-0a 10:20:30'" << QDateTime();
    QTest::newRow("mixed separators") << "'2026-03/01'" << QDateTime();
    QTest::newRow("no date") << "'三月一日'" << QDateTime();
    QTest::newRow("empty") << "''" << QDateTime();
    QTest::newRow("null") << "NULL" << QDateTime();
}

// Every reading of a stored date names the same day and time, read whole or in parts, from the engine's
// bytes or from the value, so that each window shows what another does.
void tst_Connection::recordsetReadsEveryStoredDateForm()
{
    QFETCH(QString, stored);
    QFETCH(QDateTime, written);
    // Written through the test database and not through the connection, which would bring a date
    // into its own stored form first.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO [记录] ([日期]) VALUES (%1);").arg(stored)));
    Recordset rs = m_connection->query(QStringLiteral("SELECT [日期] FROM [记录]"));
    QVERIFY(rs.next());
    // For a text that names no date, `written` is an invalid QDateTime, whose date and time are
    // invalid too, so these comparisons hold for the bad forms as well.
    QCOMPARE(rs.date(0), written.date());
    QCOMPARE(rs.time(0), written.time());
    QCOMPARE(rs.dateTime(0), written);
    QCOMPARE(toDateTime(rs.value(0)), written);
    // wallClock() gives the same day and time labelled as UTC, so a change to or from summer time
    // in the local zone cannot shift it.
    QCOMPARE(rs.wallClock(0), written.isValid() ? QDateTime(written.date(), written.time(), Qt::UTC) : QDateTime());
    QCOMPARE(rs.namesDay(0), written.isValid());
}

void tst_Connection::recordsetIntegerReadsAsItsValue_data()
{
    QTest::addColumn<QString>("stored"); // an SQL literal
    QTest::newRow("an id") << "12";
    QTest::newRow("below nought") << "-7";
    QTest::newRow("the largest int") << "2147483647";
    // One past the largest int. The test asks for whatever the value's own toInt() gives here, so
    // the quick way of reading has to agree with it outside the range as well.
    QTest::newRow("past an int") << "2147483648";
    QTest::newRow("far below an int") << "-1099511627776";
    // The column is INTEGER, so SQLite stores this text as the number 12, while 12.5 in the next
    // row stays a fraction.
    QTest::newRow("a text") << "'12'";
    QTest::newRow("a fraction") << "12.5";
    QTest::newRow("null") << "NULL";
}

// An integer reads as the value does, whichever way the engine holds it.
void tst_Connection::recordsetIntegerReadsAsItsValue()
{
    QFETCH(QString, stored);
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO [记录] ([标志]) VALUES (%1);").arg(stored)));
    Recordset rs = m_connection->query(QStringLiteral("SELECT [标志] FROM [记录]"));
    QVERIFY(rs.next());
    QCOMPARE(rs.integer(0), rs.value(0).toInt());
}

void tst_Connection::recordsetDateTimesAreEachRowsOwn_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("as stored") << "[ID]";
    QTest::newRow("backwards") << "[ID] DESC";
    // The last eight characters are the time of day. In this order rows with one time follow each
    // other with the day changing, the reverse of the order by ID, where runs of days share one
    // time.
    QTest::newRow("by time of day") << "RIGHT([日期], 8), [ID]";
}

// Each row's date-time is the local one of its own stored text, read whole or as a value, whatever
// the rows before it held: days shared at other times of day, times shared on other days, and more
// distinct values than a reader could keep.
void tst_Connection::recordsetDateTimesAreEachRowsOwn()
{
    QFETCH(QString, order);
    QVERIFY(m_db->exec(QStringLiteral(
        "WITH RECURSIVE [n]([i]) AS (SELECT 0 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < 4999) "
        "INSERT INTO [记录] ([标志], [日期]) SELECT [i], strftime('%Y-%m-%d %H:%M:%S', '2023-01-01', "
        "printf('+%d days', [i] % 1500), printf('+%d seconds', [i] / 1500 * 3607)) FROM [n];")));
    Recordset rs = m_connection->query(QStringLiteral("SELECT [标志], [日期] FROM [记录] ORDER BY ") + order);
    int rows = 0;
    while (rs.next()) {
        const int i = rs.integer(0);
        // Computed from the number stored in the row, by the same rule as the insert. For i = 3001
        // that is day 1 and 2 × 3607 = 7214 seconds, so 2023-01-02 02:00:14.
        const QDateTime stored(QDate(2023, 1, 1).addDays(i % 1500), QTime(0, 0).addSecs(i / 1500 * 3607));
        QCOMPARE(rs.dateTime(1), stored);
        // Two date-times can be equal as instants with different time specs, so the spec is
        // checked separately.
        QCOMPARE(rs.dateTime(1).timeSpec(), Qt::LocalTime);
        QCOMPARE(toDateTime(rs.value(1)), stored);
        ++rows;
    }
    QCOMPARE(rows, 5000);
}

void tst_Connection::recordsetTextsFollowEachRow_data()
{
    QTest::addColumn<QStringList>("stored"); // SQL literals, one row each
    QTest::addColumn<QStringList>("read");   // a null string for NULL
    QTest::newRow("repeated") << QStringList{"'张三'", "'张三'", "'张三'"} << QStringList{"张三", "张三", "张三"};
    // The longer name starts with the whole of the one before it, so a comparison over the shorter
    // length alone would take the two for the same.
    QTest::newRow("longer after its prefix") << QStringList{"'张三'", "'张三丰'", "'张三'"}
                                             << QStringList{"张三", "张三丰", "张三"};
    QTest::newRow("empty and null between") << QStringList{"'张三'", "''", "NULL", "'张三'"}
                                            << QStringList{"张三", "", QString(), "张三"};
    // The column is TEXT, so the bare 12 is stored as text as well. The last value differs only by
    // a blank at its end, which has to stay.
    QTest::newRow("a number between texts") << QStringList{"'12'", "12", "'12'", "'12 '"}
                                            << QStringList{"12", "12", "12", "12 "};
    // The column's NOCASE collation holds these equal, but each row must read in its own letters.
    QTest::newRow("letter case") << QStringList{"'abc'", "'ABC'", "'abc'"} << QStringList{"abc", "ABC", "abc"};
    QStringList manyStored;
    QStringList manyRead;
    // The 300 texts come round twice, so in the second round each is met again after 299 others.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) {
            manyStored << QStringLiteral("'部门%1'").arg(i);
            manyRead << QStringLiteral("部门%1").arg(i);
        }
    }
    QTest::newRow("many texts met again") << manyStored << manyRead;
    QStringList uniqueStored;
    QStringList uniqueRead;
    // Of 1 200 different texts the first 300 come a second time, each 1 200 rows after its first.
    for (int i = 0; i < 1500; ++i) {
        uniqueStored << QStringLiteral("'BX%1'").arg(i % 1200);
        uniqueRead << QStringLiteral("BX%1").arg(i % 1200);
    }
    QTest::newRow("texts seldom met again") << uniqueStored << uniqueRead;
}

// Each row's text is its own, whatever the row before held, and changing a text read leaves the
// next row's untouched.
void tst_Connection::recordsetTextsFollowEachRow()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, read);
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO [记录] ([名称]) VALUES (%1);").arg(stored.join(QStringLiteral("), (")))));
    Recordset rs = m_connection->query(QStringLiteral("SELECT [ID], [名称] FROM [记录] ORDER BY [ID]"));
    for (const QString &expected : read) {
        QVERIFY(rs.next());
        QString text = rs.text(1);
        QCOMPARE(text, expected);
        // An empty and a null QString compare as equal, so the comparison above would not tell ''
        // from NULL.
        QCOMPARE(text.isNull(), expected.isNull());
        // Changes the caller's copy. If it shared its characters with what the reader keeps, the
        // next row with the same text would read with the mark added.
        text.append(u'!');
    }
    QVERIFY(!rs.next());
}

void tst_Connection::recordsetReadsEachTypeAsTheDriver()
{
    // The rows put into one column a text, a number, a blob, an empty text and a null. SQLite
    // allows a type per value, so the reader has to decide by the value and not by the column.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO [记录] ([名称], [金额], [日期], [标志]) VALUES ('物业一部', 12.5, '2023-06-09 00:00:00', 1), "
        "('', '1234.5600', NULL, 0), (NULL, 3, 20230609, NULL), ('x', X'00FF', 1.0, '');")));
    const QString sql = QStringLiteral("SELECT [ID], [名称], [金额], [日期], [标志], NULL FROM [记录] ORDER BY [ID]");
    QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
    plain.setDatabaseName(m_db->file());
    QVERIFY(plain.open());
    {
        // The block ends the query and the record set before the plain connection is removed
        // below.
        QSqlQuery driver(plain);
        driver.setForwardOnly(true);
        driver.setNumericalPrecisionPolicy(QSql::HighPrecision);
        QVERIFY(driver.exec(sql));
        Recordset rs = m_connection->query(sql);
        int rows = 0;
        while (driver.next()) {
            QVERIFY(rs.next());
            ++rows;
            for (int c = 0; c < rs.columnCount(); ++c) {
                const QVariant expected = driver.value(c);
                const QString at = QStringLiteral("row %1 column %2").arg(rows).arg(c);
                // The types are compared first, because two variants of different types can still
                // compare as equal after conversion.
                QCOMPARE(rs.value(c).typeId(), expected.typeId());
                QVERIFY2(rs.value(c) == expected, qPrintable(at));
                QCOMPARE(rs.isNull(c), expected.isNull());
                const QString text = rs.text(c);
                QCOMPARE(text, expected.isNull() ? QString() : expected.toString());
                QVERIFY2(text.isNull() == expected.isNull(), qPrintable(at)); // an empty text binds as empty again
            }
        }
        QCOMPARE(rows, 4);
        QVERIFY(!rs.next());
        QVERIFY(!rs.next()); // ended rows stay ended, not read again
    }
    plain.close();
    // Lets go of the last handle on the connection: removeDatabase() warns about one that is still
    // in use.
    plain = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
}

void tst_Connection::sqlServerCodesTellTheKind_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text"); // as the ODBC driver reports it, SQLSTATEs last when it gives them
    QTest::addColumn<DbError::Kind>("kind");
    QTest::newRow("unique index") << 2601 << "" << DbError::Kind::Duplicate;
    QTest::newRow("deadlock victim") << 1205 << "" << DbError::Kind::Busy;
    // Here the number is 0 and the text ends with the SQLSTATE, so the kind has to come from the
    // state.
    QTest::newRow("deadlock by its SQLSTATE") << 0 << "Transaction was deadlocked, 40001" << DbError::Kind::Busy;
    QTest::newRow("read-only database") << 3906 << "" << DbError::Kind::ReadOnly;
    QTest::newRow("log full") << 9002 << "" << DbError::Kind::DiskFull;
    QTest::newRow("page damaged") << 824 << "" << DbError::Kind::Damaged;
    QTest::newRow("database missing") << 4060 << "" << DbError::Kind::Missing;
    QTest::newRow("server unavailable") << 20009 << "" << DbError::Kind::Unreachable;
    // Two states are given, and the first, 01000, is only a warning. Looking at that one alone
    // would miss the broken link, 08S01.
    QTest::newRow("link failure after a warning") << 0 << "Changed language. Communication link failure, 01000;08S01"
                                                  << DbError::Kind::Unreachable;
    QTest::newRow("time-out") << 0 << "Query timeout expired, HYT00" << DbError::Kind::TimedOut;
    // Qt 6.4's ODBC driver gives FreeTDS's own errors with neither a number nor a SQLSTATE.
    QTest::newRow("time-out in FreeTDS's words")
        << 0 << "[FreeTDS][SQL Server]Timeout expired [FreeTDS][SQL Server]Operation was cancelled"
        << DbError::Kind::TimedOut;
    QTest::newRow("broken link in FreeTDS's words") << 0 << "[FreeTDS][SQL Server]Communication link failure"
                                                    << DbError::Kind::Unreachable;
    QTest::newRow("login refused") << 18456 << "[FreeTDS][SQL Server]Login failed for user 'finora'."
                                   << DbError::Kind::LoginRefused;
    QTest::newRow("text too long") << 8152 << "String or binary data would be truncated., 22001"
                                   << DbError::Kind::TooLong;
    QTest::newRow("text too long, column named")
        << 2628 << "String or binary data would be truncated in table 'finora.dbo.报销附件', column '备注'."
        << DbError::Kind::TooLong;
    QTest::newRow("text too long by its SQLSTATE") << 0 << "String data, right truncation, 22001"
                                                   << DbError::Kind::TooLong;
    // A state is given, 42000, but it belongs to none of the special kinds, so the general failure
    // remains.
    QTest::newRow("syntax") << 102 << "Incorrect syntax near 'x'., 42000" << DbError::Kind::Failure;
}

void tst_Connection::sqlServerCodesTellTheKind()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QTEST(FailureKinds::ofSqlServer(number, FailureKinds::sqlStateIn(text)), "kind");
}

void tst_Connection::loggedTextHoldsNoValue_data()
{
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kept");
    QTest::newRow("duplicate key")
        << "Cannot insert duplicate key row in object 'dbo.票据入库单' with unique index 'UX_编号'. "
           "The duplicate key value is (PJ0001)."
        << "PJ0001" << "'dbo.票据入库单'";
    QTest::newRow("conversion") << "Conversion failed when converting the nvarchar value '张三' to data type int."
                                << "张三" << "data type int";
    // The quote doubled inside the value does not end it. A cut at the first closing quote would
    // leave "s long" in the log, which is why `value` is a word from after it.
    QTest::newRow("truncation")
        << "String or binary data would be truncated in table 'dbo.t', column '备注'. Truncated value: 'It''s long'."
        << "long" << "column '备注'";
}

void tst_Connection::loggedTextHoldsNoValue()
{
    QFETCH(QString, engineText);
    QFETCH(QString, value);
    QFETCH(QString, kept);
    const QString logged = DbFailureLog::withoutValues(engineText);
    QVERIFY2(!logged.contains(value), qPrintable(logged));
    // Removing everything in quotes would pass the check above, but the names of tables and
    // columns are what makes a logged line useful, so they must stay.
    QVERIFY2(logged.contains(kept), qPrintable(logged));
}

void tst_Connection::insertReturnsItsOwnRowsIdentity()
{
    // A trigger that adds a row elsewhere must not lend its id.
    m_db->exec(QStringLiteral("CREATE TABLE [日志] ([ID] INTEGER PRIMARY KEY, [内容] TEXT); "
                              "INSERT INTO [日志] VALUES (100, '起'); "
                              "CREATE TRIGGER [记录_日志] AFTER INSERT ON [记录] BEGIN "
                              "INSERT INTO [日志] ([内容]) VALUES (NEW.[名称]); END;"));
    QVariantList ids;
    const QString sent = statementsSentBy(m_db->folder(), [&] {
        for (const QString &name : {QStringLiteral("甲"), QStringLiteral("乙")})
            ids << m_connection->insert(QStringLiteral("记录"), {{QStringLiteral("名称"), name}});
    });
    // The trigger's own inserts got 101 and 102, so an id taken from the last row written anywhere
    // would show here.
    QCOMPARE(ids, (QVariantList{1, 2}));
    // The log table started at 100, and 102 shows that the trigger did fire for both inserts.
    QCOMPARE(m_connection->scalar(QStringLiteral("SELECT MAX([ID]) FROM [日志]")).toInt(), 102);
    // What SQL Server is sent reads the identity of this scope.
    QCOMPARE(sent.section(u'\n', 0, 0),
             QStringLiteral("SET NOCOUNT ON; INSERT INTO [记录] ([名称]) VALUES (?); SELECT CAST(SCOPE_IDENTITY() AS bigint)"));
}

void tst_Connection::insertsOfOtherColumnsInTurnKeepTheirOwn()
{
    m_db->exec(QStringLiteral("CREATE TABLE [备份] ([ID] INTEGER PRIMARY KEY, [名称] TEXT, [金额] NUMERIC);"));
    const QString name = QStringLiteral("名称");
    const QString amount = QStringLiteral("金额");
    Connection &db = *m_connection;
    const QVariant first = db.insert(QStringLiteral("记录"), {{name, QStringLiteral("甲")}, {amount, 1}});
    // The same two columns in the other order. If the statement kept for the first insert were
    // used again, the amount would land in the name.
    const QVariant swapped = db.insert(QStringLiteral("记录"), {{amount, 2}, {name, QStringLiteral("乙")}});
    const QVariant fewer = db.insert(QStringLiteral("记录"), {{name, QStringLiteral("丙")}});
    // The same columns as the first insert but in another table, so the table's name has to count
    // as well in telling statements apart.
    const QVariant elsewhere = db.insert(QStringLiteral("备份"), {{name, QStringLiteral("丁")}, {amount, 4}});
    // Gives the name and the amount as "name/amount", or a null string if there is no such row. A
    // null amount reads as an empty text, hence "丙/" below.
    const auto row = [&](const QString &table, const QVariant &id) {
        Recordset rs = db.query(QStringLiteral("SELECT [名称], [金额] FROM [%1] WHERE [ID] = ?").arg(table), {id});
        return rs.next() ? rs.text(0) + u'/' + rs.text(1) : QString();
    };
    QCOMPARE(row(QStringLiteral("记录"), first), QStringLiteral("甲/1"));
    QCOMPARE(row(QStringLiteral("记录"), swapped), QStringLiteral("乙/2"));
    QCOMPARE(row(QStringLiteral("记录"), fewer), QStringLiteral("丙/"));
    QCOMPARE(row(QStringLiteral("备份"), elsewhere), QStringLiteral("丁/4"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [备份]")).toInt(), 1);
}

void tst_Connection::missingFileIsAnError()
{
    Connection missing({Connection::Engine::Sqlite, {}, {}, {}, m_db->folder() + QStringLiteral("/none.sqlite"), {}});
    // SQLite by default makes a file that is not there. An empty new database would hide a wrong
    // path from the user, so opening has to fail and leave no file.
    QVERIFY_THROWS_EXCEPTION(DbError, missing.open());
    QVERIFY(!QFile::exists(m_db->folder() + QStringLiteral("/none.sqlite")));
}

void tst_Connection::odbcValuesAreBraceQuoted_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "secret" << "PWD={secret};";
    // Within braces a semicolon is part of the value. Without them it would end the password and
    // start a setting of its own.
    QTest::newRow("semicolon cannot add a key") << "a;Trusted_Connection=yes" << "PWD={a;Trusted_Connection=yes};";
    // The first single closing brace ends a braced value, so one inside it is written twice: a}b
    // becomes {a}}b}.
    QTest::newRow("closing brace doubled") << "a}b" << "PWD={a}}b};";
}

void tst_Connection::odbcValuesAreBraceQuoted()
{
    QFETCH(QString, password);
    QFETCH(QString, quoted);
    // The options stand in the order server, user, password, database; the file at the end is left
    // empty for SQL Server.
    const QString s = Connection::odbcConnectionString({Connection::Engine::SqlServer, QStringLiteral("srv"),
                                                        QStringLiteral("sa"), password, QStringLiteral("财务"), {}});
    QVERIFY2(s.contains(quoted), qPrintable(s));
    QVERIFY(s.contains(QStringLiteral("DATABASE={财务};")));
    QVERIFY(s.contains(QStringLiteral("ClientCharset=UTF-8")));
}

// A main() of its own instead of Qt Test's macro, because the tests start this same program again
// as a second process. The roles are looked at before Qt Test sees the arguments, as it would
// refuse them as unknown options.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // value(1) gives an empty string when there is no argument, which matches no role, so a plain
    // start goes on to the tests.
    if (arguments.value(1) == kClosingWriter)
        return writeInClosedFolder(arguments.value(2), arguments.value(3), arguments.value(4) == u"reopen");
    if (arguments.value(1) == kWaitingFileLocker)
        return lockWaitingFile(arguments.value(2));
    if (arguments.value(1) == kWaitingDesk)
        return waitToWrite(arguments.value(2), Connection::Waiting::AsOneWrite);
    if (arguments.value(1) == kWaitingSlice)
        return waitToWrite(arguments.value(2), Connection::Waiting::AsNextSlice);
    // The watch is set up before the connection is opened, so that its looks at the lock are
    // reported from the start on standard output. If that fails the process ends with 1 and does
    // not wait unobserved.
    if (arguments.value(1) == kStoppingDesk)
        return watchLockWaits(STDOUT_FILENO) ? waitToWrite(arguments.value(2), Connection::Waiting::AsOneWrite) : 1;
    tst_Connection test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_connection.moc"
