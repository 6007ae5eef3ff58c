// A batch stock-in of 2 000 books of 400 bills beside a waiter that never begins (another program's
// shared lock on the waiting file, as a stopped desk leaves it) and alone, each against the bare
// engine writing the same rows; two such batches of other numbers at once, against the bare engine
// writing both; and how long a desk that asks to write while the batch runs waits, beside that lock
// and without it.

#include "billstock/core/BatchStockInDocument.h"
#include "db/Connection.h"

#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"
#include "StockInFloor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace {

const int kBooks = isSmokeRun() ? 100 : 2000;
constexpr int kBills = 400;
const int kRuns = timedRuns(3);
// The desk asks once the batch has written this many books.
const int kDeskAfter = kBooks / 4;
const QLatin1String kDeskMode("--desk");
const QLatin1String kBatchMode("--batch");
// The other batch's numbers follow the first batch's.
const int kOtherFirst = kBooks * kBills + 1;

// A child program: opens the database, says it is ready, and once told to go does `work` and prints
// what it returns, a time in milliseconds; -1 from `work` is a failure.
int runWhenTold(const QString &file, const std::function<qint64(Connection &)> &work)
{
    Connection connection({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    connection.open();
    QTextStream out(stdout);
    out << "ready" << Qt::endl;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly) || in.readLine().trimmed() != "go")
        return 1;
    const qint64 ms = work(connection);
    if (ms < 0)
        return 1;
    out << ms << Qt::endl;
    return 0;
}

// The desk: begins a write, and tells how long it waited for it.
qint64 deskWrite(Connection &connection)
{
    QElapsedTimer waited;
    waited.start();
    Transaction transaction(connection);
    const qint64 ms = waited.elapsed();
    transaction.commit();
    return ms;
}

// The other batch: stocks its books, and tells how long it took.
qint64 otherBatch(Connection &connection)
{
    QElapsedTimer timer;
    timer.start();
    QStringList made;
    if (!BatchStockInDocument(connection, 1).run(stockInEntry(kBooks, kBills, QString(), kOtherFirst), nullptr, made).isDone())
        return -1;
    return timer.elapsed();
}

// Another program holding a shared lock on the waiting file until it is ended.
pid_t lockWaitingFile(const QString &file)
{
    int ready[2];
    if (::pipe(ready) != 0)
        qFatal("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        const int waiting = ::open(QFile::encodeName(file + QStringLiteral("-waiting")).constData(), O_RDONLY | O_CREAT,
                                   0600);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (waiting < 0 || ::fcntl(waiting, F_SETLK, &lock) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    if (::read(ready[0], &byte, 1) != 1)
        qFatal("the lock was not taken");
    ::close(ready[0]);
    ::close(ready[1]);
    return child;
}

struct Run
{
    qint64 batchMs = 0;
    qint64 deskMs = -1;
};

Run runBatch(const QString &file, bool withDesk)
{
    QProcess desk;
    if (withDesk) {
        desk.start(QCoreApplication::applicationFilePath(), {kDeskMode, file});
        if (!desk.waitForReadyRead(10000) || desk.readLine().trimmed() != "ready")
            qFatal("the desk did not start");
    }
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    db.open();
    const auto progress = [&](int book) {
        if (withDesk && book == kDeskAfter) {
            desk.write("go\n");
            desk.waitForBytesWritten(10000);
        }
    };
    QStringList made;
    QElapsedTimer timer;
    timer.start();
    if (!BatchStockInDocument(db, 1).run(stockInEntry(kBooks, kBills, QString()), progress, made).isDone())
        qFatal("the batch failed");
    Run run{timer.elapsed()};
    if (withDesk) {
        if (!desk.waitForFinished(60000))
            qFatal("the desk did not end");
        run.deskMs = desk.readAllStandardOutput().trimmed().toLongLong();
    }
    return run;
}

// Two batches at once, each in its own program as two desks run them: until both have ended.
qint64 runTwoBatches(const QString &file)
{
    sqlite3_close(BenchDatabase::createWithSchema(file));
    QFile::remove(file + QStringLiteral("-waiting"));
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {kBatchMode, file});
    if (!other.waitForReadyRead(10000) || other.readLine().trimmed() != "ready")
        qFatal("the other batch did not start");
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    db.open();
    QElapsedTimer timer;
    timer.start();
    other.write("go\n");
    other.waitForBytesWritten(10000);
    QStringList made;
    if (!BatchStockInDocument(db, 1).run(stockInEntry(kBooks, kBills, QString()), nullptr, made).isDone())
        qFatal("the batch failed");
    if (!other.waitForFinished(600000) || other.exitCode() != 0)
        qFatal("the other batch failed");
    return timer.elapsed();
}

// The floor of two batches: the bare engine writing both, one after the other, as one file's
// writes are.
qint64 twoBatchesThroughEngine(const QString &file)
{
    sqlite3_close(BenchDatabase::createWithSchema(file));
    return stockInThroughEngine(file, kBooks, kBills) + stockInThroughEngine(file, kBooks, kBills, kOtherFirst);
}

Run measure(const QString &file, bool stuckWaiter, bool withDesk)
{
    sqlite3_close(BenchDatabase::createWithSchema(file));
    QFile::remove(file + QStringLiteral("-waiting"));
    std::optional<pid_t> locker;
    if (stuckWaiter)
        locker = lockWaitingFile(file);
    const Run run = runBatch(file, withDesk);
    if (locker) {
        ::kill(*locker, SIGKILL);
        ::waitpid(*locker, nullptr, 0);
    }
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (app.arguments().size() == 3 && app.arguments()[1] == kDeskMode)
        return runWhenTold(app.arguments()[2], deskWrite);
    if (app.arguments().size() == 3 && app.arguments()[1] == kBatchMode)
        return runWhenTold(app.arguments()[2], otherBatch);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("waiting.sqlite"));
    // Every floor waits for a lock as the program does, checked once here, where waits are measured.
    sqlite3_close(BenchDatabase::createWithSchema(file));
    {
        Connection program({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
        program.open();
        BenchDatabase::expectSameWait(BenchDatabase::programEngine());
    }

    QList<qint64> engine, alone, beside, deskAlone, deskBeside, twoFloor, two;
    for (int run = 0; run <= kRuns; ++run) {
        sqlite3_close(BenchDatabase::createWithSchema(file));
        const qint64 floor = qMax<qint64>(1, stockInThroughEngine(file, kBooks, kBills));
        const qint64 a = measure(file, false, false).batchMs;
        const qint64 b = measure(file, true, false).batchMs;
        const qint64 d = measure(file, false, true).deskMs;
        const qint64 e = measure(file, true, true).deskMs;
        const qint64 pairFloor = qMax<qint64>(1, twoBatchesThroughEngine(file));
        const qint64 pair = runTwoBatches(file);
        if (run == 0)
            continue; // the first run warms the file cache
        engine << floor;
        alone << a;
        beside << b;
        deskAlone << d;
        deskBeside << e;
        twoFloor << pairFloor;
        two << pair;
    }
    const double aloneMs = double(spreadOf(alone).median);
    const double besideMs = double(spreadOf(beside).median);
    out << "  " << kBooks << " books of " << kBills << " bills, medians of " << kRuns << " runs; beside the stuck waiter "
        << QString::number(besideMs / qMax(aloneMs, 1.0), 'f', 2) << "x the batch alone; a desk waited "
        << spreadOf(deskAlone).text() << " ms to write beside the batch, " << spreadOf(deskBeside).text()
        << " ms with a stuck waiter there too; two batches at once ended after "
        << QString::number(double(spreadOf(two).median) / qMax(aloneMs, 1.0), 'f', 2) << "x one batch alone\n";
    out.flush();
    const double floorMs = double(spreadOf(engine).median);
    printCase("stockin-alone", qint64(kBooks) * kBills, aloneMs, floorMs);
    printCase("stockin-beside-stuck-waiter", qint64(kBooks) * kBills, besideMs, floorMs);
    printCase("stockin-two-batches-at-once", 2 * qint64(kBooks) * kBills, double(spreadOf(two).median),
              double(spreadOf(twoFloor).median));
    return 0;
}
