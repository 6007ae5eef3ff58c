// Listing a department's approved, unpaid cash claims (three lines each) into the
// cash page's grid, beside the same SELECT stepped through the SQLite C API in the
// same run; then the same unpaid claims listed for all departments behind as many, and
// ten times as many, claims of the years before, paid; then the peak resident size a
// list of 100 000 claims adds.
#include "payment/core/ClaimLists.h"
#include "payment/ClaimPageGrid.h"
#include "db/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "db/SqlTranslator.h"
#include "session/core/DbConnection.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"
#include "support/PeakMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

constexpr int kTimedClaims = 20000;
constexpr int kMemoryClaims = 100000;
const QStringList kPaymentMethods = {QStringLiteral("现金"), QStringLiteral("银行--支票"), QStringLiteral("银行-网上银行")};

using BenchDatabase::bindText;
using BenchDatabase::exec;
using BenchDatabase::prepare;

// `history` claims of three departments made over the years before 2024, in number order, each paid
// by one of the three methods in turn, with three lines.
void addHistory(sqlite3 *db, int history)
{
    sqlite3_stmt *claim = prepare(db, "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], "
                                      "[审批日期], [审批通过], [付款方式], [报销人], [凭证编号], [出纳退回], "
                                      "[财务支付确认日期]) VALUES (?, ?, '日常报销', ?, ?, ?, 1, ?, '张敏', ?, 0, ?)");
    sqlite3_stmt *line = prepare(db, "INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额]) "
                                     "VALUES (?, 'K', '摘要', '10.25', '0.5')");
    const auto day = [history](int i, int later) {
        return QDate(2016, 1, 4).addDays(qint64(i) * 2900 / history + later).toString(u"yyyy-MM-dd 00:00:00");
    };
    for (int i = 1; i <= history; ++i) {
        sqlite3_bind_int(claim, 1, i);
        bindText(claim, 2, QStringLiteral("BX%1").arg(i));
        bindText(claim, 3, QStringLiteral("D%1").arg(1 + i % 3));
        bindText(claim, 4, day(i, 0));
        bindText(claim, 5, day(i, 1));
        bindText(claim, 6, kPaymentMethods[i % kPaymentMethods.size()]);
        bindText(claim, 7, QStringLiteral("h%1").arg(i, 7, 10, QLatin1Char('0')));
        bindText(claim, 8, day(i, 3));
        sqlite3_step(claim);
        sqlite3_reset(claim);
        for (int l = 0; l < 3; ++l) {
            sqlite3_bind_int(line, 1, i);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(claim);
    sqlite3_finalize(line);
}

// The unpaid claims, after `history` paid ones; written straight through the engine: the fill is not
// what is measured.
void createDatabase(const QString &path, int claims, int history = 0)
{
    sqlite3 *db = BenchDatabase::createWithSchema(path);
    exec(db, "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('D1', '物业一部'), ('D2', '物业二部'), "
             "('D3', '物业三部');");
    exec(db, "BEGIN");
    addHistory(db, history);
    sqlite3_stmt *claim = prepare(db, "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], "
                                      "[审批日期], [审批通过], [付款方式], [报销人], [凭证编号], [出纳退回]) VALUES (?, ?, "
                                      "'日常报销', 'D1', ?, '2024-11-01 00:00:00', 1, '现金', '张敏', ?, 0)");
    sqlite3_stmt *line = prepare(db, "INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额]) "
                                     "VALUES (?, 'K', ?, ?, '0.5')");
    for (int i = 1; i <= claims; ++i) {
        sqlite3_bind_int(claim, 1, history + i);
        bindText(claim, 2, QStringLiteral("BX%1").arg(history + i));
        bindText(claim, 3, QDate(2024, 1, 1).addDays(i % 300).toString(u"yyyy-MM-dd 00:00:00"));
        bindText(claim, 4, QStringLiteral("o2024110%1").arg(i, 5, 10, QLatin1Char('0')));
        sqlite3_step(claim);
        sqlite3_reset(claim);
        for (int l = 0; l < 3; ++l) {
            sqlite3_bind_int(line, 1, history + i);
            bindText(line, 2, QStringLiteral("摘要%1-%2").arg(i).arg(l));
            bindText(line, 3, QStringLiteral("%1.25").arg(l + i % 97));
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(claim);
    sqlite3_finalize(line);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

const ClaimLists::Request kRequest{PaymentPage::Cash, false, QStringLiteral("D1"), QDate(2025, 1, 1)};
// 全部部门 ticked.
const ClaimLists::Request kAllDepartments{PaymentPage::Cash, true, {}, QDate(2025, 1, 1)};

// The statement the list sends.
QString listStatement(const QString &logPath, const ClaimLists::Request &request)
{
    return BenchDatabase::lastStatementOf(logPath, [&] { ClaimLists::read(DBConnection(), request); });
}

// The floor: the program's statement through the engine alone, on a connection kept open and warm
// as the program's is, values bound as UTF-8 texts, every column of every row read by its own type.
// It leaves out keeping the rows and showing them.
qint64 bareQuery(sqlite3 *db, const QByteArray &sql, bool allDepartments, int *rowCount)
{
    QElapsedTimer timer;
    timer.start();
    qint64 sum = 0;
    {
        Statement statement(db, sql.constData());
        if (allDepartments)
            statement.bindAll("分摊自动生成", "现金", "2025-01-01 00:00:00");
        else
            statement.bindAll("分摊自动生成", "现金", "2025-01-01 00:00:00", "D1");
        *rowCount = Bare::readAll(statement.handle(), &sum);
    }
    const qint64 ms = timer.elapsed();
    if (sum == 0)
        qFatal("bare query read nothing");
    return ms;
}

// What the cash page does: read the claims, keep them, show them.
struct ListedPage
{
    FlexGrid grid;
    QList<ClaimRow> claims;
    ClaimLists::Request request;

    explicit ListedPage(const ClaimLists::Request &listed = kRequest) : request(listed)
    {
        grid.setFont(QFont(QStringLiteral("微软雅黑"), 9));
        setFormatString(&grid, ClaimPageGrid::formatString(PaymentPage::Cash));
    }

    // Returns the milliseconds the reading took; the rest is the showing.
    qint64 list()
    {
        QElapsedTimer timer;
        timer.start();
        claims = ClaimLists::read(DBConnection(), request);
        const qint64 readMs = timer.elapsed();
        ClaimPageGrid::show(&grid, PaymentPage::Cash, Rows<ClaimRow>(claims));
        return readMs;
    }
};

// The list read and shown three times beside the floor, on a file of kTimedClaims unpaid claims after
// `history` paid ones; printed as the case `name`. Returns the list's median and the floor's.
Medians timeList(const char *name, const QTemporaryDir &dir, QTextStream &out, const ClaimLists::Request &request,
                int history = 0)
{
    const QString path = dir.filePath(QStringLiteral("timed-%1.sqlite").arg(history));
    createDatabase(path, kTimedClaims, history);
    OpenConnection({}, {}, path, {});
    // The program's connection has read the list once; the floor's reads it once too before the runs.
    const QString tsql = listStatement(dir.filePath(QStringLiteral("sql.log")), request);
    sqlite3 *bare = BenchDatabase::openBare(path);
    const QByteArray sql = Sql::toSqlite(tsql).toUtf8();
    int bareRows = 0;
    bareQuery(bare, sql, request.allDepartments, &bareRows);
    QList<qint64> listTimes, bareTimes;
    for (int run = 1; run <= timedRuns(3); ++run) {
        ListedPage page(request);
        QElapsedTimer timer;
        timer.start();
        const qint64 readMs = page.list();
        listTimes << timer.elapsed();
        bareTimes << bareQuery(bare, sql, request.allDepartments, &bareRows);
        if (bareRows != page.grid.rows() - 1)
            qFatal("the list and the bare query disagree");
        out << "  run " << run << ": read " << readMs << " ms, shown " << listTimes.last() - readMs << " ms\n";
    }
    sqlite3_close(bare);
    out.flush();
    const Medians medians{double(spreadOf(listTimes).median), double(spreadOf(bareTimes).median)};
    printCase(name, bareRows, medians.ours, medians.floor);
    CloseDBConnection();
    return medians;
}

void measureMemory(const QTemporaryDir &dir, QTextStream &out)
{
    const QString path = dir.filePath(QStringLiteral("memory.sqlite"));
    createDatabase(path, kMemoryClaims);
    OpenConnection({}, {}, path, {});
    const qint64 peakBefore = PeakMemory::statusKb("VmHWM");
    const qint64 residentBefore = PeakMemory::statusKb("VmRSS");
    ListedPage page;
    page.list();
    const qint64 peakAfter = PeakMemory::statusKb("VmHWM");
    const qint64 residentAfter = PeakMemory::statusKb("VmRSS");
    const int rows = page.grid.rows() - 1;
    out << "cash list of " << rows << " claims: peak resident " << peakBefore / 1024 << " -> " << peakAfter / 1024
        << " MB, " << (peakAfter - qMax(peakBefore, residentBefore)) * 1024 / qMax(1, rows)
        << " bytes a row at peak; kept " << (residentAfter - residentBefore) * 1024 / qMax(1, rows) << " bytes a row\n";
    CloseDBConnection();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    // Memory first, while the peak is still the program's own start-up.
    if (!isSmokeRun())
        measureMemory(dir, out);
    out.flush();
    timeList("claimlist-cash", dir, out, kRequest);
    if (isSmokeRun())
        return 0;
    const Medians withHistory = timeList("claimlist-history", dir, out, kAllDepartments, kTimedClaims);
    const Medians withTenfold = timeList("claimlist-history", dir, out, kAllDepartments, 10 * kTimedClaims);
    printHistoryGrowths("claimlist", withHistory, withTenfold);
    return 0;
}
