// Batch stock-in of 1 000 books of 1 000 bills (1 000 000 bill rows) through the batch
// routine, against the bare SQLite C API writing the same rows with one prepared statement
// in one transaction. Each run writes a fresh file, each side opening its connection on it untimed and
// preparing its statements as it writes; one untimed run warms both, then the medians of several.

#include "billstock/core/BatchStockInDocument.h"
#include "db/Connection.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"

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
const QDate kDay(2024, 3, 15);

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

void createDatabase(const QString &file)
{
    sqlite3_close(BenchDatabase::createWithSchema(file));
}

BatchEntry entry()
{
    BatchEntry e;
    e.managerId = 1;
    BillType type;
    type.code = QStringLiteral("SJ01");
    type.name = QStringLiteral("收款收据");
    e.type = type;
    e.rule = BatchEntry::Rule::FirstBill;
    e.copies = QString::number(kBills);
    e.start = QStringLiteral("00000001");
    e.end = QStringLiteral("01000000");
    e.books = QString::number(kBooks);
    e.stockDate = kDay;
    return e;
}

qint64 throughBatch(const QString &file)
{
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file});
    db.open();
    QStringList made;
    QElapsedTimer timer;
    timer.start();
    BatchStockInDocument document(db, 1);
    const Outcome outcome = document.run(entry(), nullptr, made);
    if (!outcome.isDone())
        qFatal("the batch failed");
    return timer.elapsed();
}

// The floor: the same rows through two prepared statements in one transaction, values bound by
// their own type, numbers written with snprintf. It leaves out the checks the batch makes first
// (numbers already in stock) and its committing in slices.
qint64 throughEngine(const QString &file)
{
    sqlite3 *db = BenchDatabase::openBare(file);
    const char *day = "2024-03-15 00:00:00";
    QElapsedTimer timer;
    timer.start();
    {
        Statement book(db, "INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], "
                           "[终止编号], [入库时间], [状态], [税控]) VALUES (1, ?, 'SJ01', ?, ?, ?, ?, '在库', 0)");
        Statement bill(db, "INSERT INTO [票据] ([入库单编号], [票据编号], [金额]) VALUES (?, ?, '0.0000')");
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        char number[16];
        char last[16];
        char billNumber[16];
        for (int b = 0; b < kBooks; ++b) {
            const std::string_view first(number, size_t(std::snprintf(number, sizeof number, "%08d", b * kBills + 1)));
            const std::string_view end(last, size_t(std::snprintf(last, sizeof last, "%08d", (b + 1) * kBills)));
            book.run(first, kBills, first, end, day);
            for (int i = 1; i <= kBills; ++i) {
                const int length = std::snprintf(billNumber, sizeof billNumber, "%08d", b * kBills + i);
                bill.run(first, std::string_view(billNumber, size_t(length)));
            }
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    const qint64 ms = timer.elapsed();
    sqlite3_close(db);
    return ms;
}

qint64 billsIn(const QString &file)
{
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file});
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
    for (int run = 0; run <= kRuns; ++run) {
        createDatabase(file);
        const qint64 floor = qMax<qint64>(1, throughEngine(file));
        createDatabase(file);
        const qint64 ours = throughBatch(file);
        if (billsIn(file) != qint64(kBooks) * kBills)
            qFatal("the batch lost bills");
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
    return 0;
}
