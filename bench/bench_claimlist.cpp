// Listing a department's 20 000 approved, unpaid cash claims (three lines each)
// into the cash page's grid, beside the same query read with a bare QSqlQuery loop.
#include "payment/ClaimLists.h"
#include "payment/ClaimPageGrid.h"
#include "platform/Connection.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/SqlTranslator.h"
#include "session/DbConnection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

namespace {

constexpr int kClaims = 20000;

void createDatabase(const QString &path)
{
    QFile schema(QStringLiteral(FINORA_SOURCE_DIR "/schema/sqlite.sql"));
    schema.open(QIODevice::ReadOnly);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('D1', '物业一部');", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
}

void fillClaims()
{
    Connection &c = DBConnection();
    Transaction t(c);
    for (int i = 1; i <= kClaims; ++i) {
        c.execute(QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [审批日期], "
                                 "[审批通过], [付款方式], [报销人], [凭证编号], [出纳退回]) VALUES (?, ?, '日常报销', 'D1', ?, ?, 1, "
                                 "'现金', '张敏', ?, 0)"),
                  {i, QStringLiteral("BX%1").arg(i), QDate(2024, 1, 1).addDays(i % 300), QDate(2024, 11, 1),
                   QStringLiteral("o2024110%1").arg(i, 5, 10, QLatin1Char('0'))});
        for (int line = 0; line < 3; ++line)
            c.execute(QStringLiteral("INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额]) VALUES (?, 'K', ?, ?, ?)"),
                      {i, QStringLiteral("摘要%1-%2").arg(i).arg(line), QStringLiteral("%1.25").arg(line + i % 97), QStringLiteral("0.5")});
    }
    t.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.sqlite"));
    createDatabase(path);
    OpenConnection({}, {}, path, {});
    fillClaims();

    FlexGrid grid;
    grid.setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFormatString(&grid, ClaimPageGrid::formatString(PaymentPage::Cash));
    const ClaimLists::Request request{PaymentPage::Cash, false, QStringLiteral("D1"), QDate(2025, 1, 1)};
    QElapsedTimer timer;
    timer.start();
    ClaimPageGrid::show(&grid, PaymentPage::Cash, ClaimLists::read(DBConnection(), request), grid.font());
    const qint64 listMs = timer.elapsed();

    // The same statement as the list sends, read bare.
    QFile log(dir.filePath(QStringLiteral("sql.log")));
    qputenv("CORVANTA_SQL_LOG", log.fileName().toUtf8());
    FlexGrid probe;
    setFormatString(&probe, ClaimPageGrid::formatString(PaymentPage::Cash));
    ClaimPageGrid::show(&probe, PaymentPage::Cash, ClaimLists::read(DBConnection(), request), probe.font());
    qunsetenv("CORVANTA_SQL_LOG");
    log.open(QIODevice::ReadOnly);
    const QString tsql = QString::fromUtf8(log.readAll()).trimmed().split(u'\n').last();
    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(path);
    bare.open();
    timer.restart();
    {
        QSqlQuery q(bare);
        q.setForwardOnly(true);
        q.prepare(Sql::toSqlite(tsql).replace(QLatin1String("T_"), QString()));
        q.addBindValue(QStringLiteral("分摊自动生成"));
        q.addBindValue(QStringLiteral("现金"));
        q.addBindValue(QStringLiteral("2025-01-01 00:00:00"));
        q.addBindValue(QStringLiteral("D1"));
        q.exec();
        QStringList cells;
        while (q.next()) {
            for (int c = 0; c < 17; ++c)
                cells << q.value(c).toString();
        }
    }
    const qint64 bareMs = timer.elapsed();
    QTextStream(stdout) << "cash list of " << grid.rows() - 1 << " claims: " << listMs << " ms; bare query loop: " << bareMs
                        << " ms; ratio " << double(listMs) / qMax<qint64>(1, bareMs) << "\n";
    bare.close();
    CloseDBConnection();
    return 0;
}
