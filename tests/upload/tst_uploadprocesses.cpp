#include "UploadFixture.h"
#include "UploadState.h"
#include "VoucherInterfaceServer.h"
#include "db/Connection.h"
#include "db/DbFailureLog.h"
#include "base/Settings.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/LockHolder.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "upload/core/UploadBatch.h"
#include "upload/core/UploadDocument.h"
#include "upload/UploadPanel.h"
#include "upload/core/UploadSettings.h"
#include "upload/frm财务凭证上传New.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

using namespace UploadFixture;
using namespace UploadState;
using Behaviour = VoucherInterfaceServer::Behaviour;
using Point = VoucherInterfaceServer::Point;

namespace {

const QString kConnected = QStringLiteral("凭证接口连接成功!");
const QString kClientArgument = QStringLiteral("--upload-client");
// The refusal to claim the user's own records whose upload awaits, or lost, its verdict.
const QString ownUnknown = QStringLiteral("您此前上传以下凭证时还没有收到接口程序的保存结果，上传结果未知；"
                                          "那次上传结束后，或那里的程序意外退出%1分钟后，请重新列出凭证，"
                                          "并先在第三方财务软件中核对这些凭证是否已保存：")
                               .arg(UploadRecords::kClaimLifeMinutes);
const QStringList kWhole = {"状态", "DATA", "DATA", "DATA", "CHKJD"};

// Lets every claim look unrenewed for longer than a claim lives: the clock moved on.
QString claimsAgedPastTheirLife()
{
    return QStringLiteral("UPDATE [凭证上传认领] SET [认领时间] = datetime('now', 'localtime', '-%1 minutes');")
        .arg(UploadRecords::kClaimLifeMinutes + 1);
}

// The default bounds only a stuck program: a starved machine may take long to get there.
bool waitFor(const std::function<bool()> &condition, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The other client: the upload window of its own process, driven as a user drives it on D1, every
// question answered Yes. Prints "claimed" once the upload started, then on its end the panel's
// result and every box it showed, one per line.
int runClient(const QStringList &arguments) // db file, port, user, renewal ms
{
    QTemporaryDir folder;
    Settings::useFolder(folder.filePath(QStringLiteral("settings")));
    DbFailureLog::useFile(folder.filePath(QStringLiteral("database-errors.log")));
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("Engine"), QStringLiteral("sqlite"));
    Connection::setBusyTimeout(std::chrono::milliseconds(300));
    if (!OpenConnection({}, {}, arguments.value(2), {}).isDone())
        return 3;
    LoginRecord = LoginRecordFields::fromFields({arguments.value(4), "李强", "0101", "财务部", "P002", "会计"});
    UploadSettings::setInterfacePort(arguments.value(3).toUShort());
    UploadBatch::setRenewalIntervalMs(arguments.value(5).toInt());
    TestResponder responder;
    QTextStream out(stdout);

    frm财务凭证上传New window;
    window.show();
    window.activate();
    for (QTreeWidgetItemIterator it(window.findChild<QTreeWidget *>("TreeView1")); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("$D1"))
            (*it)->setCheckState(0, Qt::Checked);
    }
    window.findChild<QPushButton *>("Command1")->click();
    window.findChild<QPushButton *>("Command3")->click();
    window.findChild<QPushButton *>("Command6")->click();
    if (!waitFor([&] { return window.findChild<QLineEdit *>("Text1(2)")->text() == kConnected; }))
        return 4;
    bool over = false;
    QObject::connect(&window.uploadPanel()->dialogue(), &UploadDialogue::finished, &window,
                     [&] { QTimer::singleShot(0, [&] { over = true; }); });
    window.findChild<QPushButton *>("Command5")->click();
    out << "claimed" << Qt::endl;
    waitFor([&] { return over; }, 600000);
    out << window.findChild<QLineEdit *>("Text2(1)")->text() << Qt::endl;
    for (const QString &text : responder.texts())
        out << QString(text).replace(u'\n', u' ') << Qt::endl;
    return 0;
}

} // namespace

// Two client processes on one database and one voucher interface program: what one upload holds
// survives the other process, its death, and a busy database, so no record reaches the package twice.
class tst_UploadProcesses : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void heldWhenTheClientDiesAwaitingTheVerdict_data();
    void heldWhenTheClientDiesAwaitingTheVerdict();
    void secondClientOfTheSameUser_data();
    void secondClientOfTheSameUser();
    void liveUploadKeepsItsClaims();

private:
    // Starts the other client as `user`; returns once it claimed and started.
    std::unique_ptr<QProcess> startClient(const QString &user, int renewalMs = 60000);
    // A desk of this process listing D1 as `user`.
    std::unique_ptr<UploadDocument> listAs(const QString &user);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<VoucherInterfaceServer> m_server;
};

void tst_UploadProcesses::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(base() + QStringLiteral("INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张敏'), ('1002', '李强');"));
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    m_server = std::make_unique<VoucherInterfaceServer>();
    QVERIFY(m_server->listen(0));
}

void tst_UploadProcesses::cleanup()
{
    m_server.reset();
    m_responder.reset();
    m_db.reset();
}

std::unique_ptr<QProcess> tst_UploadProcesses::startClient(const QString &user, int renewalMs)
{
    auto client = std::make_unique<QProcess>();
    client->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client->start(QCoreApplication::applicationFilePath(),
                  {kClientArgument, m_db->file(), QString::number(m_server->port()), user, QString::number(renewalMs)});
    if (!waitFor([&] { return client->canReadLine() || client->state() == QProcess::NotRunning; }, 30000)
        || client->readLine().trimmed() != "claimed")
        qWarning("the other client did not start its upload (exit code %d)", client->exitCode());
    return client;
}

std::unique_ptr<UploadDocument> tst_UploadProcesses::listAs(const QString &user)
{
    LoginRecord = LoginRecordFields::fromFields({user, user == QStringLiteral("1001") ? "张敏" : "李强", "0101", "财务部",
                                                 "P002", "会计"});
    auto desk = std::make_unique<UploadDocument>(DBConnection());
    if (!desk->activate().isDone() || !desk->list({{"D1", "物业一部"}}, false, user).isDone())
        qWarning("the desk could not list D1");
    return desk;
}

void tst_UploadProcesses::heldWhenTheClientDiesAwaitingTheVerdict_data()
{
    QTest::addColumn<QString>("end"); // how the other client's upload ends once its totals went out
    QTest::newRow("killed (SIGKILL)") << "kill";
    QTest::newRow("terminated (SIGTERM, as at log-out)") << "terminate";
    QTest::newRow("the database locked when the verdict comes") << "lock";
}

void tst_UploadProcesses::heldWhenTheClientDiesAwaitingTheVerdict()
{
    QFETCH(QString, end);
    m_db->exec(threeLines());
    Behaviour behaviour;
    if (end != QStringLiteral("lock"))
        behaviour.silentAt = Point::verdict();
    m_server->setBehaviour(behaviour);
    // What the claims were as the totals reached the package, and a lock taken before the verdict leaves.
    QStringList claimsAtTotals;
    std::unique_ptr<LockHolder> lock;
    connect(m_server.get(), &VoucherInterfaceServer::messageReceived, this, [&] {
        if (m_server->received().last().word != QStringLiteral("CHKJD"))
            return;
        claimsAtTotals = claims();
        if (end == QStringLiteral("lock"))
            lock = std::make_unique<LockHolder>(m_db->file(), LockHolder::Lock::Write);
    });

    std::unique_ptr<QProcess> client = startClient("1002");
    QVERIFY(waitFor([&] { return m_server->words().contains(QStringLiteral("CHKJD")); }));
    const QStringList held = {"报销单1 1002 1", "收入凭证20 1002 1"};
    QCOMPARE(claimsAtTotals, held);
    if (end == QStringLiteral("kill")) {
        client->kill();
    } else if (end == QStringLiteral("terminate")) {
        client->terminate();
    } else {
        QVERIFY(lock && lock->holds());
        // The verdict leaves through this process's event loop.
        QVERIFY(waitFor([&] { return client->state() == QProcess::NotRunning; }, 30000));
        QVERIFY(QString::fromUtf8(client->readAll()).contains(QStringLiteral("接口程序已保存凭证，但以下凭证未能标记为已上传")));
        lock->commit();
    }
    QVERIFY(waitFor([&] { return client->state() == QProcess::NotRunning; }, 30000));
    QCOMPARE(m_server->words(), kWhole);
    QCOMPARE(stamped(), QStringList{});
    QCOMPARE(claims(), held);

    // Until the dead upload's claims lapse, nobody sends them, its user neither: its user's listing
    // names them as of an upload whose outcome is unknown, and another user is told whose verdict is awaited.
    std::unique_ptr<UploadDocument> sameUser = listAs("1002");
    QCOMPARE(sameUser->lines().size(), 0);
    QVERIFY(sameUser->heldElsewhere().wholeText().startsWith(
        QStringLiteral("您此前上传以下凭证时还没有收到接口程序的保存结果，上传结果未知，本次没有列出：\n付款凭证 BX1\n收入凭证 SZ1\n")));
    std::unique_ptr<UploadDocument> otherUser = listAs("1001");
    QCOMPARE(otherUser->lines().size(), 3);
    QCOMPARE(otherUser->batch().claim(otherUser->lines(), "1001", false).message().wholeText(),
             QStringLiteral("以下凭证正由用户 1002 李强 上传，正在等待接口程序回复保存结果：\n付款凭证 BX1\n收入凭证 SZ1\n"
                            "本次没有发送任何凭证，请重新列出凭证后再上传！"));
    QVERIFY(sameUser->batch().claim(otherUser->lines(), "1002", false).message().wholeText().startsWith(
        (ownUnknown + QStringLiteral("\n付款凭证 BX1\n收入凭证 SZ1\n"))));

    // Once lapsed, its user is asked before sending them again; another user is not shown them.
    m_db->exec(claimsAgedPastTheirLife());
    sameUser = listAs("1002");
    QCOMPARE(sameUser->lines().size(), 3);
    const Outcome question = sameUser->batch().claim(sameUser->lines(), "1002", false);
    QVERIFY(UploadBatch::isResendQuestion(question));
    QVERIFY(question.message().wholeText().contains(QStringLiteral("付款凭证 BX1\n收入凭证 SZ1")));
    otherUser = listAs("1001");
    QCOMPARE(otherUser->lines().size(), 0);
    QVERIFY(otherUser->heldElsewhere().wholeText().startsWith(QStringLiteral("用户 1002 李强 上传以下凭证时没有收到接口程序的保存结果")));
    QCOMPARE(claims(), held);
    QCOMPARE(m_server->words(), kWhole);
}

void tst_UploadProcesses::secondClientOfTheSameUser_data()
{
    QTest::addColumn<bool>("sameRecords");
    QTest::newRow("the same records") << true;
    QTest::newRow("other records") << false;
}

void tst_UploadProcesses::secondClientOfTheSameUser()
{
    QFETCH(bool, sameRecords);
    m_db->exec(claim(1, "BX1") + claimLine(1, "660201", "纸", "100"));
    Behaviour silent;
    silent.silentAt = Point::verdict();
    m_server->setBehaviour(silent);
    // The second client listed before the first started.
    std::unique_ptr<UploadDocument> before = listAs("1002");
    QCOMPARE(before->lines().size(), 1);
    std::unique_ptr<QProcess> client = startClient("1002");
    QVERIFY(waitFor([&] { return m_server->words().contains(QStringLiteral("CHKJD")); }));
    const QStringList sent = {"状态", "DATA", "CHKJD"};
    QCOMPARE(m_server->words(), sent);

    // The same user at a second client, while the first awaits the verdict.
    m_db->exec(voucher(20, "SZ1", 0) + voucherLine(20, "6001", "0", "113"));
    std::unique_ptr<UploadDocument> second = listAs("1002");
    QCOMPARE(second->lines().size(), 1);
    QVERIFY(second->heldElsewhere().wholeText().startsWith(
        QStringLiteral("您此前上传以下凭证时还没有收到接口程序的保存结果，上传结果未知，本次没有列出：\n付款凭证 BX1\n")));
    if (sameRecords) {
        QCOMPARE(second->batch().claim(before->lines(), "1002", false).message().wholeText(),
                 ownUnknown + QStringLiteral("\n付款凭证 BX1\n本次没有发送任何凭证，请重新列出凭证后再上传！"));
        QCOMPARE(claims(), QStringList{"报销单1 1002 1"});
    } else {
        QVERIFY(second->batch().claim(second->lines(), "1002", false).isDone());
        QCOMPARE(claims(), (QStringList{"报销单1 1002 1", "收入凭证20 1002 0"}));
        second->batch().release();
    }
    // The first client's claim stands for everybody else too.
    std::unique_ptr<UploadDocument> other = listAs("1001");
    QVERIFY(!other->batch().claim(other->lines(), "1001", false).isDone());
    QCOMPARE(claims(), QStringList{"报销单1 1002 1"});
    QCOMPARE(m_server->words(), sent);
    client->kill();
    QVERIFY(client->waitForFinished(30000));
}

void tst_UploadProcesses::liveUploadKeepsItsClaims()
{
    // The other client sends its lines slowly.
    m_db->exec(threeLines());
    Behaviour silent;
    silent.silentAt = Point::data(2);
    m_server->setBehaviour(silent);
    std::unique_ptr<QProcess> client = startClient("1002", 100);
    QVERIFY(waitFor([&] { return m_server->words().size() == 3; }));

    // Long past a claim's life by the clock, the running upload has renewed its claims meanwhile;
    // an upload that died holds SZ2 unrenewed.
    m_db->exec(claimsAgedPastTheirLife() + voucher(21, "SZ2", 0) + voucherLine(21, "6001", "0", "50")
               + QStringLiteral("INSERT INTO [凭证上传认领] ([凭证种类], [凭证ID], [认领人], [认领时间], [结果未知], [上传标识]) "
                                "VALUES ('收入凭证', 21, '1001', datetime('now', 'localtime', '-%1 minutes'), 0, 'gone');")
                     .arg(UploadRecords::kClaimLifeMinutes + 1));
    QVERIFY(waitFor([&] {
        Recordset rs = DBConnection().query(QStringLiteral(
            "SELECT COUNT(*) FROM [凭证上传认领] WHERE [认领时间] > DATEADD(MINUTE, -1, GETDATE())"));
        return rs.next() && rs.value(0).toInt() == 2;
    }));
    std::unique_ptr<UploadDocument> other = listAs("1001");
    QCOMPARE(other->lines().size(), 4);
    QCOMPARE(other->batch().claim(other->lines(), "1001", false).message().wholeText(),
             QStringLiteral("以下凭证正由用户 1002 李强 上传：\n付款凭证 BX1\n收入凭证 SZ1\n"
                            "本次没有发送任何凭证，请重新列出凭证后再上传！\n（上传中途程序意外退出的，其凭证%1分钟后可重新上传。）")
                 .arg(UploadRecords::kClaimLifeMinutes));
    // The dead upload's claim goes: SZ2 alone can be sent.
    QList<UploadLine> lines = other->lines();
    lines.removeIf([](const UploadLine &line) { return line.voucher->voucherNumber != QStringLiteral("SZ2"); });
    QVERIFY(other->batch().claim(lines, "1001", false).isDone());
    QCOMPARE(claims(), (QStringList{"报销单1 1002 0", "收入凭证20 1002 0", "收入凭证21 1001 0"}));
    client->kill();
    QVERIFY(client->waitForFinished(30000));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (app.arguments().value(1) == kClientArgument)
        return runClient(app.arguments());
    tst_UploadProcesses test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uploadprocesses.moc"
