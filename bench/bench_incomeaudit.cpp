// The income audit over N and 10 N pending vouchers: the tree as the window builds it
// (departments, then every department's vouchers with their node texts), and the display of
// vouchers spread over the file, one after another as a clerk clicks them (each one's lines cut
// into pages, its attached bills), timed together so that the time says more than the clock's grain. The floor is the SQLite C API
// answering the same questions on a connection kept open and warm as the program's, statements
// prepared once, values read by their own type. Each side reads once, untimed, before the runs.
#include "income/core/IncomeAuditDocument.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"

#include "db/Connection.h"

#include <QApplication>
#include <QElapsedTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDepartments = 20;
constexpr int kLinesPerVoucher = 6;
constexpr int kBillsPerVoucher = 5;
const int kRounds = timedRuns(5);

void buildFixture(const QString &file, int vouchers)
{
    sqlite3 *db = BenchDatabase::createWithSchema(file);
    BenchDatabase::exec(db, QStringLiteral(
        "BEGIN;"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < %1) "
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) SELECT printf('D%d', [i]), printf('物业管理处%d', [i]) FROM [n];"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < %2) "
        "INSERT INTO [收入凭证] ([ID], [凭证编号], [转帐], [收款部门编号], [凭证日期], [交审日期], [收款方式], [制单人], [金额], [摘要]) "
        "SELECT [i], printf('s2024%07d', [i]), 0, printf('D%d', [i] % %1 + 1), '2024-03-01 00:00:00', "
        "datetime('2024-03-01', printf('+%d minutes', [i])), '现金', '李会计', 1234.5 + [i], '物业费' FROM [n];"
        "WITH RECURSIVE [n]([j]) AS (SELECT 1 UNION ALL SELECT [j] + 1 FROM [n] WHERE [j] < %3) "
        "INSERT INTO [收入凭证明细] ([凭证ID], [摘要], [科目代号], [科目名称], [借方金额], [贷方金额]) "
        "SELECT [v].[ID], printf('收物业费第%d项', [n].[j]), '6001', '主营业务收入', "
        "CASE WHEN [n].[j] = 1 THEN 500 END, CASE WHEN [n].[j] > 1 THEN 100 END FROM [收入凭证] [v], [n];"
        "WITH RECURSIVE [n]([j]) AS (SELECT 1 UNION ALL SELECT [j] + 1 FROM [n] WHERE [j] < %4) "
        "INSERT INTO [收入凭证附件清单] ([凭证ID], [票据本编号], [票据编号], [付款人], [开票日期], [金额], [税额], [开票人], [收款人], [收款日期]) "
        "SELECT [v].[ID], 'B001', printf('%d', [v].[ID] * 10 + [n].[j]), '业主', '2024-03-01 00:00:00', 100, 6, '王开票', "
        "'李收款', '2024-03-01 00:00:00' FROM [收入凭证] [v], [n];"
        "COMMIT;").arg(kDepartments).arg(vouchers).arg(kLinesPerVoucher).arg(kBillsPerVoucher));
    sqlite3_close(db);
}

struct Timings
{
    double tree = 0;
    double display = 0;
};

// The vouchers shown: this many, spread evenly over the file's ids.
constexpr int kShown = 200;

int shownId(int shown, int vouchers)
{
    return 1 + shown * (vouchers / kShown);
}

Timings ours(int vouchers)
{
    IncomeAuditDocument document(DBConnection());
    document.setMode(IncomeAuditDocument::Mode::Pending);
    Timings t;
    QElapsedTimer timer;
    timer.start();
    int nodes = 0;
    QStringList texts;
    for (const QString &department : document.departments()) {
        for (const IncomeVouchers::Listed &voucher : document.vouchersOf(department)) {
            texts.append(IncomeAuditDocument::nodeText(voucher, IncomeAuditDocument::Mode::Pending));
            ++nodes;
        }
    }
    t.tree = timer.nsecsElapsed() / 1e6;
    if (nodes != vouchers)
        qFatal("the tree holds %d vouchers", nodes);
    timer.restart();
    for (int shown = 0; shown < kShown; ++shown) {
        const int id = shownId(shown, vouchers);
        document.show(id, QStringLiteral("s2024%1").arg(id, 7, 10, QLatin1Char('0')),
                      QStringLiteral("物业管理处%1").arg(id % kDepartments + 1));
        document.readBills(id);
        if (!document.shown() || document.bills().size() != kBillsPerVoucher)
            qFatal("voucher %d did not show", id);
    }
    t.display = timer.nsecsElapsed() / 1e6;
    return t;
}

// A tree node as the floor keeps it: the voucher and its text, written with snprintf.
struct BareNode
{
    qint64 id;
    std::string department;
    std::string text;
};

// The floor: the engine alone, values bound and read by their own type. The tree is the one
// set-based query that lists every department's pending vouchers, each kept with its node text
// ("number 【amount】"); it leaves out ordering the departments by name, a read of twenty rows.
// The display runs the window's two statements for each voucher shown and keeps nothing.
class Floor
{
public:
    explicit Floor(sqlite3 *db)
        : m_tree(db, "SELECT d.[职能部门名称], v.[ID], v.[凭证编号], v.[金额] FROM [收入凭证] v "
                     "INNER JOIN [职能部门new] d ON v.[收款部门编号] = d.[职能部门编号] "
                     "WHERE v.[交审日期] IS NOT NULL AND v.[审批日期] IS NULL "
                     "ORDER BY v.[收款部门编号] DESC, v.[交审日期] DESC")
        , m_lines(db, "SELECT l.[摘要], l.[科目代号], l.[科目名称], l.[贷方金额], l.[借方金额], v.[凭证日期], v.[收款方式], "
                      "v.[交审日期], v.[制单人], v.[作废日期], v.[审批日期], v.[审批同意], v.[转帐], v.[上传日期] "
                      "FROM [收入凭证明细] l INNER JOIN [收入凭证] v ON l.[凭证ID] = v.[ID] WHERE l.[凭证ID] = ?")
        , m_bills(db, "SELECT a.[ID], a.[票据本编号], a.[票据编号], a.[付款人], a.[开票日期], a.[金额], a.[税额], a.[开票人], "
                      "a.[收款人], a.[收款日期], v.[摘要] FROM [收入凭证附件清单] a LEFT JOIN [收入凭证] v ON a.[凭证ID] = v.[ID] "
                      "WHERE a.[凭证ID] = ? ORDER BY a.[ID]")
    {}

    Timings run(int vouchers)
    {
        Timings t;
        QElapsedTimer timer;
        timer.start();
        std::vector<BareNode> kept;
        char text[96];
        m_tree.bindAll();
        while (m_tree.next()) {
            const int length = std::snprintf(text, sizeof text, "%s 【%.2f】", m_tree.text(2).data(), m_tree.real(3));
            kept.push_back({m_tree.integer(1), std::string(m_tree.text(0)), std::string(text, size_t(length))});
        }
        t.tree = timer.nsecsElapsed() / 1e6;
        if (int(kept.size()) != vouchers)
            qFatal("the bare tree holds %d vouchers", int(kept.size()));
        timer.restart();
        qint64 sum = 0;
        for (int shown = 0; shown < kShown; ++shown) {
            const int id = shownId(shown, vouchers);
            m_lines.bindAll(id);
            m_bills.bindAll(id);
            const int lineCount = Bare::readAll(m_lines.handle(), &sum);
            const int billCount = Bare::readAll(m_bills.handle(), &sum);
            if (lineCount != kLinesPerVoucher || billCount != kBillsPerVoucher)
                qFatal("the bare voucher %d read %d lines and %d bills", id, lineCount, billCount);
        }
        t.display = timer.nsecsElapsed() / 1e6;
        return t;
    }

private:
    Statement m_tree;
    Statement m_lines;
    Statement m_bills;
};

double median(const std::vector<Timings> &runs, double Timings::*field)
{
    QList<double> values;
    for (const Timings &run : runs)
        values << run.*field;
    return spreadOf(values).median;
}

// Ours and the floor in turn on one file, each connection kept open; the first turn of each warms
// its caches and is not timed. Returns the medians of ours and of the floor.
std::pair<Timings, Timings> runAt(const BenchDatabase::Folder &folder, int vouchers)
{
    buildFixture(folder.fixture(), vouchers);
    BenchDatabase::connectToCopy(folder.fixture(), folder.copy());
    sqlite3 *db = BenchDatabase::openBare(folder.copy());
    std::vector<Timings> ourRuns;
    std::vector<Timings> bareRuns;
    {
        Floor floor(db);
        for (int i = 0; i <= kRounds; ++i) {
            const Timings o = ours(vouchers);
            const Timings f = floor.run(vouchers);
            if (i == 0)
                continue;
            ourRuns.push_back(o);
            bareRuns.push_back(f);
        }
    }
    sqlite3_close(db);
    CloseDBConnection();
    Timings o;
    Timings f;
    for (double Timings::*field : {&Timings::tree, &Timings::display}) {
        o.*field = median(ourRuns, field);
        f.*field = median(bareRuns, field);
    }
    printCase("income-audit-tree", vouchers, o.tree, f.tree);
    printCase("income-audit-display", vouchers, o.display, f.display);
    return {o, f};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchDatabase::Folder folder;
    const auto [oursAtN, floorAtN] = runAt(folder, 10000);
    if (isSmokeRun())
        return 0;
    const auto [oursAtTenN, floorAtTenN] = runAt(folder, 100000);
    printGrowths("income-audit-tree", {oursAtN.tree, floorAtN.tree}, {oursAtTenN.tree, floorAtTenN.tree});
    return 0;
}
