// The voucher upload: listing 20 000 payment lines of two departments (with
// their tax lines) beside the same selection stepped through the SQLite C API
// in the same run, medians of several runs; then 5 000 lines sent to the
// voucher interface simulator on loopback, in lines per second.
#include "VoucherInterfaceServer.h"
#include "platform/Connection.h"
#include "platform/SqlTranslator.h"
#include "session/DbConnection.h"
#include "upload/UploadDialogue.h"
#include "upload/UploadDocument.h"
#include "upload/UploadSettings.h"
#include "upload/VoucherLink.h"

#include "BareStatement.h"
#include "BenchDatabase.h"
#include "Spread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>


namespace {

constexpr int kClaimsPerDepartment = 5000; // two lines each: 20 000 payment lines over two departments
constexpr int kUploadedLines = 5000;
constexpr int kRuns = 5;
const QStringList kDepartments = {QStringLiteral("D1"), QStringLiteral("D2")};

using BenchDatabase::bindText;
using BenchDatabase::exec;
using BenchDatabase::prepare;

// Paid claims of two mapped departments, every fourth line with tax and every claim with an attachment;
// written straight through the engine: the fill is not what is measured.
void createDatabase(const QString &path)
{
    sqlite3 *db = BenchDatabase::createWithSchema(path);
    exec(db, QStringLiteral(
                 "INSERT INTO [SystemSetup] ([Code], [Value]) VALUES ('第三方财务软件', '博科'), "
                 "('财务凭证起始年月', '202401'), ('报销单报批起始年月', '202401');"
                 "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('660201', '办公费'), ('660202', '差旅费'), "
                 "('22210101', '进项税额');"));
    for (const QString &department : kDepartments) {
        exec(db, QStringLiteral("INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [对应部门代号], "
                                "[itemid], [dealerid]) VALUES ('博科', '%1', 'K%1', '1001', 'C1');")
                     .arg(department));
        for (const QString &account : {QStringLiteral("660201"), QStringLiteral("660202"), QStringLiteral("22210101")})
            exec(db, QStringLiteral("INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [科目代号], "
                                    "[第三方科目代号], [第三方科目名称]) VALUES ('博科', '%1', '%2', 'P%2', '科目%2');")
                         .arg(department, account));
    }
    exec(db, QStringLiteral("BEGIN"));
    sqlite3_stmt *claim = prepare(db, "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报批日期], "
                                      "[审批通过], [财务支付确认日期], [付款方式], [用友对应科目]) VALUES (?, ?, '日常报销', ?, "
                                      "'2024-03-01 00:00:00', 1, '2024-03-05 00:00:00', '现金', '1001 库存现金')");
    sqlite3_stmt *line = prepare(db, "INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) "
                                     "VALUES (?, ?, ?, ?, ?, ?, '22210101')");
    sqlite3_stmt *attachment = prepare(db, "INSERT INTO [报销附件] ([报销单明细ID]) VALUES (?)");
    int lineId = 0;
    for (int i = 1; i <= kClaimsPerDepartment * int(kDepartments.size()); ++i) {
        sqlite3_bind_int(claim, 1, i);
        bindText(claim, 2, QStringLiteral("BX%1").arg(i, 6, 10, QLatin1Char('0')));
        bindText(claim, 3, kDepartments[i % kDepartments.size()]);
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
    exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The payment lines' statement.
QString paymentStatement(const QString &logPath)
{
    return BenchDatabase::lastStatementOf(logPath, [] {
        VoucherExtraction::paymentLines(DBConnection(), {QStringLiteral("D1"), QStringLiteral("物业一部")},
                                        {QStringLiteral("博科"), QDate(2024, 1, 1), QDate(2024, 1, 1), false});
    });
}

// The floor: the program's statement for both departments through the engine alone, values bound
// as UTF-8 texts, every column of every row read by its own type. It leaves out turning the rows
// into upload lines (the accounts mapped, the tax lines split off).
qint64 bareQuery(const QString &path, const QString &tsql, int *rowCount)
{
    sqlite3 *db = BenchDatabase::openBare(path);
    const QByteArray sql = Sql::toSqlite(tsql).toUtf8();
    QElapsedTimer timer;
    timer.start();
    *rowCount = 0;
    qint64 sum = 0;
    {
        Statement statement(db, sql.constData());
        for (const char *department : {"D1", "D2"}) {
            statement.bindAll("博科", "博科", "博科", "2024-01-01 00:00:00", "2024-01-01 00:00:00", department);
            *rowCount += Bare::readAll(statement.handle(), &sum);
        }
    }
    const qint64 ms = timer.elapsed();
    sqlite3_close(db);
    if (sum == 0)
        qFatal("bare query read nothing");
    return ms;
}

// The same statement through the program's connection, every column of every row read, nothing built.
qint64 connectionQuery(const QString &tsql)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &department : kDepartments) {
        Recordset rs = DBConnection().query(tsql, {QStringLiteral("博科"), QStringLiteral("博科"), QStringLiteral("博科"),
                                                   QDate(2024, 1, 1), QDate(2024, 1, 1), department});
        while (rs.next()) {
            for (int c = 0; c < rs.columnCount(); ++c)
                rs.value(c);
        }
    }
    return timer.elapsed();
}

// Each extraction of both departments on its own.
QString extractionTimes()
{
    const VoucherExtraction::Criteria criteria{QStringLiteral("博科"), QDate(2024, 1, 1), QDate(2024, 1, 1), false};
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
            extract(DBConnection(), {department, department}, criteria);
        parts << QStringLiteral("%1 %2 ms").arg(QLatin1String(name)).arg(timer.elapsed());
    }
    return parts.join(QStringLiteral(", "));
}

// The listing, the bare query and the connection alone in turn, kRuns times; medians compared.
void timeListing(const QTemporaryDir &dir, QTextStream &out, QList<UploadLine> *listed)
{
    const QString path = dir.filePath(QStringLiteral("upload.sqlite"));
    createDatabase(path);
    OpenConnection({}, {}, path, {});
    const QString tsql = paymentStatement(dir.filePath(QStringLiteral("sql.log")));
    QList<qint64> listTimes, bareTimes, connectionTimes;
    int bareRows = 0;
    for (int run = 1; run <= kRuns; ++run) {
        UploadDocument document(DBConnection());
        if (!document.activate().isDone())
            qFatal("no start months");
        QElapsedTimer timer;
        timer.start();
        if (!document.list({{"D1", "物业一部"}, {"D2", "物业二部"}}, false).isDone())
            qFatal("listing failed");
        listTimes << timer.elapsed();
        bareTimes << bareQuery(path, tsql, &bareRows);
        connectionTimes << connectionQuery(tsql);
        *listed = document.lines();
    }
    const qint64 listMs = spreadOf(listTimes).median;
    const qint64 bareMs = spreadOf(bareTimes).median;
    out << "listing " << listed->size() << " upload lines from " << bareRows << " claim lines, median of " << kRuns
        << " runs: " << listMs << " ms; bare query (SQLite C API): " << bareMs << " ms; ratio "
        << QString::number(double(listMs) / qMax<qint64>(1, bareMs), 'f', 2) << "; the statement read through the "
        << "program's connection alone: " << spreadOf(connectionTimes).median << " ms\n  by extraction: " << extractionTimes()
        << "\n";
    CloseDBConnection();
}

void timeUpload(const QList<UploadLine> &listed, QTextStream &out)
{
    VoucherInterfaceServer server;
    if (!server.listen(0))
        qFatal("cannot listen");
    UploadSettings::setInterfacePort(server.port());
    VoucherLink link;
    UploadDialogue dialogue(link, UploadDialogue::Dialect::Current);
    QEventLoop loop;
    QObject::connect(&link, &VoucherLink::verdictText, &loop, &QEventLoop::quit);
    link.connectTo(QStringLiteral("本地"));
    loop.exec();
    const QList<UploadLine> lines = listed.mid(0, kUploadedLines);
    QObject::connect(&dialogue, &UploadDialogue::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    dialogue.start(lines, totalsOf(lines));
    loop.exec();
    const qint64 ms = timer.elapsed();
    out << "upload of " << lines.size() << " lines to the simulator on loopback: " << ms << " ms, "
        << qint64(lines.size()) * 1000 / qMax<qint64>(1, ms) << " lines a second; the simulator took "
        << server.words().count(QStringLiteral("DATA")) << " DATA messages\n";
    link.close();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QTextStream out(stdout);
    QList<UploadLine> listed;
    timeListing(dir, out, &listed);
    timeUpload(listed, out);
    return 0;
}
