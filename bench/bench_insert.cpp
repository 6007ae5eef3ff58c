// Bulk insert of 1 000 000 rows in one transaction through Connection (execute and
// insert), against the SQLite C API, opened as the program opens its connection, inserting the
// same rows with one prepared statement, values bound by their own type. The sides take turns
// within each run, after one untimed round that warms both; each case is the medians of several
// runs, and the median of the paired ratios.

#include "db/Connection.h"
#include "base/Money.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

// A smoke run inserts a hundredth: it shows the bench runs, not what it costs.
const int kRows = isSmokeRun() ? 10000 : 1000000;
const int kRuns = timedRuns(5);

const char *kTable = "CREATE TABLE [明细] ([ID] INTEGER PRIMARY KEY, [名称] TEXT, [金额] NUMERIC, [日期] DATETIME)";
const QDate kDay(2024, 3, 15);

QString nameOf(int row)
{
    return QStringLiteral("明细") + QString::number(row);
}

Money amountOf(int row)
{
    return Money::fromUnits(qint64(row) * 125);
}

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        qFatal("sqlite: %s", sqlite3_errmsg(db));
}

// An empty database holding only the table.
void createDatabase(const QString &file)
{
    sqlite3_close(BenchDatabase::createWith(file, QString::fromUtf8(kTable)));
}

qint64 throughConnection(const QString &file)
{
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    db.open();
    const QString insert = QStringLiteral("INSERT INTO [明细] ([ID], [名称], [金额], [日期]) VALUES (?, ?, ?, ?)");
    QElapsedTimer timer;
    timer.start();
    Transaction transaction(db);
    for (int row = 1; row <= kRows; ++row)
        db.execute(insert, {row, nameOf(row), QVariant::fromValue(amountOf(row)), kDay});
    transaction.commit();
    return timer.elapsed();
}

// insert() as the documents call it, reading back each new row's id.
qint64 throughInsert(const QString &file)
{
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    db.open();
    const QString table = QStringLiteral("明细");
    const QString name = QStringLiteral("名称"), amount = QStringLiteral("金额"), date = QStringLiteral("日期");
    QElapsedTimer timer;
    timer.start();
    Transaction transaction(db);
    qint64 last = 0;
    for (int row = 1; row <= kRows; ++row)
        last = db.insert(table, {{name, nameOf(row)}, {amount, QVariant::fromValue(amountOf(row))}, {date, kDay}}).toLongLong();
    transaction.commit();
    if (last != kRows)
        qFatal("insert read back the wrong id");
    return timer.elapsed();
}

// The floor: the same rows through one prepared statement, each value bound by its own type, the
// name, the amount and the day written with snprintf as a program holding them as numbers would.
qint64 throughEngine(const QString &file)
{
    sqlite3 *db = BenchDatabase::openBare(file);
    const int year = kDay.year(), month = kDay.month(), dayOfMonth = kDay.day();
    QElapsedTimer timer;
    timer.start();
    {
        Statement insert(db, "INSERT INTO [明细] ([ID], [名称], [金额], [日期]) VALUES (?, ?, ?, ?)");
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        char name[32];
        char amount[32];
        char day[32];
        qint64 last = 0;
        for (int row = 1; row <= kRows; ++row) {
            const int nameLength = std::snprintf(name, sizeof name, "明细%d", row);
            const int dayLength = std::snprintf(day, sizeof day, "%04d-%02d-%02d 00:00:00", year, month, dayOfMonth);
            insert.run(row, std::string_view(name, size_t(nameLength)), Bare::amountText(qint64(row) * 125, amount),
                       std::string_view(day, size_t(dayLength)));
            last = sqlite3_last_insert_rowid(db);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        if (last != kRows)
            qFatal("bare: the wrong id read back");
    }
    const qint64 ms = timer.elapsed();
    sqlite3_close(db);
    return ms;
}

qint64 rowsIn(const QString &file)
{
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    db.open();
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM [明细]")).toLongLong();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("insert.sqlite"));

    QList<qint64> engine;
    QList<qint64> layer;
    QList<qint64> inserts;
    QList<double> layerRatios;
    QList<double> insertRatios;
    for (int run = 0; run <= kRuns; ++run) {
        createDatabase(file);
        const qint64 engineMs = qMax<qint64>(1, throughEngine(file));
        createDatabase(file);
        const qint64 layerMs = throughConnection(file);
        if (rowsIn(file) != kRows)
            qFatal("the layer lost rows");
        createDatabase(file);
        const qint64 insertMs = throughInsert(file);
        if (run == 0)
            continue; // the first round warms both sides
        engine.append(engineMs);
        layer.append(layerMs);
        inserts.append(insertMs);
        layerRatios.append(double(layerMs) / double(engineMs));
        insertRatios.append(double(insertMs) / double(engineMs));
    }
    out << "  " << kRows << " rows (id, text, money, date) in one transaction, medians of " << kRuns
        << " runs; paired ratios: execute x" << spreadOf(layerRatios).text(2) << ", insert x"
        << spreadOf(insertRatios).text(2) << "\n";
    out.flush();
    const double floor = double(spreadOf(engine).median);
    printCase("insert-execute", kRows, double(spreadOf(layer).median), floor);
    printCase("insert", kRows, double(spreadOf(inserts).median), floor);
    return 0;
}
