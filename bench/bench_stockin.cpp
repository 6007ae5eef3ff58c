// Batch stock-in of 1 000 books of 1 000 bills (1 000 000 bill rows) through the batch
// routine, against the bare SQLite C API writing the same rows with one prepared statement
// in one transaction; and the same batch with its progress display, to show what that costs.

#include "billstock/BatchStockIn.h"
#include "platform/Connection.h"

#include "BenchDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

constexpr int kBooks = 1000;
constexpr int kBills = 1000;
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

qint64 throughBatch(const QString &file, bool showProgress)
{
    Connection db({Connection::Engine::Sqlite, {}, {}, {}, file});
    db.open();
    QProgressBar bar;
    QLabel label;
    bar.setRange(0, kBooks);
    QStringList made;
    QElapsedTimer timer;
    timer.start();
    const auto progress = [&](int book) {
        label.setText(QStringLiteral("共%1本票据：正在生成第%2本票据...").arg(kBooks).arg(book));
        bar.setValue(book);
    };
    const Outcome outcome = BatchStockIn::run(db, entry(), showProgress ? std::function<void(int)>(progress) : nullptr, made);
    if (!outcome.isDone())
        qFatal("the batch failed");
    return timer.elapsed();
}

qint64 throughEngine(const QString &file)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    const QString day = kDay.startOfDay().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *book = nullptr;
    sqlite3_stmt *bill = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], "
                                 "[终止编号], [入库时间], [状态], [税控]) VALUES (1, ?, 'SJ01', ?, ?, ?, ?, '在库', 0)",
                             -1, &book, nullptr),
          db);
    check(sqlite3_prepare_v2(db, "INSERT INTO [票据] ([入库单编号], [票据编号], [金额]) VALUES (?, ?, '0.0000')", -1,
                             &bill, nullptr),
          db);
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    for (int b = 0; b < kBooks; ++b) {
        const QByteArray number = QByteArray::number(b * kBills + 1).rightJustified(8, '0');
        const QByteArray last = QByteArray::number((b + 1) * kBills).rightJustified(8, '0');
        sqlite3_bind_text(book, 1, number.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int(book, 2, kBills);
        sqlite3_bind_text(book, 3, number.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(book, 4, last.constData(), -1, SQLITE_STATIC);
        const QByteArray dayText = day.toUtf8();
        sqlite3_bind_text(book, 5, dayText.constData(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(book), db);
        sqlite3_reset(book);
        for (int i = 1; i <= kBills; ++i) {
            const QByteArray billNumber = QByteArray::number(b * kBills + i).rightJustified(8, '0');
            sqlite3_bind_text(bill, 1, number.constData(), -1, SQLITE_STATIC);
            sqlite3_bind_text(bill, 2, billNumber.constData(), -1, SQLITE_STATIC);
            check(sqlite3_step(bill), db);
            sqlite3_reset(bill);
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(book);
    sqlite3_finalize(bill);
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

    createDatabase(file);
    const qint64 engine = qMax<qint64>(1, throughEngine(file));
    createDatabase(file);
    const qint64 bare = throughBatch(file, false);
    createDatabase(file);
    const qint64 shown = throughBatch(file, true);
    if (billsIn(file) != qint64(kBooks) * kBills)
        qFatal("the batch lost bills");
    out << "Batch stock-in, " << kBooks << " books of " << kBills << " bills\n";
    out << "  SQLite C API, one prepared statement, one transaction: " << engine << " ms\n";
    out << "  batch stock-in, each book whole, slices committed:   " << bare << " ms  (x"
        << QString::number(double(bare) / double(engine), 'f', 2) << ", target x1.50)\n";
    out << "  the same with its progress display:                  " << shown << " ms  (x"
        << QString::number(double(shown) / double(bare), 'f', 2) << " of the batch)\n";
    return 0;
}
