#include "session/core/LoginRecord.h"
#include "shell/MDIForm1.h"
#include "shell/core/ProgramExit.h"
#include "shell/core/SignIn.h"
#include "shell/StartUp.h"
#include "shell/frmLogin.h"
#include "ui/KeyHolds.h"
#include "db/Connection.h"
#include "base/Settings.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/LockHolder.h"
#include "support/SecretsGroup.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Starts as the parent program does with `commandLine`, or without one signs 李强 in by the dialog.
std::unique_ptr<frmLogin> startAndSignIn(const QString &commandLine)
{
    std::unique_ptr<frmLogin> login = StartUp::begin(commandLine);
    if (commandLine.isEmpty()) {
        control<QLineEdit>(login.get(), "TxtUser")->setText(QStringLiteral("1002"));
        control<QLineEdit>(login.get(), "txtPassword")->setText(QStringLiteral("123456"));
        login->signIn();
    }
    return login;
}

} // namespace

// Sign-in on the demo rows: 1001 张敏 holds P001 (main) and P003, 1002 李强 holds P002 and
// held P001 until 2017, 1003 王芳 has left. Every password is 123456.
class tst_Login : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void handOver_data();
    void handOver();
    void missingCategoriesStayEmpty_data();
    void missingCategoriesStayEmpty();
    void dialogLogin_data();
    void dialogLogin();
    void twoPostsOfferTheList();
    void returnInThePostsTakesTheHighlightedOne_data();
    void returnInThePostsTakesTheHighlightedOne();
    void postsAreChosenByKeysAlone_data();
    void postsAreChosenByKeysAlone();
    void clickingBackIntoTheNameHidesTheList();
    void aRefusedPasswordWithdrawsTheListedPosts();
    void enterInThePasswordSignsIn();
    void superUser_data();
    void superUser();
    void failedConnectionEndsTheProgram();
    void unsetDatabaseIsSaid_data();
    void unsetDatabaseIsSaid();
    void busyDatabaseIsSaid_data();
    void busyDatabaseIsSaid();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    bool m_ended = false;
};

void tst_Login::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    m_responder = std::make_unique<TestResponder>();
    m_ended = false;
    setEndProgramHook([this] { m_ended = true; });
    LoginRecord.clear();
}

void tst_Login::cleanup()
{
    MDIForm1::destroy();
    Connection::setBusyTimeout(Connection::kBusyTimeout);
    m_responder.reset();
    m_db.reset();
}

void tst_Login::handOver_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("postCode");
    QTest::addColumn<QString>("deptName");
    const QString fields = QStringLiteral("1001,名字,00,部门,P003,岗位,c1,类别,c2,类别2");
    QTest::newRow("ten fields") << fields << true << "P003" << "物业一部";
    QTest::newRow("eleventh ignored") << fields + QStringLiteral(",多余") << true << "P003" << "物业一部";
    QTest::newRow("blank after the id") << QStringLiteral("1001 ,名字,00,部门,P003,岗位,c1,类别,c2,类别2") << true << "P003"
                                        << "物业一部";
    QTest::newRow("blanks around the id") << QStringLiteral(" 1001  ,名字,00,部门,P003,岗位,c1,类别,c2,类别2") << true << "P003"
                                          << "物业一部";
    QTest::newRow("nine fields") << QStringLiteral("1001,名字,00,部门,P003,岗位,c1,类别,c2") << false << "" << "";
    QTest::newRow("staff has left") << QStringLiteral("1003,王芳,03,物业二部,P004,主任,c1,类别,c2,类别2") << false << "" << "";
    QTest::newRow("post row ended") << QStringLiteral("1002,李强,0101,财务部,P001,出纳,c1,类别,c2,类别2") << false << "" << "";
    QTest::newRow("post not held") << QStringLiteral("1001,张敏,0101,财务部,P002,会计,c1,类别,c2,类别2") << false << "" << "";
}

void tst_Login::handOver()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, accepted);
    QFETCH(QString, postCode);
    QFETCH(QString, deptName);
    const std::unique_ptr<frmLogin> login = StartUp::begin(commandLine);
    QCOMPARE(login->isVisible(), !accepted);
    QCOMPARE(MDIForm1::existing() != nullptr, accepted);
    QVERIFY(m_responder->messages.isEmpty());
    if (!accepted) {
        QCOMPARE(LoginRecord, LoginRecordFields());
        QCOMPARE(control<QLabel>(login.get(), "Label1")->text(), QStringLiteral("V1.0版"));
        return;
    }
    // Only who and which post come from the parent; the rest is what the database holds.
    QCOMPARE(LoginRecord.LoginUserID, QStringLiteral("1001"));
    QCOMPARE(LoginRecord.LoginUserName, QStringLiteral("张敏"));
    QCOMPARE(LoginRecord.LoginPostCode, postCode);
    QCOMPARE(LoginRecord.LoginDeptName, deptName);
    QCOMPARE(LoginRecord.LoginPostCategoryName, QStringLiteral("财务类"));
}

void tst_Login::missingCategoriesStayEmpty_data()
{
    QTest::addColumn<bool>("handedOver"); // otherwise typed into the dialog
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QStringList>("record");
    const QString withoutDepartmentCategory = QStringLiteral("DELETE FROM [职能部门类别] WHERE [部门类别代号] = '02';");
    const QString withoutPostCategory = QStringLiteral("DELETE FROM [岗位类别] WHERE [岗位类别编号] = 'CW';");
    const QStringList noDepartmentCategory = {"1002", "李强", "0101", "财务部", "P002", "会计", "", "", "CW", "财务类"};
    const QStringList noPostCategory = {"1002", "李强", "0101", "财务部", "P002", "会计", "02", "职能部门", "", ""};
    QTest::newRow("hand-over, no department category") << true << withoutDepartmentCategory << noDepartmentCategory;
    QTest::newRow("hand-over, no post category") << true << withoutPostCategory << noPostCategory;
    QTest::newRow("dialog, no department category") << false << withoutDepartmentCategory << noDepartmentCategory;
    QTest::newRow("dialog, no post category") << false << withoutPostCategory << noPostCategory;
}

void tst_Login::missingCategoriesStayEmpty()
{
    QFETCH(bool, handedOver);
    QFETCH(QString, removed);
    QFETCH(QStringList, record);
    m_db->exec(removed);
    const std::unique_ptr<frmLogin> login = StartUp::begin(handedOver ? QStringLiteral("1002,李强,0101,财务部,P002,会计,02,职能部门,CW,财务类") : QString());
    if (!handedOver) {
        control<QLineEdit>(login.get(), "TxtUser")->setText(QStringLiteral("1002"));
        control<QLineEdit>(login.get(), "txtPassword")->setText(QStringLiteral("123456"));
        login->signIn();
    }
    QVERIFY(m_responder->messages.isEmpty());
    QVERIFY(MDIForm1::existing());
    QCOMPARE(LoginRecord.fields(), record);
}

void tst_Login::dialogLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("postCode");
    QTest::newRow("empty name") << "" << "123456" << "用户名不能为空!" << "" << "";
    QTest::newRow("empty password") << "1002" << "" << "密码不能为空!" << "" << "";
    QTest::newRow("blanks-only name") << "   " << "123456" << "用户名或密码不正确,请重新输入!" << "" << "";
    QTest::newRow("wrong password") << "1002" << "654321" << "用户名或密码不正确,请重新输入!" << "" << "";
    QTest::newRow("staff has left") << "1003" << "123456" << "对不起，您没有岗位，请选择系统管理员" << "" << "";
    QTest::newRow("password trimmed") << "1002" << " 123456 " << "" << "1002" << "P002";
    QTest::newRow("name in other case") << "zs01" << "123456" << "" << "zs01" << "P005";
    QTest::newRow("ended post still offered") << "1005" << "123456" << "" << "1005" << "P006";
    QTest::newRow("no post") << "1006" << "123456" << "对不起，您没有岗位，请选择系统管理员" << "" << "";
}

void tst_Login::dialogLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, userId);
    QFETCH(QString, postCode);
    m_db->exec(QStringLiteral(
        "INSERT INTO [员工档案] ([工号], [姓名], [帐号密码]) VALUES ('ZS01', '赵四', '123456'), ('1005', '周五', '123456'), "
        "('1006', '吴六', '123456');"
        "INSERT INTO [岗位信息new] VALUES ('P005', '保管员', '0102', 'GL', NULL, 'ZS01'), "
        "('P006', '旧岗位', '0102', 'GL', '2020-01-01 00:00:00', '1005');"
        "INSERT INTO [岗位员工new] VALUES ('ZS01', 'P005', 1, '2020-01-01 00:00:00', NULL), "
        "('1005', 'P006', 1, '2019-01-01 00:00:00', NULL);"));
    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    control<QLineEdit>(login.get(), "TxtUser")->setText(user);
    control<QLineEdit>(login.get(), "txtPassword")->setText(password);
    login->signIn();
    QCOMPARE(m_responder->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(LoginRecord.LoginUserID, userId);
    QCOMPARE(LoginRecord.LoginPostCode, postCode);
    QCOMPARE(MDIForm1::existing() != nullptr, !userId.isEmpty());
    QCOMPARE(control<QListWidget>(login.get(), "List1")->isVisible(), false);
    if (!message.isEmpty())
        QCOMPARE(control<QLineEdit>(login.get(), "TxtUser")->text(), user); // typed values stay
}

void tst_Login::twoPostsOfferTheList()
{
    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    control<QLineEdit>(login.get(), "TxtUser")->setText(QStringLiteral("1001"));
    control<QLineEdit>(login.get(), "txtPassword")->setText(QStringLiteral("123456"));
    login->signIn();
    QVERIFY(control<QListWidget>(login.get(), "List1")->isVisible());
    QVERIFY(control<QLabel>(login.get(), "Label2")->isVisible());
    QCOMPARE(control<QListWidget>(login.get(), "List1")->count(), 2);
    QCOMPARE(control<QListWidget>(login.get(), "List1")->item(0)->text(), QStringLiteral("财务部 出纳(主要)"));
    QCOMPARE(control<QListWidget>(login.get(), "List1")->item(1)->text(), QStringLiteral("物业一部 票据管理员(兼职)"));
    QCOMPARE(MDIForm1::existing(), nullptr);

    control<QListWidget>(login.get(), "List1")->setCurrentRow(1);
    login->choosePost();
    QCOMPARE(LoginRecord.LoginUserID, QStringLiteral("1001"));
    QCOMPARE(LoginRecord.LoginPostCode, QStringLiteral("P003"));
    QCOMPARE(LoginRecord.LoginDeptCode, QStringLiteral("02"));
    QCOMPARE(LoginRecord.LoginDeptCategoryName, QStringLiteral("管理处"));
    QVERIFY(MDIForm1::existing());
    QVERIFY(!login->isVisible());
}

void tst_Login::returnInThePostsTakesTheHighlightedOne_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("postCode"); // empty: nobody signed in yet
    QTest::newRow("down, return") << "down return" << "P003";
    QTest::newRow("down, up, enter") << "down up enter" << "P001";
    QTest::newRow("return on the post framed as the list took the focus") << "return" << "P001";
}

// Return in the list of posts signs in with the post the keys highlighted, and never presses
// 登录 again: a password changed since would be checked and said wrong.
void tst_Login::returnInThePostsTakesTheHighlightedOne()
{
    QFETCH(QString, keys);
    QFETCH(QString, postCode);
    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    QVERIFY(QTest::qWaitForWindowActive(login.get()));
    control<QLineEdit>(login.get(), "TxtUser")->setText(QStringLiteral("1001"));
    control<QLineEdit>(login.get(), "txtPassword")->setText(QStringLiteral("123456"));
    login->signIn();
    control<QLineEdit>(login.get(), "txtPassword")->setText(QStringLiteral("654321"));
    auto *posts = control<QListWidget>(login.get(), "List1");
    posts->setFocus();

    QVERIFY(pressKeys(posts, keys));

    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(LoginRecord.LoginPostCode, postCode);
    QCOMPARE(MDIForm1::existing() != nullptr, !postCode.isEmpty());
    QCOMPARE(posts->isVisible(), postCode.isEmpty());
}

void tst_Login::postsAreChosenByKeysAlone_data()
{
    QTest::addColumn<QString>("keys"); // once Tab has brought the focus to the posts
    QTest::addColumn<QString>("postCode");
    QTest::newRow("return: the first post") << "return" << "P001";
    QTest::newRow("down, return: the second post") << "down return" << "P003";
}

// Signing in with the keys alone: the post list takes the focus with its framed post highlighted,
// so Return takes the post on screen and Down goes on to the next.
void tst_Login::postsAreChosenByKeysAlone()
{
    QFETCH(QString, keys);
    QFETCH(QString, postCode);
    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    QVERIFY(QTest::qWaitForWindowActive(login.get()));
    auto *posts = control<QListWidget>(login.get(), "List1");
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(login.get(), "TxtUser"));
    // Each box selects its text once it has the focus, before a person types.
    QCoreApplication::processEvents();
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("1001"));
    QVERIFY(pressKeys(nullptr, "return"));
    QCoreApplication::processEvents();
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("123456"));
    QVERIFY(pressKeys(nullptr, "return"));
    QVERIFY(posts->isVisible());
    QVERIFY(pressKeys(nullptr, "tab"));
    QCOMPARE(QApplication::focusWidget(), posts);
    QCOMPARE(posts->selectedItems(), QList<QListWidgetItem *>{posts->currentItem()}); // the frame is the highlight
    QCOMPARE(posts->currentRow(), 0);
    // A person presses Return again some tens of milliseconds after letting it go at the soonest;
    // a test's Return as soon after the password's would be the pair X repeats a held key with.
    QTest::qWait(int(KeyHolds::kRepeatPairMs) + 1);

    QVERIFY(pressKeys(nullptr, keys));

    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(LoginRecord.LoginPostCode, postCode);
    QVERIFY(MDIForm1::existing());
}

void tst_Login::clickingBackIntoTheNameHidesTheList()
{
    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    login->activateWindow();
    control<QLineEdit>(login.get(), "TxtUser")->setText(QStringLiteral("1001"));
    control<QLineEdit>(login.get(), "txtPassword")->setText(QStringLiteral("123456"));
    login->signIn();
    QVERIFY(control<QListWidget>(login.get(), "List1")->isVisible());
    control<QLineEdit>(login.get(), "TxtUser")->setFocus();
    QApplication::sendEvent(control<QLineEdit>(login.get(), "TxtUser"), new QFocusEvent(QEvent::FocusIn));
    QVERIFY(!control<QListWidget>(login.get(), "List1")->isVisible());
    QVERIFY(!control<QLabel>(login.get(), "Label2")->isVisible());
    login->signIn();
    QCOMPARE(control<QListWidget>(login.get(), "List1")->count(), 2);
}

void tst_Login::aRefusedPasswordWithdrawsTheListedPosts()
{
    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    auto *password = control<QLineEdit>(login.get(), "txtPassword");
    auto *posts = control<QListWidget>(login.get(), "List1");
    control<QLineEdit>(login.get(), "TxtUser")->setText(QStringLiteral("1001"));
    password->setText(QStringLiteral("123456"));
    login->signIn();
    QVERIFY(posts->isVisible());
    password->setText(QStringLiteral("654321"));
    login->signIn();
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("用户名或密码不正确,请重新输入!")});
    // The posts still shown belong to the earlier check: choosing one signs nobody in.
    posts->setCurrentRow(0);
    login->choosePost();
    QCOMPARE(LoginRecord, LoginRecordFields());
    QCOMPARE(MDIForm1::existing(), nullptr);
}

void tst_Login::enterInThePasswordSignsIn()
{
    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    QVERIFY(control<QPushButton>(login.get(), "cmdOK")->isDefault());
    QTest::keyClicks(control<QLineEdit>(login.get(), "TxtUser"), QStringLiteral("1002"));
    QTest::keyClick(control<QLineEdit>(login.get(), "TxtUser"), Qt::Key_Return);
    QCOMPARE(control<QLineEdit>(login.get(), "TxtUser")->text(), QStringLiteral("1002")); // Enter in the name is not typed
    QTest::keyClicks(control<QLineEdit>(login.get(), "txtPassword"), QStringLiteral("654321"));
    QTest::keyClick(control<QLineEdit>(login.get(), "txtPassword"), Qt::Key_Return);
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("用户名或密码不正确,请重新输入!")});
    // The next try starts on an empty box, not after the wrong password.
    QCOMPARE(control<QLineEdit>(login.get(), "txtPassword")->text(), QString());
    QCOMPARE(control<QLineEdit>(login.get(), "TxtUser")->text(), QStringLiteral("1002"));
    QTest::keyClicks(control<QLineEdit>(login.get(), "txtPassword"), QStringLiteral("123456"));
    QTest::keyClick(control<QLineEdit>(login.get(), "txtPassword"), Qt::Key_Enter);
    QCOMPARE(LoginRecord.LoginPostCode, QStringLiteral("P002"));
    QVERIFY(MDIForm1::existing());
}

void tst_Login::superUser_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hashOf");
    QTest::addColumn<QString>("typedName");
    QTest::addColumn<QString>("typedPassword");
    QTest::addColumn<bool>("superUser");
    QTest::newRow("matching pair") << "admin" << "s3cret" << "admin" << "s3cret" << true;
    QTest::newRow("password untrimmed") << "admin" << "s3cret" << "admin" << " s3cret" << false;
    QTest::newRow("name letter case counts") << "admin" << "s3cret" << "Admin" << "s3cret" << false;
    QTest::newRow("no hash set") << "admin" << "" << "admin" << "s3cret" << false;
    QTest::newRow("no name set") << "" << "s3cret" << "" << "s3cret" << false;
}

void tst_Login::superUser()
{
    QFETCH(QString, name);
    QFETCH(QString, hashOf);
    QFETCH(QString, typedName);
    QFETCH(QString, typedPassword);
    QFETCH(bool, superUser);
    const QString section = QString::fromLatin1(Settings::kOwnSection);
    if (!name.isEmpty())
        Settings::setSystemValue(section, QStringLiteral("SuperUserName"), name);
    if (!hashOf.isEmpty())
        Settings::setSystemValue(section, QStringLiteral("SuperUserPasswordHash"), SignIn::hashPassword(hashOf),
                                 secretsGroup());
    // A user's own settings cannot make anyone super-user.
    Settings::setValue(section, QStringLiteral("SuperUserName"), typedName);
    Settings::setValue(section, QStringLiteral("SuperUserPasswordHash"), SignIn::hashPassword(typedPassword));

    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    control<QLineEdit>(login.get(), "TxtUser")->setText(typedName.isEmpty() ? QStringLiteral(" ") : typedName);
    control<QLineEdit>(login.get(), "txtPassword")->setText(typedPassword);
    login->signIn();
    QCOMPARE(LoginRecord.isSuperUser(), superUser);
    if (superUser) {
        QCOMPARE(LoginRecord.fields().mid(1), QStringList(9, QString()));
        QVERIFY(MDIForm1::existing());
    }
}

void tst_Login::failedConnectionEndsTheProgram()
{
    Settings::setValue(QStringLiteral("DBConfig"), QStringLiteral("DBname"), m_db->folder() + QStringLiteral("/gone.sqlite"));
    const std::unique_ptr<frmLogin> login = StartUp::begin(QString());
    control<QLineEdit>(login.get(), "TxtUser")->setText(QStringLiteral("1002"));
    control<QLineEdit>(login.get(), "txtPassword")->setText(QStringLiteral("123456"));
    login->signIn();
    QCOMPARE(m_responder->messages.size(), 2);
    QVERIFY(m_responder->messages[0].text.startsWith(QStringLiteral("错误信息：")));
    QCOMPARE(m_responder->messages[0].title, QStringLiteral("信息文本"));
    QCOMPARE(m_responder->messages[1].text, QStringLiteral("数据库连接失败!"));
    QCOMPARE(m_responder->messages[1].title, QStringLiteral("连接提示"));
    QVERIFY(m_ended);
}

void tst_Login::unsetDatabaseIsSaid_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("dbName"); // "folder": the test's folder
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("said");
    const QString handOver = QStringLiteral("1001,名字,00,部门,P003,岗位,c1,类别,c2,类别2");
    const QString noFile = QStringLiteral("finora-config set DBConfig/DBname <数据库文件>");
    QTest::newRow("none, dialog") << "sqlite" << "" << "" << noFile;
    QTest::newRow("none, hand-over") << "sqlite" << "" << handOver << noFile;
    QTest::newRow("a folder") << "sqlite" << "folder" << "" << "是一个文件夹，不是数据库文件";
    QTest::newRow("no server") << "mssql" << "Corvanta" << "" << "finora-config set DBConfig/Svr <服务器>";
}

// The user reads what is missing and what to run, in a box answered before the program ends.
void tst_Login::unsetDatabaseIsSaid()
{
    QFETCH(QString, engine);
    QFETCH(QString, dbName);
    QFETCH(QString, commandLine);
    QFETCH(QString, said);
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("Engine"), engine);
    Settings::setValue(QStringLiteral("DBConfig"), QStringLiteral("DBname"),
                       dbName == QLatin1String("folder") ? m_db->folder() : dbName);
    const std::unique_ptr<frmLogin> login = startAndSignIn(commandLine);
    QCOMPARE(m_responder->messages.size(), 1);
    const QString text = m_responder->messages[0].text;
    QVERIFY2(text.contains(said), qPrintable(text));
    if (dbName.isEmpty())
        QVERIFY2(text.contains(Settings::userFile()) && text.contains(Settings::systemFile()), qPrintable(text));
    QCOMPARE(m_responder->messages[0].title, QStringLiteral("连接提示"));
    QCOMPARE(m_ended, commandLine.isEmpty());
    QCOMPARE(MDIForm1::existing(), nullptr);
}

void tst_Login::busyDatabaseIsSaid_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::newRow("hand-over") << "1001,名字,00,部门,P003,岗位,c1,类别,c2,类别2";
    QTest::newRow("dialog") << "";
}

void tst_Login::busyDatabaseIsSaid()
{
    QFETCH(QString, commandLine);
    Connection::setBusyTimeout(std::chrono::milliseconds(100));
    LockHolder other(m_db->file(), LockHolder::Lock::WholeFile);
    QVERIFY(other.holds());
    const std::unique_ptr<frmLogin> login = startAndSignIn(commandLine);
    QCOMPARE(m_responder->messages.size(), 1);
    const QString text = m_responder->messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("数据库正忙(另一用户正在写入)，请稍后再试。")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("database is locked")), qPrintable(text));
    // The dialog stays for another try; nobody is signed in.
    QVERIFY(login->isVisible());
    QVERIFY(!m_ended);
    QCOMPARE(MDIForm1::existing(), nullptr);
    QCOMPARE(LoginRecord, LoginRecordFields());
}

QTEST_MAIN(tst_Login)
#include "tst_login.moc"
