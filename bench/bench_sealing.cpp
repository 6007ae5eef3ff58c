// Sealing and unsealing a month of a department with many sealings of its sub-departments
// below it, at N and 10 N rows: the window's document lists the department, seals it and
// unseals it again. The floor is the SQLite C API sending the same statements on a connection
// kept open, prepared once, values bound and read by their own type; one untimed round warms both.

#include "sealing/core/SealingDocument.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"

#include "db/Connection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kSubDepartments = 100;
const int kRounds = timedRuns(11);
const QDate kSealDate(2030, 1, 31);

void buildFixture(const QString &file, int rows)
{
    sqlite3 *db = BenchDatabase::createWithSchema(file);
    BenchDatabase::exec(db, QStringLiteral(
        "BEGIN;"
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('P', '总部');"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < %1) "
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) SELECT printf('S%03d', [i]), printf('分部%d', [i]) FROM [n];"
        "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号]) "
        "SELECT [职能部门编号], 'P' FROM [职能部门new] WHERE [职能部门编号] <> 'P';"
        "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张三');"
        "WITH RECURSIVE [n]([i]) AS (SELECT 0 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < %2 - 1) "
        "INSERT INTO [封帐] ([职能部门代号], [封帐年月], [封帐日期], [封帐人]) "
        "SELECT printf('S%03d', [i] % %1 + 1), strftime('%Y%m', date('2000-01-31', printf('+%d days', [i] / %1))), "
        "datetime('2000-01-31', printf('+%d days', [i] / %1)), '1001' FROM [n];"
        "INSERT INTO [封帐] ([职能部门代号], [封帐年月], [封帐日期], [封帐人]) VALUES ('P', '202912', '2029-12-31 00:00:00', '1001');"
        "COMMIT;").arg(kSubDepartments).arg(rows));
    sqlite3_close(db);
}

const SealingDocument::Department kDepartment{QStringLiteral("P"), QStringLiteral("P 总部"), QStringLiteral("总部")};

// List, seal, unseal: what a user does to take a month in and out again.
double ourCycle(int rows)
{
    SealingDocument document(DBConnection());
    QElapsedTimer timer;
    timer.start();
    if (!document.list(kDepartment).isDone())
        qFatal("list failed");
    if (!document.seal(kDepartment, kSealDate, QStringLiteral("1001"), QStringLiteral("张三")).isDone())
        qFatal("seal failed");
    const std::optional<Sealings::Listed> sealing = document.sealingToRemove();
    if (!sealing || !document.unseal(*sealing).isDone())
        qFatal("unseal failed");
    const double ms = timer.nsecsElapsed() / 1e6;
    if (document.rows().size() != rows + 1)
        qFatal("listed %lld rows", qlonglong(document.rows().size()));
    return ms;
}

// Texts kept once each: names, people and codes repeat down the list, as the window shares them.
class Texts
{
public:
    const std::string *of(std::string_view text)
    {
        auto known = m_known.find(text);
        if (known == m_known.end())
            known = m_known.emplace(text).first;
        return &*known;
    }

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> m_known;
};

struct Listed
{
    qint64 id;
    const std::string *name;
    long long stamp; // yyyymmddhhmmss: the window keeps the day and the time of day
    const std::string *sealer;
    const std::string *code;
    const std::string *month;
};

// The stored form "yyyy-MM-dd hh:mm:ss" as one number.
long long stampAt(const Statement &statement, int column)
{
    const std::string_view text = statement.text(column);
    long long stamp = 0;
    for (std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        stamp = stamp * 10 + (text[at] - '0');
    return stamp;
}

constexpr const char *kBareList =
    "SELECT [封帐].[ID], [职能部门new].[职能部门名称], [封帐].[封帐日期], IFNULL([员工档案].[姓名], [封帐].[封帐人]), "
    "[封帐].[职能部门代号], [封帐].[封帐年月] FROM [封帐] INNER JOIN [职能部门new] ON [封帐].[职能部门代号] = [职能部门new].[职能部门编号] "
    "LEFT JOIN [员工档案] ON [封帐].[封帐人] = [员工档案].[工号] "
    "WHERE [封帐].[职能部门代号] IN (SELECT ?1 UNION ALL SELECT [职能部门编号] FROM [上级部门new] WHERE [上级部门编号] = ?1) "
    "ORDER BY [封帐].[职能部门代号] DESC, [封帐].[封帐日期] DESC, [封帐].[ID] DESC";

bool newerFirst(const Listed &a, const Listed &b)
{
    return a.stamp > b.stamp || (a.stamp == b.stamp && a.id > b.id);
}

// Each department's run, newest first, merged into one list by date: the merged order found on a
// heap of the runs, then the rows moved into place along its cycles.
std::vector<Listed> mergedByDate(std::vector<Listed> rows)
{
    std::vector<std::pair<std::size_t, std::size_t>> runs; // next, end
    for (std::size_t start = 0, i = 1; i <= rows.size(); ++i) {
        if (i == rows.size() || newerFirst(rows[i], rows[i - 1])) {
            runs.emplace_back(start, i);
            start = i;
        }
    }
    const auto later = [&rows](const auto &a, const auto &b) { return newerFirst(rows[b.first], rows[a.first]); };
    std::make_heap(runs.begin(), runs.end(), later);
    std::vector<std::size_t> order;
    order.reserve(rows.size());
    while (!runs.empty()) {
        std::pop_heap(runs.begin(), runs.end(), later);
        auto &run = runs.back();
        order.push_back(run.first);
        if (++run.first == run.second)
            runs.pop_back();
        else
            std::push_heap(runs.begin(), runs.end(), later);
    }
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        const Listed held = rows[start];
        std::size_t to = start;
        for (std::size_t from = order[to]; from != start; from = order[to]) {
            rows[to] = rows[from];
            order[to] = to;
            to = from;
        }
        rows[to] = held;
        order[to] = to;
    }
    return rows;
}

// The floor's connection and statements, prepared once and kept, as the program keeps its own.
struct Floor
{
    sqlite3 *db;
    Statement list;
    Statement maxDate;
    Statement insert;
    Statement newest;
    Statement remove;
    Statement begin;
    Statement commit;

    explicit Floor(const QString &file)
        : db(BenchDatabase::openBare(file))
        , list(db, kBareList)
        , maxDate(db, "SELECT MAX([封帐日期]) FROM [封帐] WHERE [职能部门代号] = ?")
        , insert(db, "INSERT INTO [封帐] ([职能部门代号], [封帐年月], [封帐日期], [封帐人]) VALUES (?, ?, ?, ?)")
        , newest(db, "SELECT [ID], [封帐年月], [封帐日期] FROM [封帐] "
                     "WHERE [职能部门代号] = ? ORDER BY [封帐日期] DESC, [ID] DESC LIMIT 1")
        , remove(db, "DELETE FROM [封帐] WHERE [ID] = ?")
        , begin(db, "BEGIN IMMEDIATE")
        , commit(db, "COMMIT")
    {}
    ~Floor() { sqlite3_close(db); }

    std::vector<Listed> listed(Texts &texts, const char *department, std::size_t expected = 0)
    {
        std::vector<Listed> rows;
        rows.reserve(expected);
        list.bindAll(department);
        while (list.next())
            rows.push_back({list.integer(0), texts.of(list.text(1)), stampAt(list, 2), texts.of(list.text(3)),
                            texts.of(list.text(4)), texts.of(list.text(5))});
        return mergedByDate(std::move(rows));
    }

    // The same statements, values bound and read by their own type, the listed rows kept as the
    // window keeps them, each date as a number and each repeated text once; nothing checked beyond
    // what the window checks. After the unseal the list is read again, as the window must: another
    // desk may have sealed or unsealed meanwhile.
    double cycle(int rows)
    {
        QElapsedTimer timer;
        timer.start();
        const char *department = "P";
        const char *day = "2030-01-31 00:00:00";
        Texts texts;
        std::vector<Listed> rowsListed = listed(texts, department);
        begin.run();
        maxDate.bindAll(department);
        while (maxDate.next()) {
        }
        insert.run(department, "203001", day, "1001");
        commit.run();
        rowsListed.insert(rowsListed.begin(), {sqlite3_last_insert_rowid(db), texts.of("总部"), 20300131000000,
                                               texts.of("张三"), texts.of(department), texts.of("203001")});
        begin.run();
        for (int pass = 0; pass < 2; ++pass) { // found for the question, then again under the transaction
            newest.bindAll(department);
            while (newest.next()) {
            }
        }
        remove.run(rowsListed.front().id);
        commit.run();
        rowsListed = listed(texts, department, rowsListed.size());
        const double ms = timer.nsecsElapsed() / 1e6;
        if (int(rowsListed.size()) != rows + 1)
            qFatal("bare listed %d rows", int(rowsListed.size()));
        return ms;
    }
};

// The case at `rows` sealings below; returns our median and the floor's.
Medians runAt(const BenchDatabase::Folder &folder, int rows)
{
    buildFixture(folder.fixture(), rows);
    BenchDatabase::connectToCopy(folder.fixture(), folder.copy());
    // Rounds taken in turns on the same file: each commit waits for the disk, whose pace drifts
    // over seconds on a shared machine, and both sides should meet the same drift.
    QList<double> ours;
    QList<double> bare;
    {
        Floor floor(folder.copy());
        for (int i = 0; i <= kRounds; ++i) {
            const double o = ourCycle(rows);
            const double f = floor.cycle(rows);
            if (i == 0)
                continue; // the first round warms both
            ours.push_back(o);
            bare.push_back(f);
        }
    }
    CloseDBConnection();
    const Medians medians{spreadOf(ours).median, spreadOf(bare).median};
    printCase("sealing", rows, medians.ours, medians.floor);
    return medians;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchDatabase::Folder folder;
    std::printf("  list + seal + unseal, median of %d rounds\n", kRounds);
    const Medians atN = runAt(folder, 10000);
    if (isSmokeRun())
        return 0;
    const Medians atTenN = runAt(folder, 100000);
    printGrowths("sealing", atN, atTenN);
    return 0;
}
