// The payment slip browser listing a year's slips (two lines each, every line naming a claim), at
// 25 000 and at 250 000 slips a year: its "刷新" from the click to the list laid out and drawn, beside
// the same statement stepped through the SQLite C API on a warm connection, the rows kept in plain
// structs. Two files: an office's (`slipbrowser-list`), three years of slips numbered as the
// confirmation numbers them, each kind's serial counting up through its year, their claims' voucher
// numbers made as the vouchers were, month and serial; and one numbered at random with respect to
// the day (`slipbrowser-list-random`), the year listed among half as many of the year before.
#include "payment/frm报销支付确认单.h"
#include "db/SqlTranslator.h"
#include "db/SqliteFunctions.h"
#include "session/core/DbConnection.h"
#include "support/Controls.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "NoDialogs.h"
#include "Spread.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <string>
#include <vector>

#include <sqlite3.h>

namespace {

constexpr int kSlips = 25000;
const int kRuns = timedRuns(5);
const char *const kOffice = "slipbrowser-list";
const char *const kRandom = "slipbrowser-list-random";
const QDate kYear(2025, 1, 1);

using BenchDatabase::exec;

// A file of two departments' slips, its lines and claims written by `fill` from the temporary table
// [n] it makes of the slips, all through the engine itself.
void createFile(const QString &path, const QString &fill)
{
    sqlite3 *db = BenchDatabase::createWithSchema(path);
    exec(db, QStringLiteral("BEGIN;"
                            "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('D1', '物业一部'), ('D2', '物业二部');")
                 + fill + QStringLiteral("DROP TABLE [n];COMMIT;"));
    sqlite3_close(db);
}

// `listed` slips paid in each of 2023, 2024 and 2025, in the order they were paid: each kind's slips
// numbered by the year and a serial, each line's claim numbered with its month and a serial counting
// on from the last claim's, as the programs write them.
void createOfficeFile(const QString &path, int listed)
{
    createFile(path, QStringLiteral(
                 "CREATE TEMP TABLE [n] AS WITH RECURSIVE [c]([i]) AS (SELECT 0 UNION ALL SELECT [i] + 1 FROM [c] "
                 "WHERE [i] + 1 < 3 * :year) SELECT [i], [kind], [number], [paid] FROM (SELECT [i], [kind], "
                 "[kind] || '-' || (2023 + [i] / :year) || '-' || printf('%05d', ([i] % :year) / 3 + 1) AS [number], "
                 "datetime((2023 + [i] / :year) || '-01-01 08:00:00', '+' || ([t] / 36000) || ' days', "
                 "'+' || ([t] % 36000) || ' seconds') AS [paid] FROM (SELECT [i], CASE [i] % 3 WHEN 0 THEN '现金' "
                 "WHEN 1 THEN '网上银行' ELSE '支票' END AS [kind], ([i] % :year) * 365 * 36000 / :year AS [t] FROM [c]));"
                 "INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], [金额]) "
                 "SELECT [number], ([i] % :year) / 3 + 1, [paid], '张敏', [kind], '200.00' FROM [n] ORDER BY [i];"
                 "INSERT INTO [报销单表] ([报销单编号], [部门代号], [凭证编号], [凭证流水号], [报销支付单编号]) "
                 "SELECT 'BX' || printf('%08d', 2 * [i] + [l] + 1), CASE [l] WHEN 0 THEN 'D1' ELSE 'D2' END, "
                 "'o' || strftime('%Y%m', [paid], '-3 days') || printf('%06d', 2 * [i] + [l] + 1), 2 * [i] + [l] + 1, "
                 "[number] FROM [n], (SELECT 0 AS [l] UNION ALL SELECT 1) ORDER BY [i], [l];"
                 "INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [金额]) "
                 "SELECT [报销支付单编号], [凭证编号], '工商银行', '6222000011112222', '张三', '100.00' FROM [报销单表] "
                 "ORDER BY [报销单ID];")
                 .replace(QStringLiteral(":year"), QString::number(listed)));
}

// `listed` slips paid in 2025 and half as many in 2024, their numbers and their claims' voucher
// numbers at random with respect to their days.
void createRandomFile(const QString &path, int listed)
{
    createFile(path, QStringLiteral(
                 "CREATE TEMP TABLE [n] AS WITH RECURSIVE [c]([i]) AS (SELECT 0 UNION ALL SELECT [i] + 1 FROM [c] "
                 "WHERE [i] + 1 < :all) SELECT [i], CASE [i] % 3 WHEN 0 THEN '现金' WHEN 1 THEN '网上银行' ELSE '支票' END "
                 "AS [kind], datetime('2025-01-01 08:00:00', CASE WHEN [i] < :older THEN '-' || (1 + [i] % 365) "
                 "ELSE '+' || ([i] % 365) END || ' days', '+' || ([i] % 36000) || ' seconds') AS [paid] FROM [c];"
                 "INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], [金额]) "
                 "SELECT [kind] || '-' || substr([paid], 1, 4) || '-' || printf('%07d', [i]), [i], [paid], '张敏', "
                 "[kind], '200.00' FROM [n];"
                 "INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [金额]) "
                 "SELECT [kind] || '-' || substr([paid], 1, 4) || '-' || printf('%07d', [i]), 'o' || [i] || '-' || [l], "
                 "'工商银行', '6222000011112222', '张三', '100.00' FROM [n], (SELECT 0 AS [l] UNION ALL SELECT 1);"
                 "INSERT INTO [报销单表] ([报销单编号], [部门代号], [凭证编号]) SELECT 'BX' || substr([凭证编号], 2), "
                 "CASE WHEN [凭证编号] LIKE '%-0' THEN 'D1' ELSE 'D2' END, [凭证编号] FROM [报销支付确认清单];")
                 .replace(QStringLiteral(":all"), QString::number(listed + listed / 2))
                 .replace(QStringLiteral(":older"), QString::number(listed / 2)));
}

// The browser with the year as its date range, as the user sets it before "刷新".
frm报销支付确认单 *openBrowser()
{
    frm报销支付确认单 *w = frm报销支付确认单::instance();
    control<QCheckBox>(w, QStringLiteral("Check1"), 0)->setChecked(true);
    control<QDateEdit>(w, QStringLiteral("DTPicker1"), 0)->setDate(kYear);
    control<QDateEdit>(w, QStringLiteral("DTPicker1"), 1)->setDate(kYear.addYears(1).addDays(-1));
    w->show();
    QApplication::processEvents();
    return w;
}

// "刷新" until the list is laid out and drawn: what the user waits for.
qint64 refresh(frm报销支付确认单 *w)
{
    auto *list = control<QListView>(w, QStringLiteral("List1"));
    QElapsedTimer timer;
    timer.start();
    control<QPushButton>(w, QStringLiteral("Command2"))->click();
    list->doItemsLayout();
    list->viewport()->repaint();
    return timer.elapsed();
}

sqlite3 *withOurFunctions(sqlite3 *db)
{
    if (!Sql::registerSqliteFunctions(db))
        qFatal("cannot register the functions");
    return db;
}

struct Slip
{
    qint64 id;
    std::string number;
    std::string paidAt;
};

// The floor: the statement the browser sends through the engine alone, prepared once on a connection
// kept open and warm, with the program's text collation that its indexes compare by, dates bound as
// UTF-8 texts, the rows read by their own types into plain structs. It leaves out showing them.
struct Floor
{
    sqlite3 *db;
    Statement find;
    std::vector<Slip> slips;

    Floor(const QString &path, const QString &tsql)
        : db(withOurFunctions(BenchDatabase::openBare(path)))
        , find(db, Sql::toSqlite(tsql).toUtf8().constData())
    {}
    ~Floor() { sqlite3_close(db); }

    qint64 run()
    {
        QElapsedTimer timer;
        timer.start();
        slips.clear();
        find.bindAll("2025-01-01 00:00:00", "2026-01-01 00:00:00");
        while (find.next()) {
            const std::string_view number = find.text(1);
            const std::string_view paidAt = find.text(2);
            slips.push_back({find.integer(0), std::string(number), std::string(paidAt)});
        }
        return timer.elapsed();
    }
};

// The browser's listing and the floor in turn, each once before the runs; the medians printed as
// the case at N = the slips listed. Returns the listing's median and the floor's.
Medians timeListing(const QTemporaryDir &dir, const char *name, int listed, int runs, QTextStream &out)
{
    const QString path = dir.filePath(QStringLiteral("%1-%2.sqlite").arg(QLatin1String(name)).arg(listed));
    if (QLatin1String(name) == QLatin1String(kOffice))
        createOfficeFile(path, listed);
    else
        createRandomFile(path, listed);
    OpenConnection({}, {}, path, {});
    frm报销支付确认单 *w = openBrowser();
    const QString tsql = BenchDatabase::lastStatementOf(dir.filePath(QStringLiteral("sql.log")), [w] { refresh(w); });
    Floor floor(path, tsql);
    QList<qint64> ours, bare;
    for (int run = 0; run <= runs; ++run) {
        const qint64 oursMs = refresh(w);
        const qint64 bareMs = floor.run();
        if (run == 0)
            continue; // both sides' first read warms their caches
        ours << oursMs;
        bare << bareMs;
    }
    const int shown = control<QListView>(w, QStringLiteral("List1"))->model()->rowCount();
    if (shown != listed || int(floor.slips.size()) != listed)
        qFatal("listed %d, the floor %d, of %d slips", shown, int(floor.slips.size()), listed);
    out << "  " << name << ", " << listed << " slips: ours " << spreadOf(ours).text() << " ms, floor " << spreadOf(bare).text()
        << " ms\n";
    out.flush();
    delete w;
    CloseDBConnection();
    const Medians medians{double(spreadOf(ours).median), double(spreadOf(bare).median)};
    printCase(name, listed, medians.ours, medians.floor);
    QFile::remove(path);
    return medians;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoDialogs noDialogs;
    Dialogs::setResponder(&noDialogs);
    QTemporaryDir dir;
    QTextStream out(stdout);
    for (const char *name : {kOffice, kRandom}) {
        const Medians atN = timeListing(dir, name, kSlips, kRuns, out);
        if (isSmokeRun())
            continue;
        const Medians atTenN = timeListing(dir, name, 10 * kSlips, 3, out);
        printGrowths(name, atN, atTenN);
    }
    Dialogs::setResponder(nullptr);
    return 0;
}
