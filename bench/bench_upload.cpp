// The voucher upload: listing the payment, cost-sharing, income and transfer lines of two
// departments (with their tax lines) from N = 20 000 and 10 N claim lines, in the shape of years of
// data: the few cost-sharing claims among many, one income voucher of five lines to five claims, all
// but a few pending audit; then the same N pending behind as many and ten times as many claims and
// vouchers of the years before, uploaded; beside the same statements stepped through the SQLite C
// API on a connection as warm as the program's, medians of several runs; then 5 000 lines listed at
// N, and 50 000 at 10 N, sent to the voucher interface simulator on loopback, in lines per second,
// each with the statements its upload sent; and the memory a second listing of 10 N adds beside the
// first's.
#include "VoucherInterfaceServer.h"
#include "db/Connection.h"
#include "db/SqlTranslator.h"
#include "db/SqliteFunctions.h"
#include "session/core/DbConnection.h"
#include "upload/core/UploadDialogue.h"
#include "upload/core/UploadBatch.h"
#include "upload/core/UploadDocument.h"
#include "upload/core/UploadRecords.h"
#include "upload/core/UploadSettings.h"
#include "upload/core/VoucherLink.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "CaseLine.h"
#include "support/PeakMemory.h"
#include "SmokeRun.h"
#include "Spread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <vector>

#include <sqlite3.h>


namespace {

constexpr int kClaimsPerDepartment = 5000; // two lines each: N = 20 000 payment lines over two departments
constexpr int kClaimsPerShare = 1000; // every 1000th claim is shared out over both departments
constexpr int kClaimsPerVoucher = 5; // an income voucher of kVoucherLines lines to five claims
constexpr int kVoucherLines = 5;
constexpr int kVouchersPerListed = 500; // of these, one approved income voucher and one transfer voucher
constexpr int kUploadedLines = 5000;
constexpr int kTransfersPerHistory = 10; // of the uploaded vouchers, one in ten a transfer voucher
constexpr int kRuns = 5;
const QStringList kDepartments = {QStringLiteral("D1"), QStringLiteral("D2")};

using BenchDatabase::bindText;
using BenchDatabase::exec;
using BenchDatabase::prepare;

// The claims and vouchers in a file: the pending ones of each department, and the uploaded ones of
// the years before them.
struct FileShape
{
    int pendingPerDepartment = kClaimsPerDepartment;
    int historyPerDepartment = 0;

    int claims() const { return (pendingPerDepartment + historyPerDepartment) * int(kDepartments.size()); }
    int historyClaims() const { return historyPerDepartment * int(kDepartments.size()); }
    QString fileName() const
    {
        return QStringLiteral("upload-%1-%2.sqlite").arg(pendingPerDepartment).arg(historyPerDepartment);
    }
};

// The upload has run since the first month of the history.
const QDate kStart(2016, 1, 1);

// The day the `i`-th of `count` records of the history was made: in order, over the years from kStart
// to the month before the pending ones.
QString historyDay(int i, int count, int daysLater = 0)
{
    return kStart.addDays(3 + qint64(i) * 2900 / count + daysLater).toString(u"yyyy-MM-dd 00:00:00");
}

// Every kClaimsPerShare-th claim becomes a shared one, split over both departments: a share each,
// naming the claim generated for the department, with one line. The generated claims of the history
// were uploaded, the pending ones are unpaid and not yet; a shared claim itself never is uploaded.
void addShares(sqlite3 *db, int claims)
{
    for (int i = kClaimsPerShare; i <= claims; i += kClaimsPerShare) {
        exec(db, QStringLiteral("INSERT INTO [分摊单表] ([分摊单编号], [报销单ID]) VALUES ('FT%1', %1);").arg(i));
        for (int d = 0; d < kDepartments.size(); ++d) {
            const int id = claims + i + d;
            exec(db, QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报批日期], "
                                    "[上传日期]) SELECT %1, 'BX%2-%3', '分摊自动生成', '%4', [报批日期], [上传日期] "
                                    "FROM [报销单表] WHERE [报销单ID] = %2;"
                                    "INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) "
                                    "VALUES (%1, '660201', '分摊', 50, 3, '22210101');"
                                    "INSERT INTO [分摊单明细表] ([分摊单编号], [部门编号], [分摊比例], [报销单编号]) "
                                    "VALUES ('FT%2', '%4', 50, 'BX%2-%3');")
                         .arg(id)
                         .arg(i)
                         .arg(d + 1)
                         .arg(kDepartments[d]));
        }
        exec(db, QStringLiteral("UPDATE [报销单表] SET [报销单类型] = '分摊', [上传日期] = NULL WHERE [报销单ID] = %1;").arg(i));
    }
}

// Income vouchers of both departments: those of the history approved (one in kTransfersPerHistory a
// transfer voucher) and uploaded, in number order; then the pending ones, awaiting audit but for one
// approved and one transfer voucher in kVouchersPerListed; each with its lines.
void addVouchers(sqlite3 *db, int historyVouchers, int vouchers)
{
    sqlite3_stmt *voucher = prepare(db, "INSERT INTO [收入凭证] ([ID], [凭证编号], [转帐], [收款部门编号], [凭证日期], "
                                        "[交审日期], [审批日期], [审批同意], [收款方式], [用友对应科目], [上传日期]) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '现金', '1001 库存现金', ?)");
    sqlite3_stmt *line = prepare(db, "INSERT INTO [收入凭证明细] ([凭证ID], [科目代号], [摘要], [借方金额], [贷方金额]) "
                                     "VALUES (?, '6001', ?, 0, ?)");
    for (int i = 1; i <= historyVouchers + vouchers; ++i) {
        const int pending = i - historyVouchers; // from 1 for the first pending voucher
        const bool history = pending <= 0;
        const bool approved = history || pending % kVouchersPerListed == 0;
        const bool transfer = history ? i % kTransfersPerHistory == 0
                                      : pending % kVouchersPerListed == kVouchersPerListed / 2;
        sqlite3_bind_int(voucher, 1, i);
        bindText(voucher, 2, QStringLiteral("SZ%1").arg(i, 6, 10, QLatin1Char('0')));
        sqlite3_bind_int(voucher, 3, transfer ? 1 : 0);
        bindText(voucher, 4, kDepartments[i % kDepartments.size()]);
        bindText(voucher, 5, history ? historyDay(i, historyVouchers) : QStringLiteral("2024-03-10 00:00:00"));
        bindText(voucher, 6, history ? historyDay(i, historyVouchers, 1) : QStringLiteral("2024-03-11 10:00:00"));
        if (approved) {
            bindText(voucher, 7, history ? historyDay(i, historyVouchers, 2) : QStringLiteral("2024-03-12 09:30:00"));
            sqlite3_bind_int(voucher, 8, 1);
        } else {
            sqlite3_bind_null(voucher, 7);
            sqlite3_bind_null(voucher, 8);
        }
        if (history)
            bindText(voucher, 9, historyDay(i, historyVouchers, 20));
        else
            sqlite3_bind_null(voucher, 9);
        sqlite3_step(voucher);
        sqlite3_reset(voucher);
        for (int l = 0; l < kVoucherLines; ++l) {
            sqlite3_bind_int(line, 1, i);
            bindText(line, 2, QStringLiteral("收费%1-%2").arg(i).arg(l));
            bindText(line, 3, QStringLiteral("%1.50").arg(10 + l));
            sqlite3_step(line);
            sqlite3_reset(line);
        }
    }
    sqlite3_finalize(voucher);
    sqlite3_finalize(line);
}

// Paid claims of two mapped departments, every fourth line with tax and every claim with an attachment,
// those of the history uploaded before the pending ones; written straight through the engine: the fill
// is not what is measured.
void createDatabase(const QString &path, const FileShape &shape)
{
    sqlite3 *db = BenchDatabase::createWithSchema(path);
    exec(db, QStringLiteral(
                 "INSERT INTO [SystemSetup] ([Code], [Value]) VALUES ('第三方财务软件', '博科'), "
                 "('财务凭证起始年月', '201601'), ('报销单报批起始年月', '201601');"
                 "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('660201', '办公费'), ('660202', '差旅费'), "
                 "('22210101', '进项税额'), ('6001', '主营业务收入');"));
    for (const QString &department : kDepartments) {
        exec(db, QStringLiteral("INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [对应部门代号], "
                                "[itemid], [dealerid]) VALUES ('博科', '%1', 'K%1', '1001', 'C1');")
                     .arg(department));
        for (const QString &account : {QStringLiteral("660201"), QStringLiteral("660202"), QStringLiteral("22210101"),
                                       QStringLiteral("6001")})
            exec(db, QStringLiteral("INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [科目代号], "
                                    "[第三方科目代号], [第三方科目名称]) VALUES ('博科', '%1', '%2', 'P%2', '科目%2');")
                         .arg(department, account));
    }
    exec(db, QStringLiteral("BEGIN"));
    sqlite3_stmt *claim = prepare(db, "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报批日期], "
                                      "[审批通过], [财务支付确认日期], [付款方式], [用友对应科目], [上传日期]) VALUES (?, ?, "
                                      "'日常报销', ?, ?, 1, ?, '现金', '1001 库存现金', ?)");
    sqlite3_stmt *line = prepare(db, "INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) "
                                     "VALUES (?, ?, ?, ?, ?, ?, '22210101')");
    sqlite3_stmt *attachment = prepare(db, "INSERT INTO [报销附件] ([报销单明细ID]) VALUES (?)");
    int lineId = 0;
    const int claims = shape.claims();
    const int history = shape.historyClaims();
    for (int i = 1; i <= claims; ++i) {
        sqlite3_bind_int(claim, 1, i);
        bindText(claim, 2, QStringLiteral("BX%1").arg(i, 6, 10, QLatin1Char('0')));
        bindText(claim, 3, kDepartments[i % kDepartments.size()]);
        bindText(claim, 4, i <= history ? historyDay(i, history) : QStringLiteral("2024-03-01 00:00:00"));
        bindText(claim, 5, i <= history ? historyDay(i, history, 4) : QStringLiteral("2024-03-05 00:00:00"));
        if (i <= history)
            bindText(claim, 6, historyDay(i, history, 20));
        else
            sqlite3_bind_null(claim, 6);
        sqlite3_step(claim);
        sqlite3_reset(claim);
        for (int l = 0; l < 2; ++l) {
            sqlite3_bind_int(line, 1, ++lineId);
            sqlite3_bind_int(line, 2, i);
            bindText(line, 3, l == 0 ? QStringLiteral("660201") : QStringLiteral("660202"));
            bindText(line, 4, QStringLiteral("摘要%1-%2").arg(i).arg(l));
            bindText(line, 5, QStringLiteral("%1.25").arg(l + i % 97));
            bindText(line, 6, lineId % 4 == 0 ? QStringLiteral("1.5") : QStringLiteral("0"));
            sqlite3_step(line);
            sqlite3_reset(line);
        }
        sqlite3_bind_int(attachment, 1, lineId);
        sqlite3_step(attachment);
        sqlite3_reset(attachment);
    }
    sqlite3_finalize(claim);
    sqlite3_finalize(line);
    sqlite3_finalize(attachment);
    addShares(db, claims);
    addVouchers(db, history / kClaimsPerVoucher, (claims - history) / kClaimsPerVoucher);
    exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

const VoucherExtraction::Criteria kCriteria{QStringLiteral("博科"), kStart, kStart, false};

const QList<VoucherExtraction::Department> kListed = {{"D1", "物业一部"}, {"D2", "物业二部"}};
// The user the lists are made for.
const QString kUser = QStringLiteral("1002");

// The statements one listing of both departments sends, in T-SQL as the program sends them: the
// package's name; each department's payment, cost-sharing, income and transfer lines; the records
// other desks hold.
enum ListingStatement { Package, Payment, CostSharing, Income, Transfer, HeldElsewhere, StatementCount };

QStringList listingStatements(const QString &logPath)
{
    UploadDocument document(DBConnection());
    if (!document.activate().isDone())
        qFatal("no start months");
    const QStringList sent = BenchDatabase::statementsOf(logPath, [&] { document.list(kListed, false, kUser); });
    const int perDepartment = HeldElsewhere - Payment;
    if (sent.size() != 2 + perDepartment * kListed.size() || sent.mid(1, perDepartment) != sent.mid(1 + perDepartment, perDepartment))
        qFatal("the listing sends other statements than the floor runs");
    return sent.mid(0, 1 + perDepartment) << sent.last();
}

// The floor: the statements the listing sends, through the engine alone, on a connection kept open
// and warm as the program's is, with the program's SQL functions and text collation that the
// translated statements call; values bound as UTF-8 texts, every column of every row read by its own
// type. It leaves out turning the rows into upload lines (the accounts mapped, the tax lines split
// off, the lines numbered and totalled).
struct Floor
{
    sqlite3 *db;
    std::vector<std::unique_ptr<Statement>> statements;

    Floor(const QString &path, const QStringList &tsql) : db(BenchDatabase::openBare(path))
    {
        if (!Sql::registerSqliteFunctions(db))
            qFatal("cannot register the functions");
        for (const QString &statement : tsql)
            statements.push_back(std::make_unique<Statement>(db, Sql::toSqlite(statement).toUtf8().constData()));
    }
    ~Floor()
    {
        statements.clear();
        sqlite3_close(db);
    }

    int read(ListingStatement which, qint64 *sum) { return Bare::readAll(statements[which]->handle(), sum); }

    qint64 run(int *rowCount)
    {
        const char *package = "博科";
        const QByteArray start = kStart.startOfDay().toString(u"yyyy-MM-dd hh:mm:ss").toUtf8();
        const QByteArray dayBefore = kStart.addDays(-1).startOfDay().toString(u"yyyy-MM-dd hh:mm:ss").toUtf8();
        const QByteArray user = kUser.toUtf8();
        QElapsedTimer timer;
        timer.start();
        *rowCount = 0;
        qint64 sum = 0;
        statements[Package]->bindAll("第三方财务软件");
        read(Package, &sum);
        for (const char *department : {"D1", "D2"}) {
            statements[Payment]->bindAll(package, package, package, start.constData(), start.constData(), department);
            *rowCount += read(Payment, &sum);
            statements[CostSharing]->bindAll(package, package, package, department, start.constData(), start.constData());
            *rowCount += read(CostSharing, &sum);
            for (const ListingStatement vouchers : {Income, Transfer}) {
                statements[vouchers]->bindAll(package, package, package, package, department, dayBefore.constData(),
                                              start.constData());
                read(vouchers, &sum);
            }
        }
        statements[HeldElsewhere]->bindAll(std::string_view(user.constData(), size_t(user.size())),
                                           -UploadRecords::kClaimLifeMinutes);
        read(HeldElsewhere, &sum);
        const qint64 ms = timer.elapsed();
        if (sum == 0)
            qFatal("bare query read nothing");
        return ms;
    }
};

// Each extraction of both departments on its own.
QString extractionTimes()
{
    const VoucherExtraction::Criteria &criteria = kCriteria;
    QStringList parts;
    const std::pair<const char *, decltype(&VoucherExtraction::paymentLines)> extractions[] = {
        {"payment", VoucherExtraction::paymentLines},
        {"cost-sharing", VoucherExtraction::costSharingLines},
        {"income", VoucherExtraction::incomeLines},
        {"transfer", VoucherExtraction::transferLines},
    };
    for (const auto &[name, extract] : extractions) {
        QElapsedTimer timer;
        timer.start();
        for (const QString &department : kDepartments)
            extract(DBConnection(), {department, department}, criteria, {});
        parts << QStringLiteral("%1 %2 ms").arg(QLatin1String(name)).arg(timer.elapsed());
    }
    return parts.join(QStringLiteral(", "));
}

// The listing and the floor in turn, `runs` times, each once before the runs; their medians printed as
// the case at N = the claim lines listed. Returns the listing's median and the floor's.
Medians timeListing(const char *name, const QTemporaryDir &dir, const FileShape &shape, int runs, QTextStream &out)
{
    const QString path = dir.filePath(shape.fileName());
    createDatabase(path, shape);
    OpenConnection({}, {}, path, {});
    Floor floor(path, listingStatements(dir.filePath(QStringLiteral("sql.log"))));
    QList<qint64> listTimes, bareTimes;
    int bareRows = 0;
    qsizetype listed = 0;
    for (int run = 0; run <= runs; ++run) {
        UploadDocument document(DBConnection());
        if (!document.activate().isDone())
            qFatal("no start months");
        QElapsedTimer timer;
        timer.start();
        if (!document.list(kListed, false, kUser).isDone())
            qFatal("listing failed");
        const qint64 listMs = timer.elapsed();
        const qint64 bareMs = floor.run(&bareRows);
        if (run == 0)
            continue; // both sides' first read warms their caches
        listTimes << listMs;
        bareTimes << bareMs;
        listed = document.lines().size();
    }
    out << "  " << listed << " upload lines from " << bareRows << " claim lines; by extraction: "
        << extractionTimes() << "\n";
    out.flush();
    const Medians medians{double(spreadOf(listTimes).median), double(spreadOf(bareTimes).median)};
    printCase(name, bareRows, medians.ours, medians.floor);
    CloseDBConnection();
    return medians;
}

// The list made twice in one document, as a second 凭证列表 in the same window: the memory each added at its
// peak since before the first. A second list costs no more than the first when the old one goes before it.
void relistPeaks(const QTemporaryDir &dir, const FileShape &shape)
{
    OpenConnection({}, {}, dir.filePath(shape.fileName()), {});
    {
        UploadDocument document(DBConnection());
        if (!document.activate().isDone())
            qFatal("no start months");
        const long startKb = PeakMemory::start();
        double peaksMb[2] = {};
        for (double &peakMb : peaksMb) {
            if (!document.list(kListed, false, kUser).isDone())
                qFatal("listing failed");
            peakMb = PeakMemory::addedKb(startKb) / 1024.0;
        }
        printPeaks("upload-relist-peak", document.lines().size(), peaksMb[0], peaksMb[1]);
    }
    CloseDBConnection();
}

// The first `count` lines listed from the file sent to the simulator on loopback as the window sends
// them: claimed for the user, sent, held for the verdict before the totals, and stamped once saved.
// What is timed is the lines' way to the simulator and its verdict; beside it, the statements the
// upload sent from the claim to the stamp, at N = its records.
void timeUpload(const QTemporaryDir &dir, const FileShape &shape, int count, QTextStream &out)
{
    OpenConnection({}, {}, dir.filePath(shape.fileName()), {});
    {
        UploadDocument document(DBConnection());
        if (!document.activate().isDone() || !document.list(kListed, false, kUser).isDone())
            qFatal("listing failed");
        const QList<UploadLine> lines = document.lines().mid(0, count);
        const qint64 sentBefore = DBConnection().statementsSent();
        if (!document.batch().claim(lines, kUser, false).isDone())
            qFatal("cannot claim the lines");
        VoucherInterfaceServer server;
        if (!server.listen(0))
            qFatal("cannot listen");
        UploadSettings::setInterfacePort(server.port());
        VoucherLink link;
        UploadDialogue dialogue(link, document.batch(), UploadDialogue::Dialect::Current);
        QEventLoop loop;
        QObject::connect(&link, &VoucherLink::verdictText, &loop, &QEventLoop::quit);
        link.connectTo(QStringLiteral("本地"));
        loop.exec();
        UploadDialogue::Result result = UploadDialogue::Result::Aborted;
        QObject::connect(&dialogue, &UploadDialogue::finished, &loop, [&](UploadDialogue::Result finished) {
            result = finished;
            loop.quit();
        });
        QElapsedTimer timer;
        timer.start();
        dialogue.start(lines, totalsOf(lines));
        loop.exec();
        const qint64 ms = timer.elapsed();
        if (result != UploadDialogue::Result::Saved || !document.markUploaded().isDone())
            qFatal("the upload to the simulator was not saved and stamped");
        printStatements("upload", UploadRecords::records(lines).size(), DBConnection().statementsSent() - sentBefore);
        out << "upload of " << lines.size() << " lines to the simulator on loopback: " << ms << " ms, "
            << qint64(lines.size()) * 1000 / qMax<qint64>(1, ms) << " lines a second; the simulator took "
            << server.words().count(QStringLiteral("DATA")) << " DATA messages\n";
        out.flush();
        link.close();
    }
    CloseDBConnection();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    const FileShape tenN{10 * kClaimsPerDepartment, 0};
    const Medians atN = timeListing("upload-list", dir, {}, timedRuns(kRuns), out);
    if (!isSmokeRun()) {
        const Medians atTenN = timeListing("upload-list", dir, tenN, 3, out);
        printGrowths("upload-list", atN, atTenN);
        // The same pending claims behind as many, then ten times as many, of the years before.
        const Medians withHistory =
            timeListing("upload-list-history", dir, {kClaimsPerDepartment, kClaimsPerDepartment}, kRuns, out);
        const Medians withTenfold =
            timeListing("upload-list-history", dir, {kClaimsPerDepartment, 10 * kClaimsPerDepartment}, kRuns, out);
        printHistoryGrowths("upload-list", withHistory, withTenfold);
    }
    relistPeaks(dir, isSmokeRun() ? FileShape{} : tenN);
    timeUpload(dir, {}, kUploadedLines, out);
    if (!isSmokeRun())
        timeUpload(dir, tenN, 10 * kUploadedLines, out);
    return 0;
}
