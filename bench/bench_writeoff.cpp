// Write-off of 10 000 books of 100 bills each (1 M bills) in one record, voiding the blank bills
// and returning the books, against the SQLite C API making the same changes with prepared
// statements book by book in one transaction. Each run writes on a fresh copy of the fixture, each
// side opening its connection on it untimed and preparing its statements as it writes; one untimed
// run warms both, then the medians of three.

#include "billwriteoff/core/WriteOffs.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <vector>

namespace {

// A smoke run writes off a hundredth: it shows the bench runs, not what it costs.
const int kBooks = isSmokeRun() ? 100 : 10000;
const int kRuns = timedRuns(3);
constexpr int kBills = 100; // per book: 60 paid, 10 void, 30 blank

const QString kDay = QStringLiteral("2024-03-15 00:00:00");

QString bookOf(int i)
{
    return QStringLiteral("W%1").arg(i, 5, 10, QLatin1Char('0'));
}

void buildFixture(const QString &file)
{
    sqlite3 *db = BenchDatabase::createWithSchema(file);
    BenchDatabase::exec(db, QStringLiteral(
        "BEGIN;"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < %1) "
        "INSERT INTO [票据入库单] ([入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], [状态]) "
        "SELECT printf('W%05d', [i]), 'T1', %2, '1', '%2', '领用' FROM [n];"
        "INSERT INTO [票据领用记录] ([票据领用记录编号], [领用部门代号]) VALUES ('PL-1', 'D1');"
        "INSERT INTO [票据领用清单] ([ID], [领用记录编号], [入库单编号]) SELECT [ID], 'PL-1', [入库单编号] FROM [票据入库单];"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < %2) "
        "INSERT INTO [票据] ([入库单编号], [票据编号], [金额], [开票日期], [收款日期], [作废日期]) "
        "SELECT [b].[入库单编号], printf('%03d', [n].[i]), CASE WHEN [n].[i] <= 60 THEN 10 END, "
        "CASE WHEN [n].[i] <= 60 THEN '2024-02-01 00:00:00' END, CASE WHEN [n].[i] <= 60 THEN '2024-02-01 00:00:00' END, "
        "CASE WHEN [n].[i] > 60 AND [n].[i] <= 70 THEN '2024-02-02 00:00:00' END "
        "FROM [票据入库单] [b], [n];"
        "COMMIT;").arg(kBooks).arg(kBills));
    sqlite3_close(db);
}

QList<HeldBook> markedBooks()
{
    QList<HeldBook> books;
    for (int i = 1; i <= kBooks; ++i) {
        HeldBook b;
        b.bookNumber = bookOf(i);
        b.copies = kBills;
        b.issued = 60;
        b.voided = 10;
        b.blank = 30;
        b.issuedAmount = Money::fromInt(600);
        b.issueLineId = i;
        books.append(b);
    }
    return books;
}

// The time the write-off took; `statements` gets the statements it sent.
qint64 writeOff(const QList<HeldBook> &books, qint64 &statements)
{
    const qint64 before = DBConnection().statementsSent();
    const WriteOffHeader header{1, QStringLiteral("D1"), QDate(2024, 3, 15), QStringLiteral("1001"), {}, 1,
                                QStringLiteral("已用完"), {true, false, true}};
    QElapsedTimer timer;
    timer.start();
    Transaction transaction(DBConnection());
    WriteOffs::write(DBConnection(), header, books);
    transaction.commit();
    const qint64 ms = timer.elapsed();
    statements = DBConnection().statementsSent() - before;
    return ms;
}

// The floor: the same changes book by book through prepared statements, values bound by their
// own type; the book numbers are taken as UTF-8 before the timing, as a program of the bare
// engine would hold them. It leaves out what the program looks up and checks first.
qint64 bareWrites(const QString &file, const QList<HeldBook> &books)
{
    sqlite3 *db = BenchDatabase::openBare(file);
    std::vector<QByteArray> numbers;
    numbers.reserve(size_t(books.size()));
    for (const HeldBook &b : books)
        numbers.push_back(b.bookNumber.toUtf8());
    const char *day = "2024-03-15 00:00:00";
    const char *op = "1001";
    QElapsedTimer timer;
    timer.start();
    {
        Statement header(db, "INSERT INTO [票据核销记录] ([管理人ID], [核销记录编号], [核销部门代号], [核销日期], [核销数量], "
                             "[流水号]) VALUES (1, '00001', 'D1', ?, ?, 1)");
        Statement voiding(db, "UPDATE [票据] SET [作废日期] = ?, [作废原因] = '核销时作废', [核销日期] = ?, [核销人] = ? "
                              "WHERE [入库单编号] = ? AND [开票日期] IS NULL AND [作废日期] IS NULL");
        Statement voided(db, "UPDATE [票据] SET [核销日期] = ?, [核销人] = ? WHERE [入库单编号] = ? "
                             "AND [开票日期] IS NULL AND [作废日期] IS NOT NULL AND [核销日期] IS NULL");
        Statement stamp(db, "UPDATE [票据] SET [核销日期] = ?, [核销人] = ? WHERE [入库单编号] = ? AND [金额] IS NOT NULL "
                            "AND [核销日期] IS NULL AND [核销人] IS NULL AND [开票日期] IS NOT NULL");
        Statement line(db, "UPDATE [票据领用清单] SET [核销日期] = ?, [归还日期] = ? WHERE [ID] = ?");
        Statement book(db, "UPDATE [票据入库单] SET [状态] = '在库' WHERE [入库单编号] = ?");
        Statement insert(db, "INSERT INTO [票据核销] ([核销记录编号], [入库单编号], [核销份数], [开票份数], [作废份数], "
                             "[未用份数], [开票金额合计], [预开份数], [预开金额合计]) VALUES ('00001', ?, ?, ?, ?, ?, ?, 0, '0')");
        BenchDatabase::exec(db, QStringLiteral("BEGIN IMMEDIATE"));
        header.run(day, kBooks);
        char amount[32];
        for (qsizetype i = 0; i < books.size(); ++i) {
            const HeldBook &b = books[i];
            const std::string_view number(numbers[size_t(i)].constData(), size_t(numbers[size_t(i)].size()));
            voiding.run(day, day, op, number);
            voided.run(day, op, number);
            stamp.run(day, op, number);
            line.run(day, day, qint64(b.issueLineId));
            book.run(number);
            insert.run(number, 100, b.issued, b.voided, b.blank, Bare::amountText(b.issuedAmount.units(), amount));
        }
        BenchDatabase::exec(db, QStringLiteral("COMMIT"));
    }
    const qint64 ms = timer.elapsed();
    sqlite3_close(db);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchDatabase::Folder folder;
    const QString fixture = folder.fixture();
    const QString copy = folder.copy();
    buildFixture(fixture);
    const QList<HeldBook> books = markedBooks();

    qint64 tenthStatements = 0;
    BenchDatabase::connectToCopy(fixture, copy);
    writeOff(books.mid(0, kBooks / 10), tenthStatements);
    CloseDBConnection();
    QList<qint64> oursTimes;
    QList<qint64> floorTimes;
    qint64 statements = 0;
    for (int run = 0; run <= kRuns; ++run) {
        BenchDatabase::connectToCopy(fixture, copy);
        const qint64 ours = writeOff(books, statements);
        const int stamped =
            DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [核销日期] IS NOT NULL")).toInt();
        CloseDBConnection();
        if (stamped != kBooks * kBills)
            qFatal("the write-off stamped %d bills", stamped);
        QFile::remove(copy);
        if (!QFile::copy(fixture, copy))
            qFatal("cannot copy the fixture");
        const qint64 bare = qMax<qint64>(1, bareWrites(copy, books));
        if (run == 0)
            continue; // the first run warms both
        oursTimes << ours;
        floorTimes << bare;
    }
    printCase("writeoff", qint64(kBooks) * kBills, double(spreadOf(oursTimes).median),
              double(spreadOf(floorTimes).median));
    printStatements("writeoff", qint64(kBooks / 10) * kBills, tenthStatements);
    printStatements("writeoff", qint64(kBooks) * kBills, statements);
    return 0;
}
