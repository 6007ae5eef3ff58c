/*
 * Drives the two upload windows through their own widgets while a simulator in the same process
 * plays the voucher program, then checks three places that must agree: the messages the simulator
 * received, the texts in the panel and boxes, and the stamps and claims in the database. A test
 * fills the database first, sets the simulator's behaviour, lists department D1, opens the panel,
 * connects and starts the upload. Boxes normally go to a responder that records their texts and
 * gives queued answers, so nothing waits for a person. A few tests leave the windows out and work
 * on the link, the settings or two upload documents directly. The tests share the fixture's
 * members and some process-wide settings, which are set up before each test and put back after it.
 */
#include "UploadFixture.h"
#include "UploadState.h"
#include "VoucherInterfaceServer.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "ui/FlexGrid.h"
#include "base/Settings.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "shell/MDIForm1.h"
#include "shell/core/ProgramExit.h"
#include "support/LockHolder.h"
#include "support/ShownBox.h"
#include "support/StatementLog.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "upload/core/UploadBatch.h"
#include "upload/core/UploadDocument.h"
#include "upload/core/UploadSettings.h"
#include "upload/core/VoucherLink.h"
#include "upload/core/VoucherMessages.h"
#include "upload/frm财务凭证上传.h"
#include "upload/frm财务凭证上传New.h"

#include <QCheckBox>
#include <QLabel>
#include <QApplication>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <utility>

using namespace UploadFixture;
using namespace UploadState;
using Behaviour = VoucherInterfaceServer::Behaviour;
using Point = VoucherInterfaceServer::Point;

// Both upload windows driven as the accountant drives them, against the
// voucher interface simulator on loopback.
class tst_UploadWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startMonths_data();
    void startMonths();
    void activatedOnce();
    void tickRules();
    void listCommand();
    void emptyList();
    void uploadRefusals_data();
    void uploadRefusals();
    void dialogue_data();
    void dialogue();
    void stampFailureNamesTheRecords();
    void programNotRunning();
    void connectWhileConnected();
    void closingSaysBye();
    void olderDialogue_data();
    void olderDialogue();
    void olderListing();
    void otherDeskTookTheRecords_data();
    void otherDeskTookTheRecords();
    void leftClaims_data();
    void leftClaims();
    void verdictLost();
    void stampRefusedWhenStampedMeanwhile();
    void amountsAsShown_data();
    void amountsAsShown();
    void charactersGbkCannotCarry_data();
    void charactersGbkCannotCarry();
    void panelStaysInFrontOfOtherWindows();
    void waitLimits_data();
    void waitLimits();
    void linkTakesAReplyAtATime();
    void replyComesAfterBytesLeftUnread();
    void unansweredReplies_data();
    void unansweredReplies();
    void closedWhileVerdictAwaited_data();
    void closedWhileVerdictAwaited();
    void leavingQuestionGoesWhenTheWaitEnds();
    void heldElsewhere_data();
    void heldElsewhere();
    void failedReleaseIsTriedAgain_data();
    void failedReleaseIsTriedAgain();
    void crossedVerdictsOfAConfirmedResend();
    void listingBeyondTheRange_data();
    void listingBeyondTheRange();
    void longListsKeepTheirWordsInSight_data();
    void longListsKeepTheirWordsInSight();

private:
    // The window returned belongs to m_window, so the pointer is valid until m_window is reset;
    // callers must not delete it.
    frm财务凭证上传New *openWindow();
    // Opens either window and lists D1 in it.
    QWidget *listD1In(bool older);
    void tick(const QString &code);
    void listD1();
    void openPanelAndConnect(QWidget *window);
    QString text(const QString &name) const;
    template<typename T> T *child(const QString &name) const;

    // Members are destroyed in reverse order of declaration, so the window would go first and the
    // database last, the same order cleanup() follows. Keep m_window below the objects the window
    // uses while it lives.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<VoucherInterfaceServer> m_server;
    std::unique_ptr<QWidget> m_window;
    bool m_ended = false; // the program was ended
};

namespace {

// The text that "Text1(2)" shows once the link is up; tests wait for it after the first connection
// and after a reconnection.
const QString kConnected = QStringLiteral("凭证接口连接成功!");

// The tree keeps each department code with a leading "$" in the item's user data, so "D1" is found
// as "$D1". The iterator walks all levels, and a code that is not there gives null, which tick()
// checks for.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &code)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == u'$' + code)
            return *it;
    }
    return nullptr;
}

// Codes come back in the tree's own order from the top down, not in the order of ticking, so the
// expected lists are written as D0, D1, D2, D3. mid(1) drops the leading "$" again.
QStringList tickedCodes(QTreeWidget *tree)
{
    QStringList codes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->checkState(0) == Qt::Checked)
            codes << (*it)->data(0, Qt::UserRole).toString().mid(1);
    }
    return codes;
}

// Spells out runs of equal messages in expected dialogues: repeated("DATA", 3) stands for three
// lines sent one after the other.
QStringList repeated(const QString &word, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << word;
    return list;
}

} // namespace

// Searches all levels below m_window and gives null for an unknown name or a wrong type. m_window
// may also be an MDI area or the main window that holds the upload window; the lookup still works
// there because it is recursive.
template<typename T> T *tst_UploadWindows::child(const QString &name) const
{
    return m_window->findChild<T *>(name);
}

// A missing line edit gives a text such as "<no Text2(1)>" instead of a crash, so a failed
// comparison shows which name was not found.
QString tst_UploadWindows::text(const QString &name) const
{
    auto *box = child<QLineEdit>(name);
    return box ? box->text() : QStringLiteral("<no %1>").arg(name);
}

// Runs before each test and each data row, so rows cannot see each other's records. The database
// is connected before any window is opened, and the logged-in user is 1002, which is why the
// stamps and claims of these windows carry that number.
void tst_UploadWindows::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(base());
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1002", "李强", "0101", "财务部", "P002", "会计"});
    m_server = std::make_unique<VoucherInterfaceServer>();
    // Port 0 lets the system choose a free port, so the real number has to be read back and stored
    // in the settings before a window connects.
    QVERIFY(m_server->listen(0));
    UploadSettings::setInterfacePort(m_server->port());
    m_ended = false;
    // Quitting only sets a flag here; a real end of the program would take the test process with
    // it.
    setEndProgramHook([this] { m_ended = true; });
}

// Also runs after a failed test, so it has to cope with whatever state was left. The window goes
// before the simulator, the responder and the database, since it may still use them while it
// closes.
void tst_UploadWindows::cleanup()
{
    // When a main window exists, m_window points to it and destroy() deletes it together with its
    // children. Giving up the pointer first prevents a second deletion by the reset that follows,
    // which then does nothing.
    if (MDIForm1::existing()) {
        (void)m_window.release(); // the main window holds the upload window
        MDIForm1::destroy();
    }
    m_window.reset();
    m_server.reset();
    m_responder.reset();
    m_db.reset();
    // Both values are static and outlive the test. failedReleaseIsTriedAgain() shortens them, and
    // without this the tests after it would run with a 200 ms busy timeout and a 50 ms renewal.
    Connection::setBusyTimeout(Connection::kBusyTimeout);
    UploadBatch::setRenewalIntervalMs(UploadRecords::kClaimRenewalSeconds * 1000);
}

// m_window takes the window before it is shown, so child() and text() already work if a box or a
// check comes up during activation. activate() is called directly rather than left to the window
// system, and it may hide the window again when a start month is missing or malformed.
frm财务凭证上传New *tst_UploadWindows::openWindow()
{
    auto *window = new frm财务凭证上传New;
    m_window.reset(window);
    window->show();
    window->activate();
    return window;
}

// The two windows choose departments differently: the newer one by tick boxes, the older one by a
// click on a single department. The click is sent as the tree's own signal, so no mouse position
// is needed. Both end with "Command1", which makes the list.
QWidget *tst_UploadWindows::listD1In(bool older)
{
    if (!older) {
        auto *window = openWindow();
        listD1();
        return window;
    }
    auto *window = new frm财务凭证上传;
    m_window.reset(window);
    window->show();
    auto *tree = child<QTreeWidget>("TreeView1");
    emit tree->itemClicked(node(tree, "D1"), 0);
    child<QPushButton>("Command1")->click();
    return window;
}

// Toggles, so a second call for the same code takes the tick away again. The change goes through
// the item and raises the tree's change signal as a user's tick does. A failed QVERIFY here leaves
// only this helper; the calling test goes on, already marked as failed.
void tst_UploadWindows::tick(const QString &code)
{
    QTreeWidgetItem *item = node(child<QTreeWidget>("TreeView1"), code);
    QVERIFY(item);
    item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void tst_UploadWindows::listD1()
{
    tick("D1");
    child<QPushButton>("Command1")->click();
}

// Expects a list that passes the upload checks, since otherwise the panel stays closed and the
// first check fails. The buttons are looked up in the given window and the texts through m_window,
// so both must belong to the same upload window. The wait runs the event loop, which the link
// needs to connect.
void tst_UploadWindows::openPanelAndConnect(QWidget *window)
{
    window->findChild<QPushButton *>("Command3")->click();
    QVERIFY(window->findChild<QWidget *>("Picture5")->isVisible());
    window->findChild<QPushButton *>("Command6")->click();
    QTRY_COMPARE(text("Text1(2)"), kConnected);
    QCOMPARE(text("Text1(1)"), QStringLiteral("7 连接成功"));
}

// A missing row and a null value must give the same message. "2024-3" is six characters long like
// a proper month, so a check of the length alone would let it through.
void tst_UploadWindows::startMonths_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no voucher start month") << "DELETE FROM [SystemSetup] WHERE [Code] = '财务凭证起始年月';"
                                            << "上传接口的财务凭证起始年月没有设置,请先设置凭证起始年月!";
    QTest::newRow("voucher start month null") << "UPDATE [SystemSetup] SET [Value] = NULL WHERE [Code] = '财务凭证起始年月';"
                                              << "上传接口的财务凭证起始年月没有设置,请先设置凭证起始年月!";
    QTest::newRow("no claim start month")
        << "DELETE FROM [SystemSetup] WHERE [Code] = '报销单报批起始年月';"
        << "上传接口的财务凭证报销单报批起始年月没有设置,请先设置报销单报批起始年月!";
    QTest::newRow("not a month") << "UPDATE [SystemSetup] SET [Value] = '2024-3' WHERE [Code] = '报销单报批起始年月';"
                                 << "上传接口的报销单报批起始年月【2024-3】不是六位年月(yyyymm),请先改正!";
}

// The setting is changed before the window opens, because the check happens during activation. One
// box appears and the window does not stay open without its start months.
void tst_UploadWindows::startMonths()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    m_db->exec(change);
    auto *window = openWindow();
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(m_responder->messages.first().title, QStringLiteral("系统提示"));
    QVERIFY(!window->isVisible());
}

// Activation happens again whenever the user comes back to the window, and it must not load twice.
// The settings and departments are deleted in between: a second load would complain about the
// start months and lose the three departments under the root.
void tst_UploadWindows::activatedOnce()
{
    auto *window = openWindow();
    auto *tree = child<QTreeWidget>("TreeView1");
    QCOMPARE(tree->topLevelItemCount(), 1);
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    m_db->exec("DELETE FROM [SystemSetup]; DELETE FROM [职能部门new];");
    window->activate();
    QVERIFY(m_responder->texts().isEmpty());
    QCOMPARE(tree->topLevelItem(0)->childCount(), 3);
}

// D3 is the department set as exclusive here. The test is one long sequence, where each step
// starts from the ticks the step before it left, so the steps cannot be reordered.
void tst_UploadWindows::tickRules()
{
    Settings::setValue(Settings::kOwnSection, QStringLiteral("ExclusiveDepartment"), QStringLiteral("财务部"));
    openWindow();
    auto *tree = child<QTreeWidget>("TreeView1");
    auto *all = child<QCheckBox>("Check1");
    // A tick on the root goes down to all its departments, the exclusive one included, and taking
    // it away clears them all.
    tick("D0");
    QCOMPARE(tickedCodes(tree), (QStringList{"D0", "D1", "D2", "D3"}));
    tick("D0");
    QCOMPARE(tickedCodes(tree), QStringList{});
    tick("D3");
    QCOMPARE(tickedCodes(tree), QStringList{"D3"});
    tick("D1"); // while the exclusive department is ticked, another tick changes nothing
    QCOMPARE(tickedCodes(tree), QStringList{"D3"});
    all->setChecked(true); // never ticks the exclusive department, which keeps its tick
    QCOMPARE(tickedCodes(tree), (QStringList{"D0", "D1", "D2", "D3"}));
    all->setChecked(false);
    QCOMPARE(tickedCodes(tree), QStringList{});
    // Starting from D2 rather than D3, "Check1" leaves D3 unticked. Above it stayed in the list
    // only because it had been ticked before.
    tick("D2");
    QCOMPARE(tickedCodes(tree), QStringList{"D2"});
    all->setChecked(true);
    QCOMPARE(tickedCodes(tree), (QStringList{"D0", "D1", "D2"}));
}

// The added claim BX2 has a line on account 6602 without a counterpart in the other software. That
// one line turns red, and later it is enough to refuse the whole upload.
void tst_UploadWindows::listCommand()
{
    m_db->exec(threeLines() + claim(2, "BX2") + claimLine(2, "6602", "杂费", "4"));
    openWindow();
    child<QCheckBox>("Check2")->setChecked(true);
    listD1();
    auto *grid = child<FlexGrid>("MSFlexGrid1");
    // Six rows are the heading, two lines of BX1, one of BX2, one of SZ1 and the total. Debits add
    // up to 100 + 13 + 4 = 117 against credits of 113, so the listing is made even when the two
    // sides differ.
    QCOMPARE(grid->rows(), 6);
    QStringList rows;
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(r, c);
        rows << cells.join(u'|');
    }
    QCOMPARE(rows, (QStringList{"1|付款凭证|BX1|2024-03-05|纸|660201|办公费|100.00|0.00|D1 物业一部",
                                "2|付款凭证|BX1|2024-03-05|纸税额|222101|应交增值税|13.00|0.00|D1 物业一部",
                                "3|付款凭证|BX2|2024-03-05|杂费|6602|管理费用|4.00|0.00|D1 物业一部",
                                "4|收入凭证|SZ1|2024-03-12|收费|6001|主营业务收入|0.00|113.00|D1 物业一部",
                                "|合计||||||117.00|113.00|"}));
    // Rows 1 and 2 belong to the same claim, yet only the first of them is tinted, so the tint
    // does not mark a record. It runs over the whole width, as cells 0 and 9 show, and is
    // independent of the red text in row 3.
    const QColor tint(208, 248, 255);
    QCOMPARE(grid->cellBackColor(1, 9), tint);
    QVERIFY(grid->cellBackColor(2, 0) != tint);
    QCOMPARE(grid->cellBackColor(3, 0), tint);
    QCOMPARE(grid->cellForeColor(3, 4), QColor(255, 0, 0));
    QVERIFY(grid->cellForeColor(1, 4) != QColor(255, 0, 0));
    QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("凭证明细数据共【4】条，【借方金额：117.00】【贷方金额：113.00】"));
    // The result of a listing stands in the seventh label found below the status bar. The index
    // depends on the order of the children, so a label added before it would move what this and
    // the other listing tests read.
    QCOMPARE(child<QStatusBar>("StatusBar1")->findChildren<QLabel *>().value(6)->text(),
             QStringLiteral(" 上传的财务凭证数据提取完毕！"));

    // A red line: the reminder, then the refusal; the panel stays closed.
    child<QPushButton>("Command3")->click();
    QCOMPARE(m_responder->texts(), (QStringList{"请确保第三方财务软件所需会计科目已建立科目对照表！",
                                                "上传凭证列表中存在\n无第三方对应科目的凭证数据\n请去设置第三方软件对应科目! "}));
    QVERIFY(!child<QWidget>("Picture5")->isVisible());
}

// No department is ticked, so the grid keeps just its heading row and has no total row. The upload
// button then does nothing at all: not even the reminder about accounts appears.
void tst_UploadWindows::emptyList()
{
    openWindow();
    child<QPushButton>("Command1")->click();
    QCOMPARE(child<FlexGrid>("MSFlexGrid1")->rows(), 1);
    QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("凭证明细数据共【0】条，【借方金额：0.00】【贷方金额：0.00】"));
    QCOMPARE(child<QStatusBar>("StatusBar1")->findChildren<QLabel *>().value(6)->text(),
             QStringLiteral(" 上传的财务凭证数据借贷方合计为零！"));
    child<QPushButton>("Command3")->click();
    QVERIFY(m_responder->texts().isEmpty());
}

// A missing address and a null one are different cases. Without the row the upload is refused,
// while a null value opens the panel with an empty address field. The reminder comes first in all
// three rows.
void tst_UploadWindows::uploadRefusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("address"); // "-" when the panel stays closed
    const QString reminder = QStringLiteral("请确保第三方财务软件所需会计科目已建立科目对照表！");
    QTest::newRow("no interface address") << "DELETE FROM [SystemSetup] WHERE [Code] = '财务凭证接口IP';"
                                          << QStringList{reminder, "第三方财务软件接口地址没有设置,请先设置接口IP地址!"} << "-";
    QTest::newRow("null address") << "UPDATE [SystemSetup] SET [Value] = NULL WHERE [Code] = '财务凭证接口IP';"
                                  << QStringList{reminder} << "";
    QTest::newRow("address") << "" << QStringList{reminder} << "本地";
}

// The SQL of the case is appended to the fixture's records, so an empty change leaves the settings
// as the fixture made them.
void tst_UploadWindows::uploadRefusals()
{
    QFETCH(QString, change);
    QFETCH(QStringList, messages);
    QFETCH(QString, address);
    m_db->exec(threeLines() + change);
    openWindow();
    listD1();
    child<QPushButton>("Command3")->click();
    QCOMPARE(m_responder->texts(), messages);
    QCOMPARE(child<QWidget>("Picture5")->isVisible(), address != "-");
    if (address == "-")
        return;
    QCOMPARE(text("Text1(0)"), address);
    QCOMPARE(text("Text2(0)"), QStringLiteral("等待上传"));
    // While the panel is open the rest of the window is disabled, so the list cannot change under
    // an upload.
    QVERIFY(!child<QWidget>("Picture4")->isEnabled());
}

// "words" holds the messages the simulator received, in order. A normal upload of the three
// fixture lines is a status request, three lines and the totals: 状态, DATA, DATA, DATA, CHKJD. An
// empty "stampedRecords" means that the upload failed, and dialogue() chooses its checks by that.
void tst_UploadWindows::dialogue_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("stampedRecords");

    const QString saved = QStringLiteral("上传凭证数据已保存");
    const QStringList all = {"BX1 1002", "V20 1002"};
    const QStringList whole = QStringList{"状态"} + repeated("DATA", 3) + QStringList{"CHKJD"};
    Behaviour refused;
    refused.refuseOnce = {2};
    QTest::newRow("a line refused and sent again, then saved")
        << refused << QStringList{"状态"} + repeated("DATA", 4) + QStringList{"CHKJD"} << saved << all;
    Behaviour split;
    split.splitReplies = true;
    QTest::newRow("replies split across reads") << split << whole << saved << all;
    Behaviour stray;
    stray.strayBeforeLineReplies = true;
    QTest::newRow("stray reply joined to each line's reply") << stray << whole << saved << all;
    Behaviour differ;
    differ.totalsDiffer = true;
    QTest::newRow("totals differ") << differ << whole << "本次上传凭证金额不一致,请重新上传!" << QStringList{};
    Behaviour fails;
    fails.saveFails = true;
    QTest::newRow("save failed") << fails << whole << "上传凭证数据保存失败,请检查接口程序!" << QStringList{};
    Behaviour dropped;
    // The connection ends at the second line, so neither the third line nor the totals may follow.
    // As the totals never went out, the outcome is a plain failure and not an unknown one.
    dropped.dropAtLine = 2;
    QTest::newRow("connection dropped part-way")
        << dropped << QStringList{"状态", "DATA", "DATA"} << "与凭证接口程序的连接已断开,本次上传没有完成,请重新上传!"
        << QStringList{};
}

// Runs a whole upload in the newer window. A success stamps both records and empties the list; a
// failure leaves the stamps, the list and its totals as they were, so the user can try again.
void tst_UploadWindows::dialogue()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QStringList, words);
    QFETCH(QString, result);
    QFETCH(QStringList, stampedRecords);
    m_server->setBehaviour(behaviour);
    m_db->exec(threeLines());
    auto *window = openWindow();
    listD1();
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), result);
    QCOMPARE(m_server->words(), words);
    QCOMPARE(stamped(), stampedRecords);
    const bool saved = !stampedRecords.isEmpty();
    // After a save the records count as uploaded and just the heading row is left. Otherwise the
    // grid still has 5 rows: the heading, three lines and the total.
    QCOMPARE(child<FlexGrid>("MSFlexGrid1")->rows(), saved ? 1 : 5);
    // The heading tells what the list holds now.
    QCOMPARE(child<QLabel>("Label2")->text(),
             saved ? QStringLiteral("凭证明细数据共【0】条，【借方金额：0.00】【贷方金额：0.00】")
                   : QStringLiteral("凭证明细数据共【3】条，【借方金额：113.00】【贷方金额：113.00】"));
    // A failure is told in the panel alone, so the last box is still the question asked before the
    // upload began. A success adds a box of its own.
    QCOMPARE(m_responder->texts().last(), saved ? QStringLiteral("凭证上传成功，并且已被保存！")
                                                : QStringLiteral("您确定要开始上传凭证吗?"));
    QVERIFY(child<QPushButton>("Command4")->isEnabled());
    QVERIFY(!child<QLabel>("Label3")->isVisible());
    if (behaviour.dropAtLine) {
        // The panel says the program closed the connection, and it connects again after a pause.
        QCOMPARE(text("Text1(2)"), QStringLiteral("凭证接口程序已关闭!"));
        // Bounds only a program that never connects again: a starved machine may take long.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->connections(), 2, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(text("Text1(2)"), kConnected, 60000);
    }
    QCOMPARE(claims(), QStringList{}); // the upload is over either way
    const auto &sent = m_server->received();
    if (saved) {
        // The totals are sent without trailing zeros: debits of 100 + 13 and the credit of 113
        // both go out as "113", although the window shows 113.00.
        QCOMPARE(sent.last().fields, (QStringList{"113", "113"}));
        QCOMPARE(text("Text2(0)"), QStringLiteral("第 3 条 / 共 3 条数据"));
    }
}

// The program has saved the vouchers but the database refuses to stamp them. The trigger blocks
// just the income voucher, yet the claim BX1 must stay unstamped too and be named in the box,
// because both are stamped in one step. The panel keeps the program's own verdict, which is still
// true.
void tst_UploadWindows::stampFailureNamesTheRecords()
{
    m_db->exec(threeLines() + "CREATE TRIGGER [锁定] BEFORE UPDATE OF [上传日期] ON [收入凭证] "
                              "BEGIN SELECT RAISE(ABORT, '凭证已锁定'); END;");
    auto *window = openWindow();
    listD1();
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("上传凭证数据已保存"));
    QCOMPARE(stamped(), QStringList{}); // all or nothing
    const QString box = m_responder->texts().last();
    QVERIFY2(box.contains(QStringLiteral("以下凭证未能标记为已上传：\n付款凭证 BX1\n收入凭证 SZ1\n")), qPrintable(box));
    QVERIFY(box.contains(DbError::userText(DbError::Kind::Failure)));
}

// The port comes from a simulator that really listened and was then closed, so the connection is
// refused at once instead of running into a timeout. Starting an upload without a connection only
// brings up a box.
void tst_UploadWindows::programNotRunning()
{
    const quint16 port = m_server->port();
    m_server.reset(); // nothing listens there now
    UploadSettings::setInterfacePort(port);
    m_db->exec(threeLines());
    openWindow();
    listD1();
    child<QPushButton>("Command3")->click();
    child<QPushButton>("Command6")->click();
    QTRY_COMPARE(text("Text1(2)"), QStringLiteral("凭证接口程序未运行!"));
    QCOMPARE(text("Text1(1)"), QStringLiteral("由于目标计算机积极拒绝，无法连接。(10061)"));
    child<QPushButton>("Command5")->click();
    QCOMPARE(m_responder->texts().last(), QStringLiteral("凭证接口程序连接失败！"));
    child<QPushButton>("Command4")->click();
    QVERIFY(!child<QWidget>("Picture5")->isVisible());
    QVERIFY(child<QWidget>("Picture4")->isEnabled());
    // Once the panel is closed it stops trying.
    m_server = std::make_unique<VoucherInterfaceServer>();
    QVERIFY(m_server->listen(port));
    // The new simulator listens on the old port, where a late attempt would arrive. Waiting half a
    // second longer than the pause between attempts gives one that was still scheduled the time to
    // show itself.
    QTest::qWait(VoucherLink::kRetryPauseMs + 500);
    QCOMPARE(m_server->connections(), 0);
}

// The panel can show the connection before the simulator has counted it, so the first count is
// waited for. The short wait after the second click gives an unwanted second connection time to
// arrive before the count is read again.
void tst_UploadWindows::connectWhileConnected()
{
    m_db->exec(threeLines());
    auto *window = openWindow();
    listD1();
    openPanelAndConnect(window);
    QTRY_COMPARE(m_server->connections(), 1);
    child<QPushButton>("Command6")->click();
    QTest::qWait(50);
    QCOMPARE(m_server->connections(), 1);
    QCOMPARE(text("Text1(2)"), kConnected);
}

// No upload was started, so the farewell is the only message the simulator gets. Closing must also
// enable the window behind the panel again and leave the start button ready for the next opening.
void tst_UploadWindows::closingSaysBye()
{
    m_db->exec(threeLines());
    auto *window = openWindow();
    listD1();
    openPanelAndConnect(window);
    child<QPushButton>("Command4")->click();
    QTRY_COMPARE(m_server->words(), QStringList{"Bye"});
    QVERIFY(!child<QWidget>("Picture5")->isVisible());
    QVERIFY(child<QWidget>("Picture4")->isEnabled());
    QVERIFY(child<QPushButton>("Command5")->isEnabled());
}

void tst_UploadWindows::olderDialogue_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("stampedRecords");
    Behaviour refused;
    refused.dataFields = 11;
    refused.refuseOnce = {1};
    QTest::newRow("saved") << refused << repeated("DATA", 4) + QStringList{"END"} << "上传凭证数据已保存"
                           << QStringList{"BX1 1002", "V20 1002"};
    Behaviour fails;
    fails.dataFields = 11;
    fails.saveFails = true;
    QTest::newRow("save failed") << fails << repeated("DATA", 3) + QStringList{"END"}
                                 << "上传凭证数据保存失败,请检查接口程序!" << QStringList{};
    Behaviour dropped;
    dropped.dataFields = 11;
    // Once END is out the program may have saved the vouchers, so a lost connection gives an
    // unknown outcome, unlike one lost between the lines.
    dropped.dropAfterTotals = true;
    QTest::newRow("connection lost after END") << dropped << repeated("DATA", 3) + QStringList{"END"}
                                               << "等待保存结果时连接中断,上传结果未知!" << QStringList{};
}

// The department tree is locked from the start of the upload until its result, because choosing
// another department replaces the list being sent. The heading counts what is listed now: 3
// before, 0 after a save, and still 3 after a failure.
void tst_UploadWindows::olderDialogue()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(QStringList, words);
    QFETCH(QString, result);
    QFETCH(QStringList, stampedRecords);
    m_server->setBehaviour(behaviour);
    m_db->exec(threeLines());
    QWidget *window = listD1In(true);
    auto *tree = child<QTreeWidget>("TreeView1");
    QCOMPARE(window->findChild<QLabel *>("Label1(3)")->text(), QStringLiteral("部门：物业一部 共【3】条凭证数据"));
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QVERIFY(!tree->isEnabled()); // the department stays while its lines are sent
    QTRY_COMPARE(text("Text2(1)"), result);
    QVERIFY(tree->isEnabled());
    QCOMPARE(m_server->words(), words);
    QCOMPARE(m_server->received().first().fields.size(), 11);
    QCOMPARE(stamped(), stampedRecords);
    QCOMPARE(window->findChild<QLabel *>("Label1(3)")->text(),
             stampedRecords.isEmpty() ? QStringLiteral("部门：物业一部 共【3】条凭证数据")
                                      : QStringLiteral("部门：物业一部 共【0】条凭证数据"));
}

// The older grid has 9 columns and no total row, so its 5 rows are the heading and four lines. The
// red line is refused without the reminder the newer window shows first.
void tst_UploadWindows::olderListing()
{
    m_db->exec(threeLines() + claim(2, "BX2") + claimLine(2, "6602", "杂费", "4"));
    auto *window = new frm财务凭证上传;
    m_window.reset(window);
    window->show();
    child<QPushButton>("Command1")->click(); // no department chosen: nothing
    QCOMPARE(child<QLabel>("Label1(3)")->text(), QStringLiteral("部门"));
    auto *tree = child<QTreeWidget>("TreeView1");
    emit tree->itemClicked(node(tree, "D1"), 0);
    QCOMPARE(child<QLabel>("Label1(3)")->text(), QStringLiteral("部门：物业一部"));
    QCOMPARE(node(tree, "D1")->background(0).color(), QColor(0, 192, 192));
    child<QPushButton>("Command1")->click();
    auto *grid = child<FlexGrid>("MSFlexGrid1");
    QCOMPARE(grid->cols(), 9);
    QCOMPARE(grid->rows(), 5);
    QCOMPARE(grid->cellForeColor(3, 0), QColor(255, 0, 0));
    child<QPushButton>("Command3")->click();
    QCOMPARE(m_responder->texts(),
             QStringList{"上传凭证列表中存在\n无第三方对应科目的凭证数据\n请去设置第三方软件对应科目! "});
    // Choosing another department empties the list down to the heading, so the lines of one
    // department cannot be uploaded under the name of another.
    emit tree->itemClicked(node(tree, "D2"), 0);
    QCOMPARE(grid->rows(), 1);
}

// The hint that a claim can lapse is added only where the other desk is still sending. Records
// already uploaded there stay uploaded, so waiting would not help. A claim by the user's own
// number is worded as another window or computer instead of naming a user.
void tst_UploadWindows::otherDeskTookTheRecords_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("user"); // at the other desk
    QTest::addColumn<bool>("stampedThere");
    QTest::addColumn<QString>("refusal");
    const QString names = QStringLiteral("付款凭证 BX1\n收入凭证 SZ1\n本次没有发送任何凭证，请重新列出凭证后再上传！");
    const QString lapse = QStringLiteral("\n（上传中途程序意外退出的，其凭证%1分钟后可重新上传。）").arg(UploadRecords::kClaimLifeMinutes);
    const QString sending = QStringLiteral("以下凭证正由用户 1001 张敏 上传：\n") + names + lapse;
    const QString uploaded = QStringLiteral("以下凭证已由用户 1001 张敏 上传：\n") + names;
    const QString ownElsewhere = QStringLiteral("以下凭证正由您在另一窗口或另一台电脑上传：\n") + names + lapse;
    QTest::newRow("claimed by another user's desk, still sending") << false << "1001" << false << sending;
    QTest::newRow("uploaded by another user's desk") << false << "1001" << true << uploaded;
    QTest::newRow("claimed by the user's other desk, still sending") << false << "1002" << false << ownElsewhere;
    QTest::newRow("older window, claimed there") << true << "1001" << false << sending;
    QTest::newRow("older window, uploaded there") << true << "1001" << true << uploaded;
}

// The order matters: the window lists first and the other desk claims afterwards, so the list
// still contains the records and the conflict shows when the upload claims them.
void tst_UploadWindows::otherDeskTookTheRecords()
{
    QFETCH(bool, older);
    QFETCH(QString, user);
    QFETCH(bool, stampedThere);
    QFETCH(QString, refusal);
    m_db->exec(threeLines() + "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张敏'), ('1002', '李强');");
    // Both desks list the same records; the other one, on its own connection, claims them first.
    QWidget *window = listD1In(older);
    // The other desk needs a connection of its own to the same database file, as a second computer
    // would have; the window keeps using the shared one.
    Connection otherDesk({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    otherDesk.open();
    UploadDocument other(otherDesk);
    QVERIFY(other.activate().isDone());
    QVERIFY(other.list({{"D1", "物业一部"}}, false, LoginRecord.LoginUserID).isDone());
    QCOMPARE(other.lines().size(), 3);
    QVERIFY(other.batch().claim(other.lines(), user, false).isDone());
    if (stampedThere)
        QVERIFY(other.markUploaded().isDone());

    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QCOMPARE(m_responder->texts().last(), refusal);
    // The refusal comes while the click is handled, but a message sent by mistake would reach the
    // simulator later. The short wait lets it arrive before the list is checked for being empty.
    QTest::qWait(50);
    QCOMPARE(m_server->words(), QStringList{});
    QCOMPARE(stamped(), stampedThere ? QStringList({"BX1 " + user, "V20 " + user}) : QStringList());
    // Each claim reads as the kind of record with its ID, the claimant, and 1 or 0 for an unknown
    // outcome. A stamp at the other desk removes its claims; otherwise they stay there untouched
    // by the refused upload.
    QCOMPARE(claims(), stampedThere ? QStringList() : QStringList({"报销单1 " + user + " 0", "收入凭证20 " + user + " 0"}));
}

// Ages one minute above and one minute below the lifetime show on which side a claim lapses. Age
// frees a claim that was not marked as unknown, whoever made it. A mark of unknown outcome
// outlasts the lifetime for other users: 1440 minutes is a whole day and the claim still holds.
void tst_UploadWindows::leftClaims_data()
{
    QTest::addColumn<QString>("claimant");
    QTest::addColumn<int>("minutesAgo");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("sent");
    const int life = UploadRecords::kClaimLifeMinutes;
    QTest::newRow("own claim, not renewed for longer than a claim lives") << "1002" << life + 1 << false << true;
    // The user's upload at another desk, still running.
    QTest::newRow("own claim, renewed a while ago") << "1002" << life - 1 << false << false;
    QTest::newRow("another's claim, not renewed for longer than a claim lives") << "1001" << life + 1 << false << true;
    QTest::newRow("another's claim, renewed a while ago") << "1001" << life - 1 << false << false;
    // Left out of the list (named when listed), while the rest goes.
    QTest::newRow("another's claim kept after an unknown outcome, a day old") << "1001" << 1440 << true << true;
}

// The claim is on the income voucher alone. A live claim without that mark stops the whole upload,
// BX1 included, whereas a record left with an unknown outcome drops out of the list beforehand and
// BX1 goes through without it.
void tst_UploadWindows::leftClaims()
{
    QFETCH(QString, claimant);
    QFETCH(int, minutesAgo);
    QFETCH(bool, kept);
    QFETCH(bool, sent);
    m_db->exec(threeLines()
               + QStringLiteral("INSERT INTO [凭证上传认领] ([凭证种类], [凭证ID], [认领人], [认领时间], [结果未知]) "
                                "VALUES ('收入凭证', 20, '%1', datetime('now', 'localtime', '-%2 minutes'), %3);")
                     .arg(claimant)
                     .arg(minutesAgo)
                     .arg(kept ? 1 : 0));
    auto *window = openWindow();
    listD1();
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    if (sent) {
        QTRY_COMPARE(text("Text2(1)"), QStringLiteral("上传凭证数据已保存"));
        QCOMPARE(stamped(), kept ? QStringList({"BX1 1002"}) : QStringList({"BX1 1002", "V20 1002"}));
        QCOMPARE(claims(), kept ? QStringList{"收入凭证20 1001 1"} : QStringList{});
        return;
    }
    // This test adds no employee names, so the box gives the other user by number alone.
    const QString holder = claimant == QStringLiteral("1002") ? QStringLiteral("以下凭证正由您在另一窗口或另一台电脑上传：")
                                                              : QStringLiteral("以下凭证正由用户 1001 上传：");
    QCOMPARE(m_responder->texts().last(), holder + QStringLiteral("\n收入凭证 SZ1\n本次没有发送任何凭证，请重新列出凭证后再上传！\n"
                                                                  "（上传中途程序意外退出的，其凭证%1分钟后可重新上传。）")
                                                       .arg(UploadRecords::kClaimLifeMinutes));
    QTest::qWait(50);
    QCOMPARE(m_server->words(), QStringList{});
    QCOMPARE(claims(), QStringList{QStringLiteral("收入凭证20 %1 %2").arg(claimant).arg(kept ? 1 : 0)});
}

// Follows one lost verdict to its end: the claims are kept, the same list is blocked, a new list
// asks first, No sends nothing and Yes sends all. The steps build on each other, and the messages
// of both uploads gather in the same simulator.
void tst_UploadWindows::verdictLost()
{
    // The simulator takes the totals and hangs up without a verdict. The window cannot know
    // whether the vouchers were saved, so it neither stamps them nor gives up its claims.
    Behaviour drop;
    drop.dropAfterTotals = true;
    m_server->setBehaviour(drop);
    m_db->exec(threeLines());
    auto *window = openWindow();
    listD1();
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("等待保存结果时连接中断,上传结果未知!"));
    const QStringList whole = QStringList{"状态"} + repeated("DATA", 3) + QStringList{"CHKJD"};
    QCOMPARE(m_server->words(), whole);
    QVERIFY(m_responder->texts().last().contains(QStringLiteral("第三方财务软件中可能已保存本批凭证")));
    QCOMPARE(stamped(), QStringList{});
    // The last figure, 1, marks the outcome as unknown. Both claims must survive until the user
    // decides, since without them a later listing could send the vouchers a second time with no
    // question.
    const QStringList keptClaims = {"报销单1 1002 1", "收入凭证20 1002 1"};
    QCOMPARE(claims(), keptClaims);
    QVERIFY(!child<QPushButton>("Command5")->isEnabled());
    QVERIFY(child<QPushButton>("Command4")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(text("Text1(2)"), kConnected, 60000);
    QVERIFY(!child<QPushButton>("Command5")->isEnabled()); // connected again, still not offered

    // The same list is not offered again.
    child<QPushButton>("Command4")->click();
    m_responder->clear();
    child<QPushButton>("Command3")->click();
    // Two boxes: the usual reminder and then the refusal. The panel stays closed, so the list
    // cannot be sent again by reopening it.
    QCOMPARE(m_responder->texts().size(), 2);
    QVERIFY(m_responder->texts().last().startsWith(QStringLiteral("本列表的凭证已发送，但没有收到接口程序的保存结果")));
    QVERIFY(!child<QWidget>("Picture5")->isVisible());

    // A new listing asks before sending them again: No sends nothing.
    m_server->setBehaviour({});
    child<QPushButton>("Command1")->click();
    openPanelAndConnect(window);
    m_responder->clear();
    // Two questions need two answers: Yes to starting the upload, No to sending again what may
    // have been saved already.
    m_responder->answers << Dialogs::Answer::Yes << Dialogs::Answer::No;
    child<QPushButton>("Command5")->click();
    QCOMPARE(m_responder->texts().size(), 2);
    QVERIFY(m_responder->texts().last().contains(QStringLiteral("付款凭证 BX1\n收入凭证 SZ1\n请先在第三方财务软件中核对")));
    QCOMPARE(m_responder->messages.last().buttons, Dialogs::Buttons::YesNo);
    QTest::qWait(50);
    // The farewell at the end comes from closing the panel after the link had connected again. The
    // refused resend adds nothing to it.
    const QStringList firstUpload = whole + QStringList{"Bye"};
    QCOMPARE(m_server->words(), firstUpload);
    QCOMPARE(claims(), keptClaims);

    // Yes sends them.
    m_responder->answers << Dialogs::Answer::Yes << Dialogs::Answer::Yes;
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("上传凭证数据已保存"));
    QCOMPARE(m_server->words(), firstUpload + whole);
    QCOMPARE(stamped(), (QStringList{"BX1 1002", "V20 1002"}));
    QCOMPARE(claims(), QStringList{});
}

// The simulator's signal is used to slip in a change at a precise moment: the other user's stamp
// is written when the totals arrive, after the claims were made and before the window handles the
// verdict.
void tst_UploadWindows::stampRefusedWhenStampedMeanwhile()
{
    m_db->exec(threeLines());
    // Another desk stamps the income voucher while the package is saving.
    connect(m_server.get(), &VoucherInterfaceServer::messageReceived, this, [this] {
        if (m_server->received().last().word == QStringLiteral("CHKJD"))
            m_db->exec("UPDATE [收入凭证] SET [上传日期] = '2024-04-01 09:00:00', [上传人] = '1001' WHERE [ID] = 20;");
    });
    auto *window = openWindow();
    listD1();
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("上传凭证数据已保存"));
    QCOMPARE(stamped(), QStringList{"V20 1001"}); // all or nothing: the claim is not stamped either
    QCOMPARE(m_responder->texts().last(), QStringLiteral("接口程序已保存凭证，但以下凭证已被其他用户标记为已上传，"
                                                         "本次没有标记任何凭证：\n收入凭证 SZ1\n"
                                                         "请在第三方财务软件中核对，以免重复记账！"));
    // The claim on the record stamped there goes with the stamp's transaction: nothing would drop it later.
    QCOMPARE(claims(), QStringList{"报销单1 1002 1"});
}

// Amounts are rounded to cents first and added afterwards. In the last row the raw sum 0.005 +
// 0.005 + 12.3456 = 12.3556 would round to 12.36, but the lines sent are 0.01, 0.01 and 12.35,
// which make 12.37. The program adds up what it receives, so the total must match the lines.
void tst_UploadWindows::amountsAsShown_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("total");
    QTest::newRow("four decimals") << QStringList{"12.3456"} << QStringList{"12.35"} << "12.35";
    QTest::newRow("under half a cent") << QStringList{"0.004"} << QStringList{"0"} << "0";
    QTest::newRow("half a cent rounds away from zero") << QStringList{"0.005"} << QStringList{"0.01"} << "0.01";
    QTest::newRow("totals add what is sent") << QStringList{"0.005", "0.005", "12.3456"}
                                             << QStringList{"0.01", "0.01", "12.35"} << "12.37";
}

void tst_UploadWindows::amountsAsShown()
{
    QFETCH(QStringList, amounts);
    QFETCH(QStringList, sent);
    QFETCH(QString, total);
    QString rows = claim(1, "BX1");
    for (int i = 0; i < amounts.size(); ++i)
        rows += claimLine(1, "660201", QStringLiteral("L%1").arg(i), amounts[i]);
    m_db->exec(rows);
    auto *window = openWindow();
    listD1();
    QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("凭证明细数据共【%1】条，【借方金额：%2】【贷方金额：0.00】")
                                                  .arg(amounts.size())
                                                  .arg(Money::parse(total)->toString(2)));
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("上传凭证数据已保存")); // the program's totals agree
    // The lines are matched by their summaries, L0, L1 and so on, because equal amounts could not
    // be told apart. In a DATA message field 4 is the summary and field 7 the debit amount.
    QMap<QString, QString> debits;
    for (const auto &message : m_server->received()) {
        if (message.word == QStringLiteral("DATA"))
            debits.insert(message.fields[4], message.fields[7]);
    }
    for (int i = 0; i < amounts.size(); ++i)
        QCOMPARE(debits.value(QStringLiteral("L%1").arg(i)), sent[i]);
    QCOMPARE(m_server->received().last().fields, (QStringList{total, "0"}));
}

// GBK has no code for these characters. All three lie beyond the 16-bit range, so a QString holds
// each as two code units, and the message has to show the pair as one character. It stands at the
// end of the summary in two rows and at the start in the other.
void tst_UploadWindows::charactersGbkCannotCarry_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("character");
    QTest::newRow("emoji") << QStringLiteral("纸\U0001F600") << QStringLiteral("\U0001F600");
    QTest::newRow("CJK extension B") << QStringLiteral("\U00020000纸") << QStringLiteral("\U00020000");
    QTest::newRow("tag character") << QStringLiteral("纸\U000E0041") << QStringLiteral("\U000E0041");
}

// The unsuitable character is in the second line while the first is fine. All lines are checked
// before anything is claimed or sent, so the first must not go out either. The start button stays
// enabled, as no upload began.
void tst_UploadWindows::charactersGbkCannotCarry()
{
    QFETCH(QString, summary);
    QFETCH(QString, character);
    m_db->exec(claim(1, "BX1") + claimLine(1, "660201", "纸", "100") + claim(2, "BX2")
               + claimLine(2, "660201", summary, "5"));
    auto *window = openWindow();
    listD1();
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QCOMPARE(m_responder->texts().last(), QStringLiteral("第 2 条凭证数据（付款凭证 BX2）中的字符“%1”无法用GBK编码，"
                                                         "接口程序收到的将是“?”。\n本次没有发送任何凭证，请改正后重新列出凭证！")
                                              .arg(character));
    QTest::qWait(50);
    QCOMPARE(m_server->words(), QStringList{});
    QCOMPARE(claims(), QStringList{});
    QVERIFY(child<QPushButton>("Command5")->isEnabled());
}

// The first column picks the way longListsKeepTheirWordsInSight() brings about the refusal.
// "after" is the text that must stay visible below the list, however long the list is.
void tst_UploadWindows::longListsKeepTheirWordsInSight_data()
{
    QTest::addColumn<QString>("refusal"); // which the upload of the listed vouchers meets
    QTest::addColumn<int>("vouchers");
    QTest::addColumn<QString>("after");
    const QString send = QStringLiteral("本次没有发送任何凭证，请重新列出凭证后再上传！");
    QTest::newRow("the question before sending again what an upload without a verdict sent")
        << "resend" << 40 << "请先在第三方财务软件中核对。确认其中没有这些凭证，要重新上传吗?";
    QTest::newRow("stamped by another user meanwhile") << "stamped" << 25 << "请在第三方财务软件中核对，以免重复记账！";
    QTest::newRow("held by two uploads of another user") << "taken" << 23 << send;
}

// However many vouchers a refusal names, its box counts them alone and keeps its last words, the
// question among them, above the buttons.
void tst_UploadWindows::longListsKeepTheirWordsInSight()
{
    // Works on an upload document without a window and shows the resulting message in a box by
    // itself, since just the layout of the box is of interest here.
    QFETCH(QString, refusal);
    QFETCH(int, vouchers);
    QFETCH(QString, after);
    QString rows = QStringLiteral("INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张敏');");
    for (int id = 1; id <= vouchers; ++id) {
        rows += voucher(id, QStringLiteral("SZ%1").arg(id), 0) + voucherLine(id, "6001", "0", "10");
        // An upload of 1002 that ended without its verdict two days ago.
        if (refusal == QStringLiteral("resend"))
            rows += QStringLiteral("INSERT INTO [凭证上传认领] ([凭证种类], [凭证ID], [认领人], [认领时间], [结果未知]) "
                                   "VALUES ('收入凭证', %1, '1002', datetime('now', 'localtime', '-2 days'), 1);")
                        .arg(id);
    }
    m_db->exec(rows);
    UploadDocument desk(DBConnection());
    QVERIFY(desk.activate().isDone());
    QVERIFY(desk.list({{"D1", "物业一部"}}, false, "1002").isDone());
    QCOMPARE(desk.lines().size(), vouchers);
    Outcome outcome = Outcome::done();
    // Three ways to a refusal. "stamped" claims first, lets another user stamp all vouchers and
    // then fails to stamp them itself. "resend" and "taken" already fail at the claim, from rows
    // written beforehand. For "taken", 23 vouchers split into IDs 1 to 12, uploaded, and 13 to 23,
    // still held.
    if (refusal == QStringLiteral("stamped")) {
        QVERIFY(desk.batch().claim(desk.lines(), "1002", false).isDone());
        QVERIFY(desk.batch().holdForVerdict().isDone());
        m_db->exec("UPDATE [收入凭证] SET [上传日期] = '2024-04-01 09:00:00', [上传人] = '1001';");
        outcome = desk.markUploaded();
    } else {
        // Another user's upload sent half of them, and its running upload holds the rest.
        if (refusal == QStringLiteral("taken"))
            m_db->exec(QStringLiteral("UPDATE [收入凭证] SET [上传日期] = '2024-04-01 09:00:00', [上传人] = '1001' WHERE [ID] <= 12;"
                                      "INSERT INTO [凭证上传认领] ([凭证种类], [凭证ID], [认领人], [认领时间], [结果未知], [上传标识]) "
                                      "SELECT '收入凭证', [ID], '1001', datetime('now', 'localtime'), 1, 'running' "
                                      "FROM [收入凭证] WHERE [ID] > 12;"));
        outcome = desk.batch().claim(desk.lines(), "1002", false);
    }
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QWidget window;
    window.show();
    const ShownBox shown = showBox(outcome.message(), &window);
    QVERIFY(shown.room.contains(shown.frame));
    // The count covers all groups together: for "taken" it is 23 and not 12 or 11. The closing
    // words must stand apart from the text above the list, or a long list would push them out of
    // sight.
    QVERIFY2(shown.said.endsWith(QStringLiteral("\n……共%1项").arg(vouchers)), qPrintable(shown.said));
    QVERIFY(!shown.said.contains(after));
    QCOMPARE(shown.after, after);
    QVERIFY(shown.afterInSight);
    // The last voucher must be in the list part, which shows that the names are complete there and
    // not cut off with the summary.
    QVERIFY(shown.listed.contains(QStringLiteral("收入凭证 SZ%1").arg(vouchers)));
    const QString seen = QStringList{shown.said, shown.listed, shown.after}.join(u'\n');
    for (const Dialogs::ListedGroup &group : outcome.message().list) {
        if (!group.heading.isEmpty())
            QCOMPARE(seen.count(group.heading), 1); // each heading said once
    }
}

// The class is declared in a .cpp file, so its generated code has to be included here. The test
// functions defined further down still belong to it, because they are declared in the class above.
QTEST_MAIN(tst_UploadWindows)
#include "tst_uploadwindows.moc"

void tst_UploadWindows::panelStaysInFrontOfOtherWindows()
{
    // An MDI area with a second child window stands in for the main window. m_window owns the
    // area, so the helpers find the upload window's widgets through it.
    m_db->exec(threeLines());
    auto *area = new QMdiArea;
    m_window.reset(area);
    area->resize(1200, 800);
    auto *other = new QLineEdit;
    area->addSubWindow(other)->show();
    auto *window = new frm财务凭证上传New;
    QMdiSubWindow *uploadFrame = area->addSubWindow(window);
    uploadFrame->show();
    area->show();
    // Keyboard focus exists only in an active window, so the area has to be active before the
    // focus checks mean anything.
    QVERIFY(QTest::qWaitForWindowActive(area));
    area->setActiveSubWindow(uploadFrame);
    window->activate();
    listD1();
    auto *upload = child<QPushButton>("Command3");
    upload->setFocus();
    QTRY_VERIFY(upload->hasFocus());
    // The button is pressed with the keyboard so that the focus really is in the upload window
    // when the panel opens and the rest is disabled. The focus must then move into the panel, not
    // to the line edit in the other window, and the upload window must stay the active one.
    QTest::keyClick(upload, Qt::Key_Space);
    auto *panel = child<QWidget>("Picture5");
    QVERIFY(panel->isVisible());
    QCOMPARE(area->activeSubWindow(), uploadFrame);
    QVERIFY(panel->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(!child<QWidget>("Picture4")->isEnabled());
}

// Accepted values run from 1 second to 86400, both included, with fractions and surrounding spaces
// allowed: " 1.5 " gives 1500 ms. Anything else falls back to the default instead of the nearest
// limit, so 0.999 does not become 1 second nor 86401 a day. The longest wait, 86400000 ms, still
// fits in an int.
void tst_UploadWindows::waitLimits_data()
{
    QTest::addColumn<QString>("seconds"); // as set for both waits
    QTest::addColumn<int>("replyMs");
    QTest::addColumn<int>("verdictMs");
    const int replyDefault = UploadSettings::kDefaultReplySeconds * 1000;
    const int verdictDefault = UploadSettings::kDefaultVerdictSeconds * 1000;
    QTest::newRow("one second") << "1" << 1000 << 1000;
    QTest::newRow("a second and a half") << " 1.5 " << 1500 << 1500;
    QTest::newRow("a day") << "86400" << 86400000 << 86400000;
    QTest::newRow("a tenth of a millisecond") << "0.0001" << replyDefault << verdictDefault;
    QTest::newRow("below the smallest double") << "1e-320" << replyDefault << verdictDefault;
    QTest::newRow("just under a second") << "0.999" << replyDefault << verdictDefault;
    QTest::newRow("zero") << "0" << replyDefault << verdictDefault;
    QTest::newRow("negative") << "-5" << replyDefault << verdictDefault;
    QTest::newRow("over a day") << "86401" << replyDefault << verdictDefault;
    QTest::newRow("not a number") << "nan" << replyDefault << verdictDefault;
    QTest::newRow("words") << "半分钟" << replyDefault << verdictDefault;
}

// The same text is set for both waits. They are read separately and have defaults of their own, so
// both results are compared.
void tst_UploadWindows::waitLimits()
{
    QFETCH(QString, seconds);
    QFETCH(int, replyMs);
    QFETCH(int, verdictMs);
    Settings::setValue(Settings::kOwnSection, QStringLiteral("UploadReplySeconds"), seconds);
    Settings::setValue(Settings::kOwnSection, QStringLiteral("UploadVerdictSeconds"), seconds);
    QCOMPARE(UploadSettings::replyLimitMs(), replyMs);
    QCOMPARE(UploadSettings::verdictLimitMs(), verdictMs);
}

// A flood waits in the network: the link takes in no more than the longest reply at a time.
void tst_UploadWindows::linkTakesAReplyAtATime()
{
    // A megabyte in answer to one status request is far more than a reply can be, so a link that
    // read all there is would hand it over in large pieces.
    Behaviour flood;
    flood.floodAt = Point::status();
    flood.floodBytes = 1024 * 1024;
    m_server->setBehaviour(flood);
    VoucherLink link;
    qsizetype largest = 0;
    qsizetype total = 0;
    connect(&link, &VoucherLink::received, this, [&](const QByteArray &bytes) {
        largest = std::max(largest, bytes.size());
        total += bytes.size();
    });
    link.connectTo(QStringLiteral("本地"));
    QTRY_VERIFY(link.isConnected());
    QVERIFY(link.send(VoucherMessages::status()));
    // 16 KiB out of the megabyte are enough to judge the size of the pieces; the rest need not be
    // read.
    QTRY_VERIFY(total >= 16 * 1024);
    QVERIFY2(largest <= VoucherMessages::longestReply(), qPrintable(QString::number(largest)));
}

// A box open while a reply is handled runs the loop, and what comes meanwhile fills the link's
// buffer unread; the reply to the next message still comes.
void tst_UploadWindows::replyComesAfterBytesLeftUnread()
{
    Behaviour flood;
    // Eight times the longest reply arrives while the first reply is still being handled, more
    // than the link takes in at once.
    flood.floodAt = Point::data(1);
    flood.floodBytes = 8 * VoucherMessages::longestReply();
    m_server->setBehaviour(flood);
    VoucherLink link;
    QByteArray got;
    bool boxShown = false;
    connect(&link, &VoucherLink::received, this, [&](const QByteArray &bytes) {
        got += bytes;
        // The exchange returns the old value, so just the first call goes on to send a line and
        // wait, as an open box would. Later calls collect their bytes and return, or each of them
        // would start another nested wait.
        if (std::exchange(boxShown, true))
            return;
        // One number and 17 empty fields make the 18 fields the simulator expects in a line from
        // the newer window.
        link.send(VoucherMessages::message(QStringLiteral("DATA"), QStringList{"1"} + QStringList(17, QString())));
        QTest::qWait(300);
    });
    link.connectTo(QStringLiteral("本地"));
    QTRY_VERIFY(link.isConnected());
    QVERIFY(link.send(VoucherMessages::status()));
    QTRY_VERIFY(boxShown);
    // What came so far is dropped so that the ending belongs to the last request. The end is
    // compared rather than the whole, because bytes of the flood may still come in ahead of the
    // reply.
    got.clear();
    QVERIFY(link.send(VoucherMessages::status()));
    QTRY_VERIFY(got.endsWith(VoucherMessages::replyBytes(VoucherMessages::Reply::Free)));
}

// Each row makes the simulator fail at one point of the dialogue. A failure before the totals
// means that nothing was uploaded; after them the outcome is unknown and the message says the
// vouchers may have been saved. END in the older window counts like the totals, except when the
// program refuses it.
void tst_UploadWindows::unansweredReplies_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");

    const QString nothingSent = QStringLiteral("，没有上传任何凭证，可以重新开始上传。");
    const QString silence = QStringLiteral("接口程序没有回应,本次没有上传任何凭证!");
    const QString unknownReply = QStringLiteral("接口程序的回复无法识别,本次没有上传任何凭证!");
    const auto mayHold = [](const QString &reason) {
        return QStringLiteral("凭证已全部发送，但%1，第三方财务软件中可能已保存本批凭证。\n"
                              "本批凭证没有标记为已上传。请先在第三方财务软件中核对，确认没有保存后再重新列出凭证上传！")
            .arg(reason);
    };
    const QStringList whole = QStringList{"状态"} + repeated("DATA", 3) + QStringList{"CHKJD"};
    // Takes the fault as a pointer to a member, so one helper serves silence, half replies,
    // unknown words, refusals and floods. The field count is 18 for the newer window, and rows for
    // the older one pass 11.
    const auto at = [](Point Behaviour::*fault, const Point &point, int fields = 18) {
        Behaviour behaviour;
        behaviour.*fault = point;
        behaviour.dataFields = fields;
        return behaviour;
    };

    QTest::newRow("silent at the status request")
        << false << at(&Behaviour::silentAt, Point::status()) << QStringList{"状态"} << silence
        << "凭证接口程序在1秒内没有回应状态查询" + nothingSent;
    QTest::newRow("silent after a line") << false << at(&Behaviour::silentAt, Point::data(2))
                                         << QStringList{"状态", "DATA", "DATA"} << silence
                                         << "凭证接口程序在1秒内没有回应第 2 条凭证数据" + nothingSent;
    QTest::newRow("silent after the totals")
        << false << at(&Behaviour::silentAt, Point::verdict()) << whole << "等待保存结果超时,上传结果未知!"
        << mayHold(QStringLiteral("接口程序在1.5秒内没有回复保存结果"));
    Behaviour utf8;
    utf8.utf8Replies = true;
    QTest::newRow("replies in UTF-8") << false << utf8 << QStringList{"状态"} << unknownReply
                                      << "凭证接口程序对状态查询的回复无法识别" + nothingSent;
    QTest::newRow("unknown word for a line") << false << at(&Behaviour::unknownWordAt, Point::data(1))
                                             << QStringList{"状态", "DATA"} << unknownReply
                                             << "凭证接口程序对第 1 条凭证数据的回复无法识别" + nothingSent;
    QTest::newRow("unknown word for the verdict")
        << false << at(&Behaviour::unknownWordAt, Point::verdict()) << whole << "保存结果无法识别,上传结果未知!"
        << mayHold(QStringLiteral("接口程序回复的保存结果无法识别"));
    QTest::newRow("half a reply to a line, then silence")
        << false << at(&Behaviour::halfReplyAt, Point::data(3)) << QStringList{"状态"} + repeated("DATA", 3) << silence
        << "凭证接口程序在1秒内没有回应第 3 条凭证数据" + nothingSent;
    QTest::newRow("half a verdict, then silence")
        << false << at(&Behaviour::halfReplyAt, Point::verdict()) << whole << "等待保存结果超时,上传结果未知!"
        << mayHold(QStringLiteral("接口程序在1.5秒内没有回复保存结果"));
    QTest::newRow("older window, silent after a line")
        << true << at(&Behaviour::silentAt, Point::data(1), 11) << QStringList{"DATA"} << silence
        << "凭证接口程序在1秒内没有回应第 1 条凭证数据" + nothingSent;
    // Words that answer nothing there, over and over: no reply is that long.
    const auto flood = [&at](const Point &point) {
        Behaviour behaviour = at(&Behaviour::floodAt, point);
        behaviour.floodBytes = 1024 * 1024;
        return behaviour;
    };
    QTest::newRow("a flood of words after a line")
        << false << flood(Point::data(2)) << QStringList{"状态", "DATA", "DATA"} << unknownReply
        << "凭证接口程序对第 2 条凭证数据的回复无法识别" + nothingSent;
    QTest::newRow("a flood of words for the verdict")
        << false << flood(Point::verdict()) << whole << "保存结果无法识别,上传结果未知!"
        << mayHold(QStringLiteral("接口程序回复的保存结果无法识别"));
    const QString refused = QStringLiteral("接口程序接收失败,本次没有上传任何凭证!");
    QTest::newRow("a line refused every time")
        << false << at(&Behaviour::refusedAt, Point::data(2)) << QStringList{"状态"} + repeated("DATA", 5) << refused
        << "凭证接口程序4次回复“接收失败”，没有收下第 2 条凭证数据" + nothingSent;
    // The program refused END four times, so it has not accepted the end of the batch. This counts
    // as nothing uploaded, although all lines were sent.
    QTest::newRow("older window, END refused every time")
        << true << at(&Behaviour::refusedAt, Point::verdict(), 11) << repeated("DATA", 3) + repeated("END", 4) << refused
        << "凭证接口程序4次回复“接收失败”，没有收下结束标志" + nothingSent;
    QTest::newRow("older window, silent after END")
        << true << at(&Behaviour::silentAt, Point::verdict(), 11) << repeated("DATA", 3) + QStringList{"END"}
        << "等待保存结果超时,上传结果未知!" << mayHold(QStringLiteral("接口程序在1.5秒内没有回复保存结果"));
}

// Checks the failure itself and then what the user can do next: nothing more with this list after
// an unknown outcome, or a complete new upload when nothing was saved.
void tst_UploadWindows::unansweredReplies()
{
    QFETCH(bool, older);
    QFETCH(Behaviour, behaviour);
    QFETCH(QStringList, words);
    QFETCH(QString, result);
    QFETCH(QString, message);
    // The two limits differ on purpose: the seconds named in the message, 1 or 1.5, show which of
    // the two waits ran out.
    Settings::setValue(Settings::kOwnSection, QStringLiteral("UploadReplySeconds"), QStringLiteral("1"));
    Settings::setValue(Settings::kOwnSection, QStringLiteral("UploadVerdictSeconds"), QStringLiteral("1.5"));
    m_server->setBehaviour(behaviour);
    m_db->exec(threeLines());
    QWidget *window = listD1In(older);
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), result);
    QCOMPARE(m_responder->texts().last(), message);
    QCOMPARE(m_server->words(), words);
    QCOMPARE(stamped(), QStringList{});
    QVERIFY(child<QPushButton>("Command4")->isEnabled());
    QVERIFY(!child<QLabel>("Label3")->isVisible());
    // The wording of the result decides which half of the checks applies, so new rows must end
    // their result with this phrase exactly when the outcome is unknown.
    const bool unknown = result.endsWith(QStringLiteral("上传结果未知!"));
    if (unknown) {
        // The package may hold them: kept, not stamped, not offered again.
        QCOMPARE(claims(), (QStringList{"报销单1 1002 1", "收入凭证20 1002 1"}));
        QVERIFY(!child<QPushButton>("Command5")->isEnabled());
        return;
    }
    // Nothing was saved: the claims went, and the upload starts over on a fresh connection.
    QCOMPARE(claims(), QStringList{});
    QVERIFY(child<QPushButton>("Command5")->isEnabled());
    // A new behaviour clears the fault but keeps the field count, because the older window still
    // sends 11 fields. The same simulator then has to accept the whole upload.
    Behaviour answers;
    answers.dataFields = behaviour.dataFields;
    m_server->setBehaviour(answers);
    QTRY_COMPARE(text("Text1(2)"), kConnected);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("上传凭证数据已保存"));
    QCOMPARE(stamped(), (QStringList{"BX1 1002", "V20 1002"}));
    QCOMPARE(claims(), QStringList{});
}

// Leaving is possible in three ways: closing the window, the close picture of the panel, and
// quitting the program. Each must ask first, and No must leave everything as it was.
void tst_UploadWindows::closedWhileVerdictAwaited_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("closedBy"); // "window", "panel" or "program"
    QTest::addColumn<bool>("goOn");
    QTest::newRow("window closed, the user goes on") << false << "window" << true;
    QTest::newRow("window closed, the user stays") << false << "window" << false;
    QTest::newRow("panel's close picture, the user goes on") << false << "panel" << true;
    QTest::newRow("program quit, the user goes on") << false << "program" << true;
    QTest::newRow("program quit, the user stays") << false << "program" << false;
    QTest::newRow("older window closed, the user goes on") << true << "window" << true;
}

// The simulator stays silent after the totals, and the window is then left in the middle of the
// wait. The close button of the panel is disabled during it, so it is not among the ways tested.
void tst_UploadWindows::closedWhileVerdictAwaited()
{
    QFETCH(bool, older);
    QFETCH(QString, closedBy);
    QFETCH(bool, goOn);
    Behaviour silent;
    silent.silentAt = Point::verdict();
    silent.dataFields = older ? 11 : 18;
    m_server->setBehaviour(silent);
    m_db->exec(threeLines());
    // Closing may delete the window, so it is watched by a QPointer; at the end both a deleted and
    // a hidden window count as closed.
    QPointer<QWidget> window = listD1In(older);
    // For quitting, the upload window moves into the main window. m_window gives it up and then
    // owns the main window instead, so child() still finds the widgets and closing m_window means
    // quitting.
    if (closedBy == QStringLiteral("program")) {
        MDIForm1 *main = MDIForm1::instance();
        main->showChild(m_window.release());
        m_window.reset(main);
        main->show();
    }
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_VERIFY(child<QLabel>("Label3")->isVisible());
    QVERIFY(!child<QPushButton>("Command4")->isEnabled());
    // Removes the boxes recorded since the window was opened, so the one box counted below is the
    // question about leaving.
    m_responder->clear();
    m_responder->answers << (goOn ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    if (closedBy == QStringLiteral("window"))
        window->close();
    else if (closedBy == QStringLiteral("panel"))
        child<QToolButton>("Image1(0)")->click();
    else
        m_window->close();
    QCOMPARE(m_responder->texts().size(), 1);
    QVERIFY(m_responder->texts().constFirst().startsWith(QStringLiteral("凭证已全部发送，正在等待接口程序回复保存结果。")));
    QCOMPARE(m_responder->messages.constFirst().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(stamped(), QStringList{});
    if (!goOn) {
        QVERIFY(window && window->isVisible());
        QVERIFY(child<QLabel>("Label3")->isVisible()); // still waiting
        // Held since before the totals went out.
        QCOMPARE(claims(), (QStringList{"报销单1 1002 1", "收入凭证20 1002 1"}));
        QVERIFY(!m_ended);
        return;
    }
    // Leaving does not release the claims: the program may still save the vouchers, so they stay
    // marked as unknown just as when the user stays.
    QCOMPARE(claims(), (QStringList{"报销单1 1002 1", "收入凭证20 1002 1"}));
    QCOMPARE(m_ended, closedBy == QStringLiteral("program"));
    if (closedBy == QStringLiteral("panel")) {
        QVERIFY(!child<QWidget>("Picture5")->isVisible());
        QVERIFY(child<QWidget>("Picture4")->isEnabled());
    } else {
        QVERIFY(!window || !window->isVisible());
    }
}

// A question about leaving must disappear once the wait it asks about has ended. Otherwise a late
// Yes would answer something that is no longer true.
void tst_UploadWindows::leavingQuestionGoesWhenTheWaitEnds()
{
    Settings::setValue(Settings::kOwnSection, QStringLiteral("UploadVerdictSeconds"), QStringLiteral("1"));
    Behaviour silent;
    silent.silentAt = Point::verdict();
    m_server->setBehaviour(silent);
    m_db->exec(threeLines());
    QWidget *window = listD1In(false);
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_VERIFY(child<QLabel>("Label3")->isVisible());

    // Real boxes from here: the user asks to close and leaves the question open until the wait runs out.
    m_responder.reset();
    const QString question = QStringLiteral("凭证已全部发送，正在等待接口程序回复保存结果。");
    const QString outcome = QStringLiteral("凭证已全部发送，但接口程序在1秒内没有回复保存结果");
    bool outcomeShown = false;
    bool questionStood = false;
    // window->close() does not return while a box is open, so a timer has to look for the boxes
    // and close them. It acts only once the box with the outcome is there, notes whether the
    // question still stands beside it, and then closes all of them.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        QList<QMessageBox *> boxes;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                boxes << box;
        }
        for (QMessageBox *box : boxes) {
            if (!box->text().startsWith(outcome))
                continue;
            outcomeShown = true;
            for (QMessageBox *other : boxes)
                questionStood = questionStood || other->text().startsWith(question);
            // Whatever stands, the test goes on.
            for (QMessageBox *other : boxes)
                other->done(other == box ? QMessageBox::Ok : QMessageBox::No);
        }
    });
    watcher.start(50);
    window->close();
    watcher.stop();
    // Back to recorded boxes as soon as the real ones are gone, so a box that comes up later
    // cannot stop the test.
    m_responder = std::make_unique<TestResponder>();
    QVERIFY(outcomeShown);
    QVERIFY(!questionStood);
    QVERIFY(window->isVisible()); // nobody answered Yes to a question about a wait that had ended
    QCOMPARE(text("Text2(1)"), QStringLiteral("等待保存结果超时,上传结果未知!"));
    QCOMPARE(claims(), (QStringList{"报销单1 1002 1", "收入凭证20 1002 1"}));
}

// What the listing does depends on who holds the voucher and whether that upload still runs. The
// user's own ended upload is listed, since the question follows at the start of the upload. The
// user's running upload and another user's unknown outcome are left out and named, each with its
// own advice.
void tst_UploadWindows::heldElsewhere_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("running"); // the claim's upload runs, else it ended without a verdict two days ago
    QTest::addColumn<bool>("totalsSent"); // its verdict is awaited
    QTest::addColumn<QString>("named"); // what the listing says; empty when it lists the record as ever
    const QString unknown = QStringLiteral(
        "用户 1001 张敏 上传以下凭证时没有收到接口程序的保存结果，本次没有列出：\n收入凭证 SZ1\n"
        "第三方财务软件中可能已有这些凭证。请上述用户在第三方财务软件中核对这些凭证是否已保存："
        "没有保存的，由该用户重新列出凭证并确认后上传；已经保存的，不要再上传。");
    const QString ownElsewhere =
        QStringLiteral("以下凭证正由您在另一窗口或另一台电脑上传，本次没有列出：\n收入凭证 SZ1\n那里上传结束后，请重新列出凭证。");
    // Its verdict awaited in another window, or its client died after the totals and has not lapsed yet.
    const QString ownUnknown = QStringLiteral(
        "您此前上传以下凭证时还没有收到接口程序的保存结果，上传结果未知，本次没有列出：\n收入凭证 SZ1\n"
        "那次上传结束后，请重新列出凭证；如果那里的程序已意外退出，这些凭证10分钟后可重新列出。"
        "再次上传前，请先在第三方财务软件中核对这些凭证是否已保存。");
    QTest::newRow("another user's unknown outcome") << false << "1001" << false << true << unknown;
    QTest::newRow("another user's, older window") << true << "1001" << false << true << unknown;
    // Listed as ever: the user is asked before sending them again.
    QTest::newRow("the user's own unknown outcome") << false << "1002" << false << true << "";
    QTest::newRow("the user's upload running in another window") << false << "1002" << true << false << ownElsewhere;
    QTest::newRow("the same, older window") << true << "1002" << true << false << ownElsewhere;
    QTest::newRow("the user's upload awaiting its verdict") << false << "1002" << true << true << ownUnknown;
}

// A running upload is written as a claim renewed a minute ago with an upload identifier. An ended
// one is two days old and has none.
void tst_UploadWindows::heldElsewhere()
{
    QFETCH(bool, older);
    QFETCH(QString, holder);
    QFETCH(bool, running);
    QFETCH(bool, totalsSent);
    QFETCH(QString, named);
    m_db->exec(threeLines()
               + QStringLiteral("INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张敏'), ('1002', '李强');"
                                "INSERT INTO [凭证上传认领] ([凭证种类], [凭证ID], [认领人], [认领时间], [结果未知], [上传标识]) "
                                "VALUES ('收入凭证', 20, '%1', datetime('now', 'localtime', '%2'), %3, %4);")
                     .arg(holder, running ? "-1 minutes" : "-2 days", totalsSent ? "1" : "0",
                          running ? "'another window'" : "NULL"));
    QWidget *window = listD1In(older);
    auto *grid = child<FlexGrid>("MSFlexGrid1");
    if (named.isEmpty()) {
        QCOMPARE(grid->rows(), 5);
        QVERIFY(m_responder->texts().isEmpty());
        return;
    }
    QCOMPARE(m_responder->texts(), QStringList{named});
    // The income voucher is missing from the list, so two claim lines remain: 3 rows with the
    // heading in the older window, 4 in the newer one, which adds a total.
    QCOMPARE(grid->rows(), older ? 3 : 4);
    QCOMPARE(grid->textMatrix(2, 2), QStringLiteral("BX1"));
    if (older)
        QCOMPARE(child<QLabel>("Label1(3)")->text(), QStringLiteral("部门：物业一部 共【2】条凭证数据"));
    else
        QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("凭证明细数据共【2】条，【借方金额：113.00】【贷方金额：0.00】"));

    // The rest uploads; the other claim stays as it was.
    if (older) {
        Behaviour fields;
        fields.dataFields = 11;
        m_server->setBehaviour(fields);
    }
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("上传凭证数据已保存"));
    QCOMPARE(stamped(), QStringList{"BX1 1002"});
    // Neither the listing nor the upload of the remaining claim may touch the claim held
    // elsewhere, its mark included.
    QCOMPARE(claims(), QStringList{QStringLiteral("收入凭证20 %1 %2").arg(holder, totalsSent ? "1" : "0")});
}

void tst_UploadWindows::failedReleaseIsTriedAgain_data()
{
    QTest::addColumn<bool>("onTimer"); // freed by the retry on the timer, else by the next start
    QTest::newRow("the next start frees them first") << false;
    QTest::newRow("the timer frees them") << true;
}

// The database is locked by another program at the moment when the claims should be marked before
// the totals. The upload stops without sending them, and its claims cannot be released either.
// They have to be freed later, by the timer or by the next start.
void tst_UploadWindows::failedReleaseIsTriedAgain()
{
    QFETCH(bool, onTimer);
    // With the usual timeout each blocked write would wait much longer before failing. The shared
    // connection is opened again for the shorter value to apply to it.
    Connection::setBusyTimeout(std::chrono::milliseconds(200));
    DBConnection().reopen(false);
    if (onTimer)
        UploadBatch::setRenewalIntervalMs(50);
    m_db->exec(threeLines());
    // Another program writes from the last line on: the hold before the totals fails, and so does the release.
    std::unique_ptr<LockHolder> lock;
    // The lock is taken when the third and last line arrives, after the claims were written and
    // before they are marked. The test on "lock" keeps later messages from taking it twice.
    connect(m_server.get(), &VoucherInterfaceServer::messageReceived, this, [&] {
        if (!lock && m_server->words().count(QStringLiteral("DATA")) == 3)
            lock = std::make_unique<LockHolder>(m_db->file(), LockHolder::Lock::Write);
    });
    QWidget *window = listD1In(false);
    openPanelAndConnect(window);
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("没有发送合计,本次没有上传任何凭证!"));
    QVERIFY(lock && lock->holds());
    // The claims are still there with the mark 0: the hold was not written, and neither was the
    // release.
    QCOMPARE(claims(), (QStringList{"报销单1 1002 0", "收入凭证20 1002 0"}));
    lock->commit();

    if (onTimer) {
        {
            // Another window's transaction waits in the event loop: the retry is not to join it.
            Transaction other(DBConnection());
            // With a retry due every 50 ms, about six fall within these 300 ms. None may begin a
            // transaction while another one is open on the shared connection, since its release
            // would then be committed or undone along with foreign work.
            const QString sent = statementsSentBy(m_db->folder(), [] { QTest::qWait(300); });
            QVERIFY2(!sent.contains(QStringLiteral("TRANSACTION")), qPrintable(sent));
            other.commit();
        }
        QTRY_COMPARE(claims(), QStringList{});
        return;
    }
    // The stopped upload ended its connection, so the next start has to wait until the link is up
    // again. That start must clear the user's own leftover claims first, or they would look like
    // an upload in another window.
    QTRY_COMPARE(text("Text1(2)"), kConnected);
    m_responder->clear();
    child<QPushButton>("Command5")->click();
    QTRY_COMPARE(text("Text2(1)"), QStringLiteral("上传凭证数据已保存"));
    QCOMPARE(m_responder->texts().last(), QStringLiteral("凭证上传成功，并且已被保存！"));
    QCOMPARE(stamped(), (QStringList{"BX1 1002", "V20 1002"}));
    QCOMPARE(claims(), QStringList{});
}

// The same vouchers are sent twice with the user's consent, and both verdicts arrive. The first to
// stamp wins; the second is told that the vouchers are already marked. They are stamped once and
// no claim is left.
void tst_UploadWindows::crossedVerdictsOfAConfirmedResend()
{
    m_db->exec(threeLines());
    // One user's two desks: the first waits on its verdict so long that its claims look left behind.
    Connection secondConnection({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    secondConnection.open();
    UploadDocument first(DBConnection());
    UploadDocument second(secondConnection);
    for (UploadDocument *desk : {&first, &second})
        QVERIFY(desk->activate().isDone());
    QVERIFY(first.list({{"D1", "物业一部"}}, false, LoginRecord.LoginUserID).isDone());
    QVERIFY(first.batch().claim(first.lines(), "1002", false).isDone());
    QVERIFY(first.batch().holdForVerdict().isDone());
    // Setting the time of the claims back one minute beyond their lifetime makes the first upload
    // look abandoned. That is why the second desk gets all three lines in its list.
    m_db->exec(QStringLiteral("UPDATE [凭证上传认领] SET [认领时间] = datetime('now', 'localtime', '-%1 minutes');")
                   .arg(UploadRecords::kClaimLifeMinutes + 1));

    // The second desk sends them again once its user confirmed it; both verdicts come.
    QVERIFY(second.list({{"D1", "物业一部"}}, false, LoginRecord.LoginUserID).isDone());
    QCOMPARE(second.lines().size(), 3);
    // The first attempt without consent returns the question and takes nothing over. The same call
    // with true takes the claims from the first desk.
    QVERIFY(UploadBatch::isResendQuestion(second.batch().claim(second.lines(), "1002", false)));
    QVERIFY(second.batch().claim(second.lines(), "1002", true).isDone());
    QVERIFY(second.batch().holdForVerdict().isDone());
    // The first desk no longer holds the claims but may still stamp, because the program did save
    // its vouchers and nobody has stamped them yet.
    QVERIFY(first.markUploaded().isDone());
    QVERIFY(second.markUploaded().message().text.startsWith(
        QStringLiteral("接口程序已保存凭证，但以下凭证已被其他用户标记为已上传")));
    QCOMPARE(stamped(), (QStringList{"BX1 1002", "V20 1002"}));
    QCOMPARE(claims(), QStringList{});
}

// Two debits of 500000000000000 add up to 10 to the power of 15, which is too much, while
// 900000000000000 on one side is accepted. In the second row debit and credit together would be
// beyond the range as well, but the two sides are totalled separately.
void tst_UploadWindows::listingBeyondTheRange_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("message"); // empty when the list is made
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("debit total beyond the range")
        << claim(2, "BX2") + claimLine(2, "660201", "纸", "500000000000000") + claim(3, "BX3")
               + claimLine(3, "660202", "车", "500000000000000")
        << "借方金额合计超出允许的范围，凭证列表不能生成，请先核对以下凭证的金额：\n报销单【BX2】(ID：2)\n报销单【BX3】(ID：3)"
        << "凭证列表没有生成" << " 凭证列表没有生成！";
    QTest::newRow("debit and credit each within the range, their sum beyond")
        << claim(2, "BX2") + claimLine(2, "660201", "纸", "900000000000000") + voucher(20, "SZ1", 0)
               + voucherLine(20, "6001", "0", "900000000000000")
        << "" << "凭证明细数据共【2】条，【借方金额：900000000000000.00】【贷方金额：900000000000000.00】"
        << " 上传的财务凭证数据提取完毕！";
}

// A total out of range gives no list at all instead of a partial one: just the heading row is
// left, and the box names the records to look at. Otherwise there are 4 rows: the heading, two
// lines and the total.
void tst_UploadWindows::listingBeyondTheRange()
{
    QFETCH(QString, rows);
    QFETCH(QString, message);
    QFETCH(QString, status);
    QFETCH(QString, verdict);
    m_db->exec(rows);
    openWindow();
    listD1();
    QCOMPARE(m_responder->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(child<QLabel>("Label2")->text(), status);
    QCOMPARE(child<QStatusBar>("StatusBar1")->findChildren<QLabel *>().value(6)->text(), verdict);
    QCOMPARE(child<FlexGrid>("MSFlexGrid1")->rows(), message.isEmpty() ? 4 : 1);
}
