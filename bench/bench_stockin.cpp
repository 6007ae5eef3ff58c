// Batch stock-in of 1 000 books of 1 000 bills (1 000 000 bill rows) through the batch
// routine, against the bare SQLite C API writing the same rows with one prepared statement
// in one transaction. Each run writes a fresh file, each side opening its connection on it untimed and
// preparing its statements as it writes; one untimed run warms both, then the medians of several.

#include "billstock/core/BatchStockInDocument.h"
#include "db/Connection.h"

#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"
#include "StockInFloor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

// A smoke run stocks a hundredth: it shows the bench runs, not what it costs.
const int kBooks = isSmokeRun() ? 10 : 1000;
constexpr int kBills = 1000;
const int kRuns = timedRuns(5);

void createDatabase(const QString &file)
{
    sqlite3_close(BenchDatabase::createWithSchema(file));
}

// The time a batch of `books` took, and the statements it sent.
struct Batch
{
    qint64 ms = 0;
    qint64 statements = 0;
};

Batch throughBatch(const QString &file, int books)
{
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    db.open();
    QStringList made;
    const qint64 before = db.statementsSent();
    QElapsedTimer timer;
    timer.start();
    BatchStockInDocument document(db, 1);
    const Outcome outcome = document.run(stockInEntry(books, kBills, QStringLiteral("01000000")), nullptr, made);
    if (!outcome.isDone())
        qFatal("the batch failed");
    return {timer.elapsed(), db.statementsSent() - before};
}

qint64 billsIn(const QString &file)
{
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    db.open();
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM [票据]")).toLongLong();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stockin.sqlite"));

    QList<qint64> engine;
    QList<qint64> batch;
    QList<double> ratios;
    createDatabase(file);
    const qint64 tenthStatements = throughBatch(file, kBooks / 10).statements;
    qint64 statements = 0;
    for (int run = 0; run <= kRuns; ++run) {
        createDatabase(file);
        const qint64 floor = qMax<qint64>(1, stockInThroughEngine(file, kBooks, kBills));
        createDatabase(file);
        const Batch written = throughBatch(file, kBooks);
        const qint64 ours = written.ms;
        if (billsIn(file) != qint64(kBooks) * kBills)
            qFatal("the batch lost bills");
        statements = written.statements;
        if (run == 0)
            continue; // the first run warms both
        engine.append(floor);
        batch.append(ours);
        ratios.append(double(ours) / double(floor));
    }
    out << "  " << kBooks << " books of " << kBills << " bills, medians of " << kRuns << " runs; paired ratios x"
        << spreadOf(ratios).text(2) << "\n";
    out.flush();
    printCase("stockin", qint64(kBooks) * kBills, double(spreadOf(batch).median), double(spreadOf(engine).median));
    printStatements("stockin", qint64(kBooks / 10) * kBills, tenthStatements);
    printStatements("stockin", qint64(kBooks) * kBills, statements);
    return 0;
}
