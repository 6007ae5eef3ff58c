/*
 * Drives the main window of the shell through its commands and its keyboard menus, against a
 * database set up anew for each test. A test fills the globals LoginRecord and CommandLine, then
 * creates the window, because the rights and the way of logging off follow from them. It triggers
 * actions and looks at the results: enabled commands, child windows in the MDI area, the signal
 * file in the database folder, raised titles and the ended flag. Hooks put in place by init()
 * record an ending program or a raised foreign window, so that the test process lives on. The
 * banner test stands apart and checks plain arithmetic without a window.
 */
#include "shell/BannerPicture.h"
#include "session/core/LoginRecord.h"
#include "shell/MDIForm1.h"
#include "shell/core/ProgramExit.h"
#include "shell/core/SignIn.h"
#include "shell/frmLogin.h"
#include "ui/ForeignWindow.h"
#include "base/Settings.h"
#include "ui/Twips.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/SecretsGroup.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Titles handed to recordRaise() since init() last emptied the list. handedOverLogOff() counts
// them.
QStringList g_raised;

// Takes the place of the real raiser and reports success, so no window of another program has to
// exist.
bool recordRaise(const QString &title)
{
    g_raised << title;
    return true;
}

// Names come in the order of commands(), not sorted, so callers sort both sides before they
// compare. Separators are actions too and are left out.
QStringList enabledCommands(const MDIForm1 *window)
{
    QStringList names;
    for (QAction *action : window->commands()) {
        if (action->isEnabled() && !action->isSeparator())
            names << action->objectName();
    }
    return names;
}

// Expected to be enabled for a post without a single rights row, and again after a log-off. A row
// that denies one of them still wins, as the log-off case in rights_data() shows.
const QStringList kAlwaysAvailable = {QStringLiteral("退出系统"), QStringLiteral("退出"), QStringLiteral("注销"),
                                      QStringLiteral("关于"), QStringLiteral("关于软件"), QStringLiteral("联系我们")};

// Answers the modal login of a re-login as soon as it shows.
void answerRelogin(const QString &user, const QString &password, int postRow = -1)
{
    // Must be queued before the command that opens the login: trigger() does not return while the
    // modal dialog runs, and the zero timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [=] {
        auto *login = dynamic_cast<frmLogin *>(QApplication::activeModalWidget());
        QVERIFY(login);
        // An empty user name stands for pressing Cancel.
        if (user.isEmpty()) {
            control<QPushButton>(login, "cmdCancel")->click();
            return;
        }
        control<QLineEdit>(login, "TxtUser")->setText(user);
        control<QLineEdit>(login, "txtPassword")->setText(password);
        login->signIn();
        // A row of -1 means that signIn() alone completes the login. Otherwise the user holds
        // several posts and the zero-based row picks one, so 1 takes the second.
        if (postRow >= 0) {
            control<QListWidget>(login, "List1")->setCurrentRow(postRow);
            login->choosePost();
        }
    });
}

// Ten comma-separated fields in the order that LoginRecordFields::fromFields() reads them. The
// fifth, P001, is the post code, from which the rights follow.
const QString kCashier = QStringLiteral("1001,张敏,0101,财务部,P001,出纳,02,职能部门,CW,财务类");

// The main window of a post of the demo data, signed in as handed over, active.
MDIForm1 *signedInAs(const QString &fields)
{
    // Both globals are set before the window is made. The record decides the rights, while a
    // filled command line marks a sign-in handed over by another program, so that logging off
    // writes the signal file instead of asking for a new login.
    CommandLine = fields;
    LoginRecord = LoginRecordFields::fromFields(fields.split(u','));
    MDIForm1::showAfterLogin();
    MDIForm1 *window = MDIForm1::existing();
    // Key tests need the active window, not merely a visible one. The result is null when
    // activation times out, so callers check it first.
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

// The top menu the bar has dropped, by its control name.
QString droppedMenu(MDIForm1 *window)
{
    // The popup counts only if it belongs to the action the bar has active. A context menu or an
    // open submenu therefore gives an empty name, just like no popup at all.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu || window->menuBar()->activeAction() != menu->menuAction())
        return {};
    return menu->objectName();
}

QString activeChild(MDIForm1 *window)
{
    // Empty when no child is active, so a comparison with an expected name fails instead of
    // dereferencing null.
    QMdiSubWindow *sub = window->clientArea()->activeSubWindow();
    return sub ? sub->widget()->objectName() : QString();
}

// The main window of the super-user, shown at a size of its own.
MDIForm1 *shownMainWindow()
{
    // Set before instance() creates the window. The super-user can open the children without any
    // call of grant().
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1 *window = MDIForm1::instance();
    window->setGeometry(0, 0, 1600, 1000);
    window->show();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

} // namespace

// Qt Test runs the private slots in order of declaration, with init() and cleanup() around each
// data row. A slot ending in _data fills the table for the slot of the same name without the
// suffix, so the two names must be kept in step.
class tst_MainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rights_data();
    void rights();
    void menuTreeNamesAreTheControls();
    void windowOpensOnce();
    void childOpensAtItsSize_data();
    void childOpensAtItsSize();
    void childFillsASmallerWorkspace();
    void childrenStayInsideTheWorkspace();
    void childCentred_data();
    void childCentred();
    void chosenChildTakesTheFront();
    void childBesideAMaximisedOne_data();
    void childBesideAMaximisedOne();
    void exitClosesTheFrame_data();
    void exitClosesTheFrame();
    void handedOverLogOff();
    void reloginAppliesTheNewRights_data();
    void reloginAppliesTheNewRights();
    void reloginCancelEndsTheProgram();
    void exitWritesNoSignal();
    void bannerCopies_data();
    void bannerCopies();
    void keysDropTheFirstEnabledMenu_data();
    void keysDropTheFirstEnabledMenu();
    void cashierWorksByKeys();

private:
    // Takes SQL value tuples of group, command name and 0 or 1, for example "(71, '票据管理', 1)".
    // Must run before the window reads its rights.
    void grant(const QString &rows);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    // Set by the end-program hook, where the real program would have stopped.
    bool m_ended = false;
};

void tst_MainWindow::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    m_ended = false;
    // Without the hook, the exit command would end the test run itself.
    setEndProgramHook([this] { m_ended = true; });
    g_raised.clear();
    ForeignWindow::setRaiser(recordRaise);
    // Post T1 is the one that grant() gives groups to. Until then it has no rights of its own,
    // which is the starting point of the rights cases.
    LoginRecord = LoginRecordFields::fromFields({"T", "测试", "0101", "财务部", "T1"});
    // Empty means that nobody handed over a sign-in, so a log-off asks for a new login. Tests of
    // the handed-over case fill it themselves.
    CommandLine.clear();
}

void tst_MainWindow::cleanup()
{
    // The window goes first, while the responder and the database its children work with still
    // exist.
    MDIForm1::destroy();
    m_responder.reset();
    m_db.reset();
}

void tst_MainWindow::grant(const QString &rows)
{
    // With no rows the second INSERT would end in a bare VALUES, which is not valid SQL. The post
    // then also stays without any group.
    if (rows.isEmpty())
        return;
    // T1 holds groups 71 and 72. Group 73 is listed with 0, which must count as not held, so rows
    // given for it change nothing.
    m_db->exec(QStringLiteral("INSERT INTO [岗位权限设置] ([组代号], [岗位代号], [授权]) VALUES (71, 'T1', 1), (72, 'T1', 1), "
                              "(73, 'T1', 0);"
                              "INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES ")
               + rows + u';');
}

void tst_MainWindow::rights_data()
{
    QTest::addColumn<QString>("grants");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("no rows") << "" << kAlwaysAvailable;
    // Rights of several groups add up: group 71 denies 票据入库 and group 72 allows it, so it is
    // enabled.
    QTest::newRow("true beats false") << "(71, '票据管理', 1), (71, '票据入库', 0), (72, '票据入库', 1)"
                                      << kAlwaysAvailable + QStringList{"票据管理", "票据入库"};
    QTest::newRow("only false") << "(71, '票据管理', 1), (71, '票据入库', 0), (72, '票据入库', 0)"
                                << kAlwaysAvailable + QStringList{"票据管理"};
    // A command's right does not depend on its menu's: the command is enabled though 票据管理 has no
    // row.
    QTest::newRow("command without its menu") << "(71, '票据入库', 1)" << kAlwaysAvailable + QStringList{"票据入库"};
    // A single 0 row takes 注销 out of the always available commands and leaves the other five.
    QTest::newRow("a row disables log-off") << "(71, '注销', 0)" << QStringList{"退出系统", "退出", "关于", "关于软件", "联系我们"};
    // Names are compared exactly: neither other letter case nor a trailing blank is forgiven.
    QTest::newRow("case and blanks match nothing") << "(71, 'finorac', 1), (71, '票据管理 ', 1), (71, '其它模块', 1)"
                                                   << kAlwaysAvailable;
    QTest::newRow("group not held") << "(73, '设置', 1)" << kAlwaysAvailable;
    // A granted right does not bring back a hidden command: 封帐及解封 has a 1 here and is still
    // missing from the expected list.
    QTest::newRow("hidden command stays hidden") << "(71, 'FinoraC', 1), (71, '封帐及解封', 1)"
                                                 << kAlwaysAvailable + QStringList{"FinoraC"};
}

void tst_MainWindow::rights()
{
    QFETCH(QString, grants);
    QFETCH(QStringList, enabled);
    grant(grants);
    MDIForm1::showAfterLogin();
    MDIForm1 *window = MDIForm1::existing();
    QStringList actual = enabledCommands(window);
    actual.sort();
    enabled.sort();
    QCOMPARE(actual, enabled);
    QVERIFY(!window->command(QStringLiteral("封帐及解封"))->isVisible());
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_MainWindow::menuTreeNamesAreTheControls()
{
    MDIForm1 *window = MDIForm1::instance();
    // One action per entry of the menu tree, separators included, so an entry that builds no
    // action shows up as a difference in size.
    QCOMPARE(window->commands().size(), MDIForm1::menuTree().size());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("支付确认清单查询和打印")));
    // The object name is the control's unique name and may differ from the caption. Lookups must
    // use the name.
    QCOMPARE(window->findChild<QAction *>(QStringLiteral("统计报表CW"))->text(), QStringLiteral("统计报表"));
    QCOMPARE(window->findChild<QAction *>(QStringLiteral("hb20180723"))->isSeparator(), true);
    QCOMPARE(window->findChild<QAction *>(QStringLiteral("hb20180723"))->text(), QString()); // no stray "-"
    QCOMPARE(window->windowTitle(), QStringLiteral(" Finora"));
}

void tst_MainWindow::windowOpensOnce()
{
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1::showAfterLogin();
    MDIForm1 *window = MDIForm1::existing();
    // Searches the top-level widgets because the about window is not a child of the MDI area.
    // Hidden ones are ignored.
    const auto openAbouts = [] {
        QList<QWidget *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmAbout") && w->isVisible())
                found << w;
        }
        return found;
    };
    window->command(QStringLiteral("关于软件"))->trigger();
    const QList<QWidget *> first = openAbouts();
    QCOMPARE(first.size(), 1);
    window->command(QStringLiteral("关于软件"))->trigger();
    // Compares the pointers, not just the count: closing the first window and opening another
    // would fail as well.
    QCOMPARE(openAbouts(), first);
}

void tst_MainWindow::childOpensAtItsSize_data()
{
    QTest::addColumn<QString>("command");
    // Sizes are in twips, 1440 to the inch. At 96 dpi that is 15 to a pixel, so 21135 by 10950
    // comes to 1409 by 730 pixels.
    QTest::addColumn<QSize>("twips");
    QTest::newRow("payment") << QStringLiteral("报销支付确认") << QSize(21135, 10950);
    QTest::newRow("paid lists") << QStringLiteral("报销支付清单") << QSize(15000, 9000);
    QTest::newRow("slips") << QStringLiteral("支付确认清单查询和打印") << QSize(14475, 8940);
    QTest::newRow("account mapping") << QStringLiteral("财务科目第三方软件对照表设置") << QSize(18000, 10500);
}

void tst_MainWindow::childOpensAtItsSize()
{
    QFETCH(QString, command);
    QFETCH(QSize, twips);
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1 *window = MDIForm1::instance();
    // Large enough for the biggest child in the table. In a smaller workspace the child would be
    // fitted to it, as childFillsASmallerWorkspace() checks.
    window->setGeometry(0, 0, 2400, 1400);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    window->command(command)->trigger();
    QMdiSubWindow *sub = window->clientArea()->activeSubWindow();
    QVERIFY(sub);
    QVERIFY(sub->isVisible());
    // Retried because the size may settle only after further layout events.
    QTRY_COMPARE(sub->widget()->size(), QSize(twipsToPixels(twips.width()), twipsToPixels(twips.height())));
    // The form fills the inside of its frame exactly, with no gap and nothing cut off.
    QCOMPARE(sub->widget()->size(), sub->contentsRect().size());
}

void tst_MainWindow::childFillsASmallerWorkspace()
{
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1 *window = MDIForm1::instance();
    window->setGeometry(0, 0, 900, 600);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    window->command(QStringLiteral("报销支付确认"))->trigger();
    QMdiSubWindow *sub = window->clientArea()->activeSubWindow();
    QVERIFY(sub);
    // The child wants about 1409 by 730 pixels at 96 dpi, more than a 900 by 600 window offers, so
    // it takes exactly the visible workspace.
    QCOMPARE(sub->geometry(), window->clientArea()->viewport()->rect());
}

void tst_MainWindow::childrenStayInsideTheWorkspace()
{
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1 *window = MDIForm1::instance();
    window->setGeometry(0, 0, 1600, 1000);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The children stay open side by side on purpose. Each would fit on its own, but a placement
    // that steps every new child further along could push a later one over the edge.
    const QRect workspace = window->clientArea()->viewport()->rect();
    for (const char *command : {"报销支付确认", "支付确认清单查询和打印", "财务科目第三方软件对照表设置"}) {
        window->command(QString::fromUtf8(command))->trigger();
        QMdiSubWindow *sub = window->clientArea()->activeSubWindow();
        QVERIFY2(workspace.contains(sub->geometry()), command);
    }
}

void tst_MainWindow::childCentred_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("tax machines") << QStringLiteral("税控机设置");
    QTest::newRow("book sharing") << QStringLiteral("票据簿共用设置");
    QTest::newRow("single-bill use") << QStringLiteral("票据使用情况");
    QTest::newRow("holdings of an office") << QStringLiteral("管理处现有票据查询");
}

void tst_MainWindow::childCentred()
{
    QFETCH(QString, command);
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1 *window = MDIForm1::instance();
    window->setGeometry(0, 0, 1600, 1000);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    window->command(command)->trigger();
    QMdiSubWindow *sub = window->clientArea()->activeSubWindow();
    QVERIFY(sub);
    // Both centres are in viewport coordinates. Integer halving can shift each axis by a pixel,
    // hence the tolerance of two in all.
    const QPoint offset = sub->geometry().center() - window->clientArea()->viewport()->rect().center();
    QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

// A child that shows again while the area restores it for another, or whose top-level window
// regains the focus, must not take the front back.
void tst_MainWindow::chosenChildTakesTheFront()
{
    MDIForm1 *window = shownMainWindow();
    QVERIFY(window);
    QMdiArea *area = window->clientArea();
    const auto settle = [] {
        // Handling one event may post another, so a single pass could miss an activation that
        // arrives late.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    // Maps each opened child to the command that opened it. Where two commands lead to the same
    // child, the later one replaces the earlier.
    QHash<QMdiSubWindow *, QString> commands;
    for (const MDIForm1::MenuItem &item : MDIForm1::menuTree()) {
        if (item.command != MDIForm1::Command::OpenChild)
            continue;
        window->command(QString::fromUtf8(item.name))->trigger();
        settle();
        for (QMdiSubWindow *sub : area->subWindowList()) {
            if (sub->widget()->objectName() == QString::fromUtf8(item.window))
                commands.insert(sub, QString::fromUtf8(item.name));
        }
    }
    // Keeps the loops below from passing merely because hardly any child was opened.
    QVERIFY(commands.size() > 15);

    QMenu *about = window->menuBar()->findChild<QMenu *>(QStringLiteral("关于"));
    // A second top-level window, needed to take the focus away from the main window and give it
    // back.
    QWidget elsewhere;
    elsewhere.show();
    for (QMdiSubWindow *sub : area->subWindowList()) {
        const QByteArray title = sub->windowTitle().toUtf8();
        // Emitted by hand so that the menu brings its window list up to date without being shown.
        emit about->aboutToShow();
        for (QAction *action : about->actions()) {
            // The window entries are checkable and carry something before the title, such as the
            // number that cashierWorksByKeys() presses, so only the end of the text is compared.
            if (action->isCheckable() && action->text().endsWith(sub->windowTitle()))
                action->trigger();
        }
        settle();
        QVERIFY2(area->activeSubWindow() == sub, title.constData());

        // A round trip of the focus, after which the chosen child must still be in front.
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        settle();
        QVERIFY2(area->activeSubWindow() == sub, title.constData());
    }
    // Triggering the command of a child that is already open must bring that same child forward,
    // not build a second one.
    for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
        window->command(it.value())->trigger();
        settle();
        QVERIFY2(area->activeSubWindow() == it.key(), qPrintable(it.value()));
    }
}

void tst_MainWindow::childBesideAMaximisedOne_data()
{
    QTest::addColumn<QString>("maximised");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QSize>("twips");
    // The first command opens a child that maximises itself. The second opens one with a size of
    // its own, which must survive being maximised alongside.
    QTest::newRow("paid lists") << QStringLiteral("收入凭证审核") << QStringLiteral("报销支付清单") << QSize(15000, 9000);
    QTest::newRow("slips") << QStringLiteral("票据入库") << QStringLiteral("支付确认清单查询和打印") << QSize(14475, 8940);
    QTest::newRow("book sharing") << QStringLiteral("票据入库") << QStringLiteral("票据簿共用设置") << QSize(9000, 7200);
}

// Shown maximised like the other, and restored to its own size inside the workspace.
void tst_MainWindow::childBesideAMaximisedOne()
{
    QFETCH(QString, maximised);
    QFETCH(QString, command);
    QFETCH(QSize, twips);
    MDIForm1 *window = shownMainWindow();
    QVERIFY(window);
    QMdiArea *area = window->clientArea();
    const QRect workspace = area->viewport()->rect();
    window->command(maximised)->trigger();
    QMdiSubWindow *first = area->activeSubWindow();
    // The later checks mean something only once the first child really is maximised, so wait for
    // that.
    QTRY_VERIFY(first->isMaximized());

    window->command(command)->trigger();
    QMdiSubWindow *sub = area->activeSubWindow();
    QVERIFY(sub != first);
    QVERIFY(sub->isMaximized());
    QCOMPARE(sub->geometry(), workspace);
    QCOMPARE(sub->widget()->geometry(), sub->contentsRect()); // the window fills its frame, no empty page around it

    // Choosing the first child again hands the maximised state to it and restores the second,
    // which is when the second's own size becomes visible.
    area->setActiveSubWindow(first);
    QTRY_COMPARE(first->geometry(), workspace);
    QVERIFY(!sub->isMaximized());
    QCOMPARE(sub->widget()->size(), QSize(twipsToPixels(twips.width()), twipsToPixels(twips.height())));
    QVERIFY2(workspace.contains(sub->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())));
}

void tst_MainWindow::exitClosesTheFrame_data()
{
    QTest::addColumn<QString>("command");
    // The exit button has a different control name from window to window, and one name recurs in
    // several: Command4 serves three of the rows.
    QTest::addColumn<QString>("exitButton");
    QTest::newRow("payment") << QStringLiteral("报销支付确认") << QStringLiteral("Command13");
    QTest::newRow("paid lists") << QStringLiteral("报销支付清单") << QStringLiteral("Command5");
    QTest::newRow("slips") << QStringLiteral("支付确认清单查询和打印") << QStringLiteral("Command3");
    QTest::newRow("account mapping") << QStringLiteral("财务科目第三方软件对照表设置") << QStringLiteral("Command4");
    QTest::newRow("income audit") << QStringLiteral("收入凭证审核") << QStringLiteral("Command4");
    QTest::newRow("tax machines") << QStringLiteral("税控机设置") << QStringLiteral("Command6");
    QTest::newRow("bill managers") << QStringLiteral("票据管理人员设置") << QStringLiteral("Command8");
    QTest::newRow("book sharing") << QStringLiteral("票据簿共用设置") << QStringLiteral("Command3");
    QTest::newRow("stock-in") << QStringLiteral("票据入库") << QStringLiteral("Command4");
}

void tst_MainWindow::exitClosesTheFrame()
{
    QFETCH(QString, command);
    QFETCH(QString, exitButton);
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1 *window = MDIForm1::instance();
    window->show();
    QMdiArea *area = window->clientArea();

    window->command(command)->trigger();
    QCOMPARE(area->subWindowList().size(), 1);
    // The guarded pointer turns null when the frame is deleted. A frame that was merely hidden
    // would keep it set and fail the wait below.
    QPointer<QMdiSubWindow> frame = area->activeSubWindow();
    frame->widget()->findChild<QPushButton *>(exitButton)->click();
    QTRY_VERIFY(!frame);
    QVERIFY(area->subWindowList().isEmpty());

    // Opening again must build a complete new child, with no trace of the closed one in the list.
    window->command(command)->trigger();
    QCOMPARE(area->subWindowList().size(), 1);
    QVERIFY(area->subWindowList().constFirst()->widget());
}

void tst_MainWindow::handedOverLogOff()
{
    CommandLine = QStringLiteral("1001,张敏,0101,财务部,P001,出纳,02,职能部门,CW,财务类");
    LoginRecord.LoginPostCode = QStringLiteral("P001");
    MDIForm1::showAfterLogin();
    MDIForm1 *window = MDIForm1::existing();
    // Plain widgets are enough to see that log-off empties the workspace. The area takes ownership
    // of them.
    for (int i = 0; i < 3; ++i)
        window->clientArea()->addSubWindow(new QWidget)->show();
    // A signal left from before must not be taken for the one written here.
    QFile::remove(m_db->folder() + QStringLiteral("/Command.Dll"));

    // The second run starts with the file already there, no children open and nobody signed in,
    // and must give the same result.
    for (int run = 0; run < 2; ++run) {
        // The signal is the user's alone, whatever the umask.
        const mode_t saved = ::umask(0);
        // With a umask of 0 nothing strips permission bits, so the narrow mode checked below must
        // come from the program itself.
        window->command(QStringLiteral("注销"))->trigger();
        ::umask(saved);
        QVERIFY(window->clientArea()->subWindowList().isEmpty());
        QFile signal(m_db->folder() + QStringLiteral("/Command.Dll"));
        QVERIFY(signal.open(QIODevice::ReadOnly));
        // Exactly these six bytes. After the second run this also proves that the file was
        // replaced, as appending would leave twelve.
        QCOMPARE(signal.readAll(), QByteArray::fromHex("D7A2CFFA0D0A"));
        // Qt reports the rights of the current user in addition to those of the owner. Those flags
        // are masked out, which leaves read and write for the owner and nothing for group or
        // others.
        QCOMPARE(signal.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }
    // One raise for each of the two log-offs, both with the same title.
    QCOMPARE(g_raised, QStringList(2, QStringLiteral("Corvanta系统2011版")));
    // Nobody can go on as the user who left.
    QStringList enabled = enabledCommands(window);
    enabled.sort();
    QStringList expected = kAlwaysAvailable;
    expected.sort();
    QCOMPARE(enabled, expected);
    QCOMPARE(LoginRecord, LoginRecordFields());
    // Log-off in a handed-over session leaves this program running, without a user.
    QVERIFY(!m_ended);
}

void tst_MainWindow::reloginAppliesTheNewRights_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("postRow");
    // One command the new user must have and one the new user must lack. The pair is enough to
    // tell the new rights from the old.
    QTest::addColumn<QString>("oneEnabled");
    QTest::addColumn<QString>("oneDisabled");
    QTest::newRow("accountant") << "1002" << -1 << "收入凭证审核" << "报销支付确认";
    QTest::newRow("second post of a cashier") << "1001" << 1 << "票据入库" << "报销支付确认";
    QTest::newRow("super-user") << "admin" << -1 << "票据入库" << "封帐及解封";
}

void tst_MainWindow::reloginAppliesTheNewRights()
{
    QFETCH(QString, user);
    QFETCH(int, postRow);
    QFETCH(QString, oneEnabled);
    QFETCH(QString, oneDisabled);
    const QString section = QString::fromLatin1(Settings::kOwnSection);
    // The super-user's name and password hash come from the settings, not from the demo data, so
    // they must be stored before the login is answered.
    Settings::setSystemValue(section, QStringLiteral("SuperUserName"), QStringLiteral("admin"));
    Settings::setSystemValue(section, QStringLiteral("SuperUserPasswordHash"), SignIn::hashPassword(QStringLiteral("123456")),
                             secretsGroup());
    // Starts as the cashier, who may use 报销支付确认. The first two rows expect that command to be
    // disabled afterwards, so rights left over from before would show.
    LoginRecord.LoginPostCode = QStringLiteral("P001");
    MDIForm1::showAfterLogin();
    MDIForm1 *window = MDIForm1::existing();
    window->clientArea()->addSubWindow(new QWidget)->show();

    answerRelogin(user, QStringLiteral("123456"), postRow);
    // Returns only when the modal login has been answered, so the results can be checked straight
    // away.
    window->command(QStringLiteral("注销"))->trigger();

    QVERIFY(window->clientArea()->subWindowList().isEmpty());
    QVERIFY(window->command(oneEnabled)->isEnabled());
    QVERIFY(!window->command(oneDisabled)->isEnabled());
    // The super-user signs in without a user name in the record, whereas the other users must have
    // one.
    QCOMPARE(LoginRecord.LoginUserName.isEmpty(), user == QLatin1String("admin"));
    QVERIFY(!QFile::exists(m_db->folder() + QStringLiteral("/Command.Dll")));
    // The same window object goes on with new rights. Pointers to it stay valid across a re-login.
    QCOMPARE(MDIForm1::existing(), window);
}

void tst_MainWindow::reloginCancelEndsTheProgram()
{
    MDIForm1::showAfterLogin();
    // Queues the Cancel click. Without a new user there is nobody to go on as, so the program must
    // end.
    answerRelogin({}, {});
    MDIForm1::existing()->command(QStringLiteral("注销"))->trigger();
    QVERIFY(m_ended);
}

void tst_MainWindow::exitWritesNoSignal()
{
    // Handed over on purpose: here a log-off would write the signal file, while a plain exit must
    // end the program without it.
    CommandLine = QStringLiteral("1001,张敏,0101,财务部,P001,出纳,02,职能部门,CW,财务类");
    MDIForm1::showAfterLogin();
    MDIForm1::existing()->command(QStringLiteral("退出"))->trigger();
    QVERIFY(m_ended);
    QVERIFY(!QFile::exists(m_db->folder() + QStringLiteral("/Command.Dll")));
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_MainWindow::bannerCopies_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("destinations");
    // The end piece starts 4000 before the right edge: 13150 - 4000 = 9150. Middle slices start at
    // 9150 as well, so there is no room for one.
    QTest::newRow("narrow: end piece only") << 13150 << QList<int>{9150};
    // The end piece starts at 14000 - 4000 = 10000. Slices start at 9150 and every 300 after it,
    // at 9450 and 9750; the next, 10050, would lie beyond the end piece's start.
    QTest::newRow("three middle slices") << 14000 << QList<int>{9150, 9450, 9750, 10000};
    QTest::newRow("narrower than the artwork") << 8000 << QList<int>{4000};
}

void tst_MainWindow::bannerCopies()
{
    QFETCH(int, width);
    QFETCH(QList<int>, destinations);
    const auto copies = BannerPicture::copies(width, 15420);
    QList<int> actual;
    for (const auto &c : copies)
        actual << c.destX;
    QCOMPARE(actual, destinations);
    // The end piece comes last in the list and is 4000 wide whatever the window's width. It draws
    // the artwork from 8850 to its end, 15420 - 8850 = 6570.
    QCOMPARE(copies.last().destWidth, 4000);
    QCOMPARE(copies.last().sourceWidth, 15420 - 8850);
}

void tst_MainWindow::keysDropTheFirstEnabledMenu_data()
{
    QTest::addColumn<QString>("post");
    // Keys pressed beforehand, to bring the menu bar and the focus into a certain state. They must
    // leave no menu open.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("menu");
    // The cashier's first menu, 票据管理, is disabled.
    QTest::newRow("alt") << kCashier << "" << "alt" << "FinoraC";
    QTest::newRow("f10") << kCashier << "" << "f10" << "FinoraC";
    QTest::newRow("mnemonic") << kCashier << "" << "alt+f" << "FinoraC";
    // The command opens a child that takes the focus, and the key must still reach the menu bar
    // from there.
    QTest::newRow("alt after a command") << kCashier << "alt down return" << "alt" << "FinoraC";
    QTest::newRow("f10 after a command") << kCashier << "f10 down return" << "f10" << "FinoraC";
    QTest::newRow("alt after escape") << kCashier << "alt escape" << "alt" << "FinoraC";
    QTest::newRow("alt after alt closed it") << kCashier << "alt alt" << "alt" << "FinoraC";
    QTest::newRow("f10 after arrows and escape") << kCashier << "f10 right right escape" << "f10" << "FinoraC";
    // Ctrl+F4 closes the child again, so the focus has lost the widget it was on.
    QTest::newRow("alt with the window closed") << kCashier << "alt down return ctrl+f4" << "alt" << "FinoraC";
    // This post may use 票据管理, the first menu on the bar, so nothing is skipped.
    QTest::newRow("first menu enabled")
        << "1001,张敏,02,物业一部,P003,票据管理员,03,管理处,CW,财务类" << "" << "alt" << "票据管理";
}

void tst_MainWindow::keysDropTheFirstEnabledMenu()
{
    QFETCH(QString, post);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, menu);
    MDIForm1 *window = signedInAs(post);
    QVERIFY(window);
    if (!before.isEmpty())
        QVERIFY(pressKeys(nullptr, before));
    // A menu still open from the first keys could be mistaken for one dropped by the keys under
    // test, or be closed by them.
    QCOMPARE(droppedMenu(window), QString());
    QVERIFY(pressKeys(nullptr, keys));
    QCOMPARE(droppedMenu(window), menu);
}

// Three windows opened, switched between from the window list, and a sign-out, all by keys, as a
// post whose first menu is disabled.
void tst_MainWindow::cashierWorksByKeys()
{
    MDIForm1 *window = signedInAs(kCashier);
    QVERIFY(window);
    // Alt drops the first enabled menu, from which the arrows lead on: down to an entry, right to
    // the next menu.
    QVERIFY(pressKeys(nullptr, "alt down return"));
    QCOMPARE(activeChild(window), "frm报销支付确认");
    QVERIFY(pressKeys(nullptr, "alt down down return"));
    QCOMPARE(activeChild(window), "frm报销清单");
    QVERIFY(pressKeys(nullptr, "alt right return"));
    QCOMPARE(activeChild(window), "frm报销支付确认单");

    // 关于, last on the bar, lists the windows.
    for (const auto &[number, child] : {std::pair{"1", "frm报销支付确认"}, {"3", "frm报销支付确认单"}, {"2", "frm报销清单"}}) {
        // Left from the first enabled menu wraps round to the last. The numbers follow the order
        // of opening, and the sequence 1, 3, 2 makes every choice a real change, since the third
        // window is in front at the start.
        QVERIFY(pressKeys(nullptr, "alt left"));
        QCOMPARE(droppedMenu(window), "关于");
        QVERIFY(pressKeys(nullptr, QString::fromUtf8(number)));
        QCOMPARE(activeChild(window), QString::fromUtf8(child));
    }

    QFile::remove(m_db->folder() + QStringLiteral("/Command.Dll"));
    // Two steps left from the first enabled menu pass 关于 and stop at the menu before it.
    QVERIFY(pressKeys(nullptr, "alt left left"));
    QCOMPARE(droppedMenu(window), "退出系统");
    QVERIFY(pressKeys(nullptr, "down return"));
    // An empty workspace, a written signal and a program still running together show that the keys
    // chose the log-off and not the exit.
    QVERIFY(window->clientArea()->subWindowList().isEmpty());
    QVERIFY(QFile::exists(m_db->folder() + QStringLiteral("/Command.Dll")));
    QVERIFY(!m_ended);
    // With the user's rights gone, FinoraC is disabled too, so the first enabled menu is now 退出系统.
    QVERIFY(pressKeys(nullptr, "alt"));
    QCOMPARE(droppedMenu(window), "退出系统");
}

// Supplies main() with the application object the widgets need. The moc output is included
// afterwards because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"

