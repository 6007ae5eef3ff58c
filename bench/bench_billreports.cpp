// The bill register's reports over 10 000 books and 1 000 000 bills: the stock statistics and
// the department summary, each beside the bare aggregate query stepped through the SQLite C
// API in the same run; and the book detail of books of 1 000, 10 000 and 100 000 bills, their
// used bills booked by income vouchers as an office's are, to show that opening a book costs
// the same per bill whatever its size. The floor's connection stays open
// and prepares each statement once; every side runs once untimed before its timed runs.

#include "billstock/core/DepartmentHoldings.h"
#include "billstock/core/StockStatistics.h"
#include "billstock/frm票据库存情况统计.h"
#include "billstock/frm部门票据领用汇总.h"
#include "common/core/BookDetail.h"
#include "common/frm票据详细.h"
#include "ui/FlexGrid.h"
#include "db/SqlTranslator.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"
#include "support/Controls.h"
#include "NoDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kBooks = 10000;
constexpr int kBillsPerBook = 100;
constexpr int kTypes = 10;
constexpr int kDepartments = 50;
const int kRuns = timedRuns(7);
const QList<int> kDetailSizes = isSmokeRun() ? QList<int>{1000} : QList<int>{1000, 10000, 100000};

QString detailBook(int bills)
{
    return QStringLiteral("DETAIL%1").arg(bills);
}

// Books of ten types, 30 % in stock, 50 % issued to fifty departments, 20 % written off, every
// twentieth tax-cancelled; a hundred bills each, the first sixty of issued books used.
void buildFixture(const QString &file)
{
    sqlite3 *db = BenchDatabase::createWithSchema(file);
    BenchDatabase::exec(db, QStringLiteral(
        "BEGIN;"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < {types}) "
        "INSERT INTO [票据类型] ([票据类型代号], [票据类型], [类别], [定额], [品名], [摘要], [金额]) "
        "SELECT printf('T%02d', [i]), printf('票据%02d', [i]), '收据', 0, 1, 1, 1 FROM [n];"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < {departments}) "
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [发票领用]) "
        "SELECT printf('D%02d', [i]), printf('管理处%02d', [i]), 1 FROM [n];"
        "INSERT INTO [票据领用记录] ([票据领用记录编号], [管理人ID], [领用日期], [领用部门代号]) "
        "SELECT 'PL-' || [职能部门编号], 1, '2024-02-01 00:00:00', [职能部门编号] FROM [职能部门new];"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < {books}) "
        "INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], [入库时间], "
        "[状态], [税务注销日期]) "
        "SELECT 1, printf('B%05d', [i]), printf('T%02d', [i] % {types} + 1), {bills}, printf('%08d', ([i] - 1) * {bills} + 1), "
        "printf('%08d', [i] * {bills}), '2024-01-05 00:00:00', "
        "CASE WHEN [i] % 10 < 3 THEN '在库' WHEN [i] % 10 < 8 THEN '领用' ELSE '核销' END, "
        "CASE WHEN [i] % 20 = 19 THEN '2024-06-01 00:00:00' END FROM [n];"
        "INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [领用份数], [核销日期]) "
        "SELECT printf('PL-D%02d', [ID] % {departments} + 1), [入库单编号], {bills}, "
        "CASE WHEN [状态] = '核销' THEN '2024-05-01 00:00:00' END FROM [票据入库单] WHERE [状态] <> '在库';"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < {bills}) "
        "INSERT INTO [票据] ([入库单编号], [票据编号], [金额], [开票日期], [收款日期], [开票部门编号], [付款人]) "
        "SELECT [b].[入库单编号], printf('%08d', CAST([b].[起始编号] AS INTEGER) + [n].[i] - 1), "
        "CASE WHEN [b].[状态] <> '在库' AND [n].[i] <= 60 THEN 25 END, "
        "CASE WHEN [b].[状态] <> '在库' AND [n].[i] <= 60 THEN '2024-03-01 00:00:00' END, "
        "CASE WHEN [b].[状态] <> '在库' AND [n].[i] <= 60 THEN '2024-03-01 00:00:00' END, "
        "CASE WHEN [b].[状态] <> '在库' AND [n].[i] <= 60 THEN 'D01' END, "
        "CASE WHEN [b].[状态] <> '在库' AND [n].[i] <= 60 THEN '业主' || [n].[i] END "
        "FROM [票据入库单] [b], [n];"
        "COMMIT;")
        .replace(QStringLiteral("{types}"), QString::number(kTypes))
        .replace(QStringLiteral("{departments}"), QString::number(kDepartments))
        .replace(QStringLiteral("{books}"), QString::number(kBooks))
        .replace(QStringLiteral("{bills}"), QString::number(kBillsPerBook)));
    // The detail's books, as an office's: the first four fifths of each issued and paid, four bills
    // to an income voucher of their day, eight vouchers a day from 2016 on, all audited (one in fifty
    // rejected) but the last month's; every twenty-fifth used bill void.
    for (const int size : kDetailSizes) {
        BenchDatabase::exec(db, QStringLiteral(
            "BEGIN;"
            "INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], [入库时间], "
            "[状态]) VALUES (1, '{book}', 'T01', {bills}, '1', '{bills}', '2016-01-02 00:00:00', '领用');"
            "WITH RECURSIVE [n]([v]) AS (SELECT 1 UNION ALL SELECT [v] + 1 FROM [n] WHERE [v] < {vouchers}) "
            "INSERT INTO [收入凭证] ([凭证编号], [收款部门编号], [凭证日期], [交审日期], [审批日期], [审批同意]) "
            "SELECT printf('{book}-%06d', [v]), 'D01', datetime('2016-01-04', printf('+%d days', ([v] - 1) / 8)), "
            "datetime('2016-01-04', printf('+%d days', ([v] - 1) / 8), '+17 hours'), "
            "CASE WHEN [v] <= {vouchers} - 240 THEN datetime('2016-01-04', printf('+%d days', ([v] - 1) / 8 + 2)) END, "
            "CASE WHEN [v] <= {vouchers} - 240 THEN [v] % 50 <> 0 END FROM [n];"
            "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < {bills}) "
            "INSERT INTO [票据] ([入库单编号], [票据编号], [金额], [开票日期], [收款日期], [作废日期], [开票部门编号], "
            "[付款人], [收款凭证编号]) "
            "SELECT '{book}', printf('%07d', [i]), CASE WHEN [i] <= {used} THEN 80 END, "
            "CASE WHEN [i] <= {used} THEN datetime('2016-01-04', printf('+%d days', ([i] - 1) / 32)) END, "
            "CASE WHEN [i] <= {used} THEN datetime('2016-01-04', printf('+%d days', ([i] - 1) / 32)) END, "
            "CASE WHEN [i] <= {used} AND [i] % 25 = 0 THEN datetime('2016-01-04', printf('+%d days', ([i] - 1) / 32 + 1)) END, "
            "CASE WHEN [i] <= {used} THEN 'D01' END, CASE WHEN [i] <= {used} THEN '业主' || [i] % 500 END, "
            "CASE WHEN [i] <= {used} THEN printf('{book}-%06d', ([i] + 3) / 4) END FROM [n];"
            "COMMIT;")
            .replace(QStringLiteral("{book}"), detailBook(size))
            .replace(QStringLiteral("{bills}"), QString::number(size))
            .replace(QStringLiteral("{used}"), QString::number(size * 4 / 5))
            .replace(QStringLiteral("{vouchers}"), QString::number(size / 5)));
    }
    sqlite3_close(db);
}

double medianMs(const std::function<void()> &work)
{
    work(); // warms the caches, as the program's earlier reads have
    QList<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        times << timer.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The floor of a read: the statement through the engine alone, prepared once, values bound as
// UTF-8 texts, every column of every row read by its own type; nothing kept.
class BareRead
{
public:
    BareRead(sqlite3 *db, const QByteArray &sql)
        : m_statement(db, sql.constData())
    {}

    void run(const QList<QByteArray> &params = {})
    {
        sqlite3_stmt *statement = m_statement.handle();
        sqlite3_reset(statement);
        for (int i = 0; i < params.size(); ++i)
            sqlite3_bind_text(statement, i + 1, params[i].constData(), int(params[i].size()), SQLITE_STATIC);
        qint64 sum = 0;
        Bare::readAll(statement, &sum);
        if (sum == 0)
            qFatal("bare read nothing");
    }

private:
    Statement m_statement;
};

QStringList typeCodes()
{
    QStringList codes;
    for (int i = 1; i <= kTypes; ++i)
        codes << QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'));
    return codes;
}

void tickAll(QTreeWidget *tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setCheckState(0, Qt::Checked);
}

void statistics(sqlite3 *bare)
{
    const QStringList codes = typeCodes();
    BareRead floor(bare, "SELECT [状态], [票据类型编号], COUNT(*) FROM [票据入库单] WHERE [税务注销日期] IS NULL "
                         "GROUP BY [状态], [票据类型编号]");
    const double engine = medianMs([&] { floor.run(); });
    const double gateway = medianMs([&] {
        for (const QString &state : StockStatistics::kStates)
            StockStatistics::countsOf(DBConnection(), state, codes);
    });
    frm票据库存情况统计 window;
    const double shown = medianMs([&] { window.runStatistics(); });
    printCase("stock-statistics", kBooks, gateway, engine);
    printCase("stock-statistics-window", kBooks, shown, engine);
}

void summary(sqlite3 *bare)
{
    const QStringList codes = typeCodes();
    BareRead floor(bare, "SELECT r.[领用部门代号], b.[票据类型编号], COUNT(*) FROM [票据领用记录] r "
                         "INNER JOIN [票据领用清单] l ON r.[票据领用记录编号] = l.[领用记录编号] "
                         "INNER JOIN [票据入库单] b ON b.[入库单编号] = l.[入库单编号] "
                         "WHERE l.[核销日期] IS NULL AND l.[归还日期] IS NULL AND b.[状态] = '领用' "
                         "GROUP BY r.[领用部门代号], b.[票据类型编号]");
    const double engine = medianMs([&] { floor.run(); });
    const double gateway = medianMs([&] { DepartmentHoldings::countsByDepartment(DBConnection(), codes); });
    frm部门票据领用汇总 window;
    tickAll(control<QTreeWidget>(&window, QStringLiteral("TreeView1")));
    tickAll(control<QTreeWidget>(&window, QStringLiteral("TreeView2")));
    const double shown = medianMs([&] { window.runStatistics(); });
    const FlexGrid *summary = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    if (summary->rows() != kDepartments + 2)
        qFatal("the summary shows %d rows", summary->rows());
    printCase("department-summary", kDepartments * kTypes, gateway, engine);
    printCase("department-summary-window", kDepartments * kTypes, shown, engine);
}

// The read of the detail list (BookDetail::bills) against the statement it sends; and the refresh as
// the user waits for it, in the window shown, from the click to the list laid out and drawn,
// against the statements the refresh sends. The refresh is also split in two: its work, the click
// without the drawing, against the statements; and the drawing it leaves, against one frame of the
// list redrawn with nothing changed. A repaint of the whole window is no such frame: it leaves the
// list's rows and headings undrawn, which the refresh's repaint draws. The per-bill growth from 10 000 to 100 000 bills is the reads' and the floor's.
void bookDetail(sqlite3 *bare, const QString &logPath, QTextStream &out)
{
    QList<Medians> reads, refreshes;
    for (const int size : kDetailSizes) {
        const QString book = detailBook(size);
        const QByteArray bookText = book.toUtf8();
        const QString tsql = BenchDatabase::lastStatementOf(logPath, [&] {
            BookDetail::bills(DBConnection(), book, BookDetail::Filter::All);
        });
        BareRead floor(bare, Sql::toSqlite(tsql).toUtf8());
        const double engine = medianMs([&] { floor.run({bookText}); });
        const double gateway = medianMs([&] { BookDetail::bills(DBConnection(), book, BookDetail::Filter::All); });

        frm票据详细 window;
        window.bookNumber()->setText(book);
        window.resize(1400, 900);
        window.show();
        QApplication::processEvents(); // its activation lists the book
        FlexGrid *bills = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid3"));
        auto *refresh = control<QPushButton>(&window, QStringLiteral("Command2"));
        std::vector<std::unique_ptr<BareRead>> refreshFloor;
        for (const QString &statement : BenchDatabase::statementsOf(logPath, [&] { refresh->click(); }))
            refreshFloor.push_back(std::make_unique<BareRead>(bare, Sql::toSqlite(statement).toUtf8()));
        const double refreshEngine = medianMs([&] {
            for (const auto &read : refreshFloor)
                read->run({bookText});
        });
        // The click and the drawing it leaves timed apart too, to tell the refresh's work from its frame.
        QList<double> works, drawings;
        const double shown = medianMs([&] {
            QElapsedTimer phase;
            phase.start();
            refresh->click();
            works << phase.nsecsElapsed() / 1e6;
            phase.restart();
            bills->viewport()->repaint();
            drawings << phase.nsecsElapsed() / 1e6;
        });
        // The list's own frame with nothing changed: the parts of it the refresh leaves to draw (rows and
        // headings; its scroll bar stands as it stood) marked, then drawn at once, as the timed repaint
        // draws them.
        const double frame = medianMs([&] {
            bills->viewport()->update();
            bills->horizontalHeader()->viewport()->update();
            bills->viewport()->repaint();
        });
        if (bills->rows() != size + 1)
            qFatal("the detail lists %d bills", bills->rows() - 1);
        out << "  " << size << " bills: " << QString::number(gateway * 1000.0 / size, 'f', 2) << " us a bill read, "
            << QString::number(engine * 1000.0 / size, 'f', 2) << " us a bill bare, "
            << QString::number(shown * 1000.0 / size, 'f', 2) << " us a bill refreshed and shown\n";
        out.flush();
        printCase("book-detail", size, gateway, engine);
        printCase("book-detail-window", size, shown, refreshEngine);
        printCase("book-detail-window-work", size, spreadOf(works).median, refreshEngine);
        printCase("book-detail-window-drawing", size, spreadOf(drawings).median, frame);
        reads << Medians{gateway, engine};
        refreshes << Medians{shown, refreshEngine};
    }
    if (reads.size() < 3)
        return;
    printGrowths("book-detail", reads[1], reads[2]);
    printGrowths("book-detail-window", refreshes[1], refreshes[2]);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchDatabase::Folder folder;
    NoDialogs noDialogs;
    Dialogs::setResponder(&noDialogs);

    const QString fixture = folder.fixture();
    const QString copy = folder.copy();
    buildFixture(fixture);
    BenchDatabase::connectToCopy(fixture, copy);
    const qint64 bills = DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据]")).toLongLong();
    out << "  fixture: " << kBooks << " books, " << bills << " bills; medians of " << kRuns << " runs\n";
    out.flush();
    sqlite3 *bare = BenchDatabase::openBare(copy, SQLITE_OPEN_READONLY);

    statistics(bare);
    summary(bare);
    bookDetail(bare, QFileInfo(copy).dir().filePath(QStringLiteral("sql.log")), out);

    sqlite3_close(bare);
    CloseDBConnection();
    return 0;
}
