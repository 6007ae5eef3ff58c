#include "MappingTestData.h"
#include "mapping/NewAccountPanel.h"
#include "mapping/MappingReportPanel.h"
#include "mapping/frm会计科目第三方对照表设置.h"
#include "platform/FlexGrid.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace MappingTestData;

namespace {

const char *const kFixture =
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期]) VALUES ('0101', '财务部', NULL), "
    "('0203', '物业一部', NULL), ('0204', '物业二部', NULL), ('09', '旧部门', '2019-12-31 00:00:00');"
    // Two parent links of one date must not list 物业一部 twice.
    "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES ('0203', '02', '2020-01-01 00:00:00'), "
    "('0203', '01', '2020-01-01 00:00:00');"
    "INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES (7, '第三方财务软件', '用友U8'), "
    "(3, '第三方财务软件', '博科财务'), (5, '财务凭证接口IP', '127.0.0.1');"
    "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], [对应部门名称], "
    "[itemid], [dealerid]) VALUES ('博科财务', '0203', '物业一部', '05', '一部', '1005', 'K05');"
    "INSERT INTO [财务科目] ([科目代号], [科目名称], [上级科目代号]) VALUES ('1002', '银行存款', NULL), "
    "('1001', '库存现金', NULL), ('100101', '人民币', '1001'), ('6602', '管理费用', NULL), "
    "('660201', '办公费', '6602'), ('660202', '差旅费', '6602'), ('660203', '维修费', '6602');";

// A mapping row of 博科财务 for 物业一部.
QString mappingSql(const QString &account, const QString &name, const QString &parent, const QString &packageCode,
                   const QString &packageName, const QString &packageParent, const QString &department = "0203")
{
    const auto quoted = [](const QString &v) { return v.isEmpty() ? QStringLiteral("NULL") : u'\'' + v + u'\''; };
    return QStringLiteral("INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [科目代号], "
                          "[科目名称], [上级科目代号], [第三方科目代号], [第三方科目名称], [第三方上级科目代号], [CzyDH]) "
                          "VALUES ('博科财务', '%1', '部门', '%2', '%3', %4, '%5', '%6', %7, '9000');")
        .arg(department, account, name, quoted(parent), packageCode, packageName, quoted(packageParent));
}

const QString kMappingColumns = QStringLiteral(
    "SELECT [第三方软件名称], [MIS部门代号], [MIS部门名称], [科目代号], [科目名称], [上级科目代号], [第三方科目代号], "
    "[第三方科目名称], [第三方上级科目代号], [备注], [CzyDH], [对应部门代号], [对应部门名称] "
    "FROM [财务科目第三方软件对照表] ");

} // namespace

class tst_AccountMappingWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void packageList_data();
    void packageList();
    void closesItselfWithoutAPackage();
    void departmentChoice_data();
    void departmentChoice();
    void accountClick_data();
    void accountClick();
    void accountClickNeedsADepartment();
    void packageAccountClickJoinsItsAccounts_data();
    void packageAccountClickJoinsItsAccounts();
    void packageAccountClickWhileAdding();
    void treeOrder_data();
    void treeOrder();
    void parentCodeRule_data();
    void parentCodeRule();
    void insertedRow_data();
    void insertedRow();
    void saveRenamesEveryRowOfThePackageAccount();
    void saveThatChangesNoRowSaysSo();
    void duplicateCheckRunsAgainAtSave();
    void choiceKeepsAddingMode_data();
    void choiceKeepsAddingMode();
    void modeButton_data();
    void modeButton();
    void deletion_data();
    void deletion();
    void keyFilter_data();
    void keyFilter();
    void enterMovesToTheNextBox();
    void newAccount_data();
    void newAccount();
    void newAccountIsAllOrNothing();
    void newAccountPanelNeedsADepartment();
    void report_data();
    void report();

private:
    frm会计科目第三方对照表设置 *openWindow(const QString &department = QStringLiteral("0203"));
    void clickAccount(const QString &code);
    void clickPackageAccount(const QString &code);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm会计科目第三方对照表设置> m_window;
};

void tst_AccountMappingWindow::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    signIn();
}

void tst_AccountMappingWindow::init()
{
    m_db->exec(freshFixture(QString::fromUtf8(kFixture)));
    m_responder = std::make_unique<TestResponder>();
}

void tst_AccountMappingWindow::cleanup()
{
    m_window.reset();
    m_responder.reset();
}

void tst_AccountMappingWindow::cleanupTestCase()
{
    m_db.reset();
}

frm会计科目第三方对照表设置 *tst_AccountMappingWindow::openWindow(const QString &department)
{
    m_window = std::make_unique<frm会计科目第三方对照表设置>();
    m_window->show();
    if (!department.isEmpty() && choose(m_window->Combo2, department + u' '))
        m_window->Combo2_Click();
    return m_window.get();
}

void tst_AccountMappingWindow::clickAccount(const QString &code)
{
    QTreeWidgetItem *node = nodeOf(m_window->TreeView1, code);
    QVERIFY2(node, qPrintable(code));
    m_window->TreeView1->setCurrentItem(node);
    m_window->TreeView1_NodeClick();
}

void tst_AccountMappingWindow::clickPackageAccount(const QString &code)
{
    QTreeWidgetItem *node = nodeOf(m_window->TreeView2, code);
    QVERIFY2(node, qPrintable(code));
    m_window->TreeView2->setCurrentItem(node);
    m_window->TreeView2_NodeClick();
}

void tst_AccountMappingWindow::packageList_data()
{
    QTest::addColumn<QString>("settings"); // replaces the fixture's package rows
    QTest::addColumn<QStringList>("packages");
    QTest::newRow("by id") << "" << QStringList{"博科财务", "用友U8"};
    QTest::newRow("three, one without a name")
        << "(9, '第三方财务软件', '金蝶K3'), (1, '第三方财务软件', '用友T3'), (4, '第三方财务软件', NULL), "
           "(2, '第三方财务软件', '博科财务')"
        << QStringList{"用友T3", "博科财务", "金蝶K3"};
    QTest::newRow("none") << "(1, '财务凭证接口IP', '127.0.0.1')" << QStringList();
    QTest::newRow("only a blank name") << "(1, '第三方财务软件', '  ')" << QStringList();
}

void tst_AccountMappingWindow::packageList()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, packages);
    if (!settings.isEmpty())
        m_db->exec("DELETE FROM [SystemSetup]; INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES " + settings + u';');
    frm会计科目第三方对照表设置 w;
    QStringList listed;
    for (int i = 0; i < w.Combo1->count(); ++i)
        listed << w.Combo1->itemText(i);
    QCOMPARE(listed, packages);
    QCOMPARE(w.closedAtLoad(), packages.isEmpty());
    if (packages.isEmpty()) {
        QCOMPARE(m_responder->texts(), QStringList{"第三方财务软件名称没有设置,请系统管理员设置!"});
        QCOMPARE(m_responder->messages.first().title, QStringLiteral("系统提示"));
        return;
    }
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(w.Combo1->currentText(), packages.first());
    QCOMPARE(w.Frame1->title(), "输入【" + packages.first() + "】对应科目信息");
    QCOMPARE(w.Combo2->currentIndex(), -1);
    QStringList departments; // the ended department is not offered
    for (int i = 0; i < w.Combo2->count(); ++i)
        departments << w.Combo2->itemText(i);
    QCOMPARE(departments, (QStringList{"0101 财务部", "0203 物业一部", "0204 物业二部"}));
    QVERIFY(!w.Frame1->isEnabled());
    QCOMPARE(w.TreeView2->topLevelItemCount(), 0);
}

void tst_AccountMappingWindow::closesItselfWithoutAPackage()
{
    m_db->exec("DELETE FROM [SystemSetup];");
    QMdiArea area;
    auto *w = new frm会计科目第三方对照表设置;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> frame = area.addSubWindow(w);
    QPointer<QWidget> window = w;
    w->show();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    QVERIFY(frame.isNull());
    QVERIFY(area.subWindowList().isEmpty());
    QCOMPARE(m_responder->texts(), QStringList{"第三方财务软件名称没有设置,请系统管理员设置!"});
}

void tst_AccountMappingWindow::departmentChoice_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QStringList>("shown"); // Text5, Text7(0), Text7(1)
    QTest::addColumn<QString>("title");
    QTest::newRow("mapped") << "0203" << "博科财务" << "" << QStringList{"05 一部", "1005", "K05"}
                            << "【博科财务 物业一部】会计科目对照表";
    QTest::newRow("not mapped") << "0204" << "博科财务" << "" << QStringList{"", "", ""}
                                << "【博科财务 物业二部】会计科目对照表";
    QTest::newRow("other package") << "0203" << "用友U8" << "" << QStringList{"", "", ""}
                                   << "【用友U8 物业一部】会计科目对照表";
    QTest::newRow("mapping without code and name")
        << "0203" << "博科财务" << "UPDATE [财务部门第三方软件对照表] SET [对应部门代号] = '', [对应部门名称] = NULL, [itemid] = NULL"
        << QStringList{" ", "", "K05"} << "【博科财务 物业一部】会计科目对照表";
}

void tst_AccountMappingWindow::departmentChoice()
{
    QFETCH(QString, department);
    QFETCH(QString, package);
    QFETCH(QString, changes);
    QFETCH(QStringList, shown);
    QFETCH(QString, title);
    if (!changes.isEmpty())
        m_db->exec(changes);
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("6602", "管理费用", "", "5502", "管理费", "", "0204"));
    frm会计科目第三方对照表设置 *w = openWindow(department);
    QVERIFY(choose(w->Combo1, package));
    w->Combo1_Click();
    QCOMPARE((QStringList{w->Text5->text(), w->Text7[0]->text(), w->Text7[1]->text()}), shown);
    QCOMPARE(w->Label2_1->text(), title);
    const QString expectedCode = package == "用友U8" ? QString() : department == "0203" ? "6602 管理费用" : "5502 管理费";
    QCOMPARE(treeLines(w->TreeView2), expectedCode.isEmpty() ? QStringList() : QStringList{expectedCode});
}

void tst_AccountMappingWindow::accountClick_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("mappings");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QStringList>("accountBoxes");
    QTest::addColumn<QStringList>("packageBoxes");
    QTest::newRow("unmapped account: adding") << "660201" << "" << true << QStringList{"660201", "办公费", "6602"}
                                              << QStringList{"", "", "", ""};
    QTest::newRow("mapped account: browsing")
        << "660201" << mappingSql("660201", "办公费", "6602", "660299", "其他办公", "6602") << false
        << QStringList{"660201", "办公费", "6602"} << QStringList{"660299", "其他办公", "6602", ""};
    QTest::newRow("ended mapping still read")
        << "1001" << mappingSql("1001", "库存现金", "", "1001", "现金", "") + "UPDATE [财务科目第三方软件对照表] SET [终止日期] = '2020-01-01', [备注] = '停用';"
        << false << QStringList{"1001", "库存现金", ""} << QStringList{"1001", "现金", "", "停用"};
    QTest::newRow("another department's mapping does not count")
        << "6602" << mappingSql("6602", "管理费用", "", "6602", "管理费用", "", "0204") << true
        << QStringList{"6602", "管理费用", ""} << QStringList{"", "", "", ""};
}

void tst_AccountMappingWindow::accountClick()
{
    QFETCH(QString, account);
    QFETCH(QString, mappings);
    QFETCH(bool, adding);
    QFETCH(QStringList, accountBoxes);
    QFETCH(QStringList, packageBoxes);
    if (!mappings.isEmpty())
        m_db->exec(mappings);
    frm会计科目第三方对照表设置 *w = openWindow();
    clickAccount(account);
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(w->addingMode(), adding);
    QCOMPARE(w->Command5->text(), adding ? QStringLiteral("取消新增科目") : QStringLiteral("新增对应科目"));
    QCOMPARE(w->Text2[0]->isReadOnly(), !adding);
    QCOMPARE((QStringList{w->Text1[0]->text(), w->Text1[1]->text(), w->Text1[2]->text()}), accountBoxes);
    QCOMPARE((QStringList{w->Text2[0]->text(), w->Text2[1]->text(), w->Text2[2]->text(), w->Text2_3->toPlainText()}),
             packageBoxes);
    QVERIFY(w->Frame1->isEnabled());
    QCOMPARE(nodeOf(w->TreeView1, account)->background(0).color(), QColor(0, 192, 192));
    QVERIFY(nodeOf(w->TreeView1, "1002")->background(0).color() != QColor(0, 192, 192));
}

void tst_AccountMappingWindow::accountClickNeedsADepartment()
{
    frm会计科目第三方对照表设置 *w = openWindow(QString());
    clickAccount("1001");
    QCOMPARE(m_responder->texts(), QStringList{"请选择第三方软件和会计科目部门！"});
    QVERIFY(w->Text1[0]->text().isEmpty());
    QVERIFY(!w->Frame1->isEnabled());
    QVERIFY(!w->addingMode());
}

void tst_AccountMappingWindow::packageAccountClickJoinsItsAccounts_data()
{
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QStringList>("accountBoxes");
    QTest::newRow("one account") << QStringList{"660201"} << QStringList{"660201", "办公费", "6602"};
    QTest::newRow("three accounts")
        << QStringList{"660201", "660202", "660203"}
        << QStringList{"660201，660202，660203", "办公费，差旅费，维修费", "6602，6602，6602"};
}

void tst_AccountMappingWindow::packageAccountClickJoinsItsAccounts()
{
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, accountBoxes);
    const QStringList names = {"办公费", "差旅费", "维修费"};
    QString sql = mappingSql("6602", "管理费用", "", "6602", "管理费用", "");
    for (const QString &account : accounts)
        sql += mappingSql(account, names[account.right(1).toInt() - 1], "6602", "660299", "其他费用", "6602");
    m_db->exec(sql);
    frm会计科目第三方对照表设置 *w = openWindow();
    QCOMPARE(treeLines(w->TreeView2), (QStringList{"6602 管理费用", "  660299 其他费用"}));
    clickPackageAccount("660299");
    QCOMPARE((QStringList{w->Text1[0]->text(), w->Text1[1]->text(), w->Text1[2]->text()}), accountBoxes);
    QCOMPARE((QStringList{w->Text2[0]->text(), w->Text2[1]->text(), w->Text2[2]->text()}),
             (QStringList{"660299", "其他费用", "6602"}));
    QVERIFY(w->Text2[0]->isReadOnly());
    QVERIFY(!w->addingMode());
    QCOMPARE(w->Command2->property("tag").toString(), QStringLiteral("无子科目"));
    clickPackageAccount("6602");
    QCOMPARE(w->Command2->property("tag").toString(), QStringLiteral("有子科目"));
}

void tst_AccountMappingWindow::packageAccountClickWhileAdding()
{
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", ""));
    frm会计科目第三方对照表设置 *w = openWindow();
    clickAccount("660201");
    QVERIFY(w->addingMode());
    w->Text2[0]->setText("660277");
    clickPackageAccount("6602");
    QCOMPARE(w->Text2[2]->text(), QStringLiteral("6602"));
    QCOMPARE(w->Text2[0]->text(), QStringLiteral("660277"));
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("660201"));
    QVERIFY(w->addingMode());
    QVERIFY(nodeOf(w->TreeView2, "6602")->background(0).color() != QColor(0, 192, 192));
}

void tst_AccountMappingWindow::treeOrder_data()
{
    QTest::addColumn<QString>("chart"); // replaces the fixture's accounts
    QTest::addColumn<QStringList>("tree");
    QTest::newRow("codes by length, children under parents")
        << "('1002', '银行存款', NULL), ('100101', '人民币', '1001'), ('1001', '库存现金', NULL)"
        << QStringList{"1001 库存现金", "  100101 人民币", "1002 银行存款"};
    QTest::newRow("repeated code: the first wins")
        << "('1001', '库存现金', NULL), ('1001', '现金重复', NULL), ('100101', '人民币', '1001')"
        << QStringList{"1001 库存现金", "  100101 人民币"};
    QTest::newRow("parent not in the chart: left out with its children")
        << "('1001', '库存现金', NULL), ('220201', '应付', '2202'), ('22020101', '应付甲', '220201')"
        << QStringList{"1001 库存现金"};
    QTest::newRow("cycle does not hang") << "('1001', '库存现金', NULL), ('5001', '甲', '5002'), ('5002', '乙', '5001')"
                                         << QStringList{"1001 库存现金"};
    QTest::newRow("ended account left out")
        << "('1001', '库存现金', NULL), ('1002', '银行存款', NULL)"
           "; UPDATE [财务科目] SET [终止日期] = '2020-01-01' WHERE [科目代号] = '1002'"
        << QStringList{"1001 库存现金"};
}

void tst_AccountMappingWindow::treeOrder()
{
    QFETCH(QString, chart);
    QFETCH(QStringList, tree);
    m_db->exec("DELETE FROM [财务科目]; INSERT INTO [财务科目] ([科目代号], [科目名称], [上级科目代号]) VALUES " + chart + u';');
    frm会计科目第三方对照表设置 *w = openWindow();
    QCOMPARE(treeLines(w->TreeView1), tree);
    QCOMPARE(w->TreeView1->currentItem(), w->TreeView1->topLevelItem(0));
    QVERIFY(!w->TreeView1->topLevelItem(0)->isExpanded());
}

void tst_AccountMappingWindow::parentCodeRule_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("stored"); // the row's package parent when saved
    const QString tooLong = QStringLiteral("上级科目代号长度出错!\n(上级科目长度应小于科目代号长度!)");
    QTest::newRow("10 under 1001") << "10" << "1001" << "" << "10";
    QTest::newRow("1001 under 1001") << "1001" << "1001" << tooLong << "";
    QTest::newRow("longer parent") << "10010" << "1001" << tooLong << "";
    QTest::newRow("blanks round the parent do not count") << " 100 " << "1001" << "" << " 100 ";
    QTest::newRow("empty parent is Null") << "" << "1001" << "" << "<null>";
}

void tst_AccountMappingWindow::parentCodeRule()
{
    QFETCH(QString, parent);
    QFETCH(QString, code);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    frm会计科目第三方对照表设置 *w = openWindow();
    clickAccount("660201");
    w->Text2[0]->setText(code);
    w->Text2[1]->setText("办公费");
    w->Text2[2]->setText(parent);
    w->Command1_Click();
    const QStringList saved = rows("SELECT [第三方上级科目代号] FROM [财务科目第三方软件对照表]");
    if (!refusal.isEmpty()) {
        QCOMPARE(m_responder->texts(), QStringList{refusal});
        QCOMPARE(saved, QStringList());
        QVERIFY(w->addingMode());
        return;
    }
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(saved, QStringList{stored});
    QVERIFY(!w->addingMode());
    QVERIFY(w->Text2[0]->isReadOnly());
}

void tst_AccountMappingWindow::insertedRow_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("expected");
    QTest::newRow("department with a package department")
        << "0203" << "博科财务|0203|物业一部|660201|办公费|6602|660201|办公费|6602|第一行第二行|1002|05|一部";
    QTest::newRow("department without one: Null")
        << "0204" << "博科财务|0204|物业二部|660201|办公费|6602|660201|办公费|6602|第一行第二行|1002|<null>|<null>";
}

void tst_AccountMappingWindow::insertedRow()
{
    QFETCH(QString, department);
    QFETCH(QString, expected);
    frm会计科目第三方对照表设置 *w = openWindow(department);
    clickAccount("660201");
    w->Text2[0]->setText("660201");
    w->Text2[1]->setText("办公费");
    w->Text2[2]->setText("6602");
    w->Text2_3->setPlainText("第一行\n第二行");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    w->Command1_Click();
    QCOMPARE(rows(kMappingColumns), QStringList{expected});
    const QDateTime stamped = toDateTime(DBConnection().scalar("SELECT [updatedate] FROM [财务科目第三方软件对照表]"));
    QCOMPARE(stamped.time().second(), 0);
    QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime());
    QCOMPARE(treeLines(w->TreeView2), QStringList{});  // its parent 6602 is not mapped, so it stays out of the tree
}

void tst_AccountMappingWindow::saveRenamesEveryRowOfThePackageAccount()
{
    m_db->exec(mappingSql("660201", "办公费", "6602", "660299", "其他", "") + mappingSql("660202", "差旅费", "6602", "660299", "其他", "")
               + mappingSql("660203", "维修费", "6602", "660203", "维修费", ""));
    frm会计科目第三方对照表设置 *w = openWindow();
    clickPackageAccount("660299");
    w->Text2[1]->setText("其他费用");
    w->Text2[2]->setText("6602");
    w->Command1_Click();
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(rows("SELECT [科目代号], [第三方科目名称], [第三方上级科目代号], [CzyDH] FROM [财务科目第三方软件对照表] ORDER BY [ID]"),
             (QStringList{"660201|其他费用|6602|1002", "660202|其他费用|6602|1002", "660203|维修费|<null>|9000"}));
}

void tst_AccountMappingWindow::saveThatChangesNoRowSaysSo()
{
    frm会计科目第三方对照表设置 *w = openWindow();
    clickAccount("660201");
    w->Text2[0]->setText("660201");
    w->Text2[1]->setText("办公费");
    w->Command5_Click(); // cancel adding: the package tree is empty, so the boxes keep what was typed
    QVERIFY(!w->addingMode());
    QCOMPARE(w->Text2[0]->text(), QStringLiteral("660201"));
    w->Command1_Click();
    QCOMPARE(m_responder->texts(), QStringList{"对应科目【660201】不存在，没有保存任何修改！"});
    QCOMPARE(rows("SELECT [ID] FROM [财务科目第三方软件对照表]"), QStringList());
}

void tst_AccountMappingWindow::duplicateCheckRunsAgainAtSave()
{
    frm会计科目第三方对照表设置 *w = openWindow();
    clickAccount("660201");
    w->Text2[0]->setText("660201");
    w->Text2[1]->setText("办公费");
    w->Text2_LostFocus(0);
    QVERIFY(m_responder->messages.isEmpty());
    m_db->exec(mappingSql("660201", "办公费", "6602", "660201", "办公费", "6602")); // someone else saved it meanwhile
    w->Command1_Click();
    QCOMPARE(m_responder->texts(), QStringList{"对应科目代号【660201】已经存在，请重新输入！"});
    QCOMPARE(rows("SELECT [CzyDH] FROM [财务科目第三方软件对照表]"), QStringList{"9000"});
    QVERIFY(w->addingMode());
    w->Text2_LostFocus(0);
    QCOMPARE(m_responder->messages.size(), 2);
}

void tst_AccountMappingWindow::choiceKeepsAddingMode_data()
{
    QTest::addColumn<QString>("from");       // department the adding starts in, with 博科财务
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("package");    // chosen while adding
    QTest::addColumn<QString>("department"); // chosen while adding
    QTest::addColumn<QString>("code");       // typed package code
    QTest::addColumn<QString>("message");    // empty when the save inserts
    QTest::addColumn<QString>("inserted");   // every column of the new row
    QTest::newRow("department that has the code")
        << "0101" << "660201" << "博科财务" << "0204" << "660201" << "对应科目代号【660201】已经存在，请重新输入！" << "";
    QTest::newRow("department that maps the account elsewhere")
        << "0101" << "660201" << "博科财务" << "0204" << "660299" << "Ostrel软件会计科目【660201】已经有对应科目，不能再新增！" << "";
    QTest::newRow("department without the account")
        << "0101" << "660201" << "博科财务" << "0203" << "660299" << ""
        << "博科财务|0203|物业一部|660201|办公费|6602|660299|其他办公|6602|第一行第二行|1002|05|一部";
    QTest::newRow("package that maps the account")
        << "0203" << "660201" << "用友U8" << "0203" << "660299" << "Ostrel软件会计科目【660201】已经有对应科目，不能再新增！" << "";
    QTest::newRow("package without the account")
        << "0203" << "660202" << "用友U8" << "0203" << "660299" << ""
        << "用友U8|0203|物业一部|660202|差旅费|6602|660299|其他办公|6602|第一行第二行|1002|<null>|<null>";
}

void tst_AccountMappingWindow::choiceKeepsAddingMode()
{
    QFETCH(QString, from);
    QFETCH(QString, account);
    QFETCH(QString, package);
    QFETCH(QString, department);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(QString, inserted);
    m_db->exec("INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [科目代号], [科目名称], "
               "[上级科目代号], [第三方科目代号], [第三方科目名称], [第三方上级科目代号], [备注], [CzyDH], [updatedate], "
               "[对应部门代号], [对应部门名称]) VALUES "
               "('博科财务', '0204', '物业二部', '660201', '办公费', '6602', '660201', '办公', '6602', '原有', '9000', "
               "'2020-05-06 07:08:00', '06', '二部'), "
               "('博科财务', '0203', '物业一部', '6602', '管理费用', NULL, '6602', '管理费用', NULL, NULL, '9000', "
               "'2020-05-06 07:08:00', '05', '一部'), "
               "('用友U8', '0203', '物业一部', '660201', '办公费', '6602', '5502', '办公', NULL, NULL, '9000', "
               "'2020-05-06 07:08:00', NULL, NULL);");
    const QString everyRow = QStringLiteral("SELECT * FROM [财务科目第三方软件对照表] ORDER BY [ID]");
    const QStringList before = rows(everyRow);
    frm会计科目第三方对照表设置 *w = openWindow(from);
    clickAccount(account);
    QVERIFY(w->addingMode());
    w->Text2[0]->setText(code);
    w->Text2[1]->setText("其他办公");
    w->Text2[2]->setText("6602");
    w->Text2_3->setPlainText("第一行\n第二行");
    if (package != w->Combo1->currentText()) {
        QVERIFY(choose(w->Combo1, package));
        w->Combo1_Click();
    }
    if (!w->Combo2->currentText().startsWith(department + u' ')) {
        QVERIFY(choose(w->Combo2, department + u' '));
        w->Combo2_Click();
    }
    // The choice changes neither the mode nor what is being entered.
    QVERIFY(w->addingMode());
    QVERIFY(!w->Text2[0]->isReadOnly());
    QCOMPARE(w->Text1[0]->text(), account);
    QCOMPARE(w->Text2[0]->text(), code);
    const QDateTime saved = QDateTime::currentDateTime();
    w->Command1_Click();
    QCOMPARE(m_responder->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(w->addingMode(), !message.isEmpty());
    const QStringList after = rows(everyRow);
    QCOMPARE(after.mid(0, before.size()), before); // no row of any department changed
    QCOMPARE(after.size(), before.size() + (inserted.isEmpty() ? 0 : 1));
    if (inserted.isEmpty())
        return;
    const QString newRow = QStringLiteral("WHERE [ID] = (SELECT MAX([ID]) FROM [财务科目第三方软件对照表])");
    QCOMPARE(rows(kMappingColumns + newRow), QStringList{inserted});
    QCOMPARE(rows("SELECT [终止日期] FROM [财务科目第三方软件对照表] " + newRow), QStringList{"<null>"});
    const QDateTime stamped = toDateTime(DBConnection().scalar("SELECT [updatedate] FROM [财务科目第三方软件对照表] " + newRow));
    QVERIFY(stamped >= saved.addSecs(-60) && stamped <= QDateTime::currentDateTime());
}

void tst_AccountMappingWindow::modeButton_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("adding"); // after pressing the button in browsing mode
    QTest::newRow("account with a mapping stays browsing") << "6602" << false;
    QTest::newRow("account without one starts adding") << "660202" << true;
}

void tst_AccountMappingWindow::modeButton()
{
    QFETCH(QString, account);
    QFETCH(bool, adding);
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("660201", "办公费", "6602", "660201", "办公", "6602"));
    frm会计科目第三方对照表设置 *w = openWindow();
    clickPackageAccount("660201");
    QTreeWidgetItem *node = nodeOf(w->TreeView1, account);
    w->TreeView1->setCurrentItem(node);
    w->Command5_Click();
    QCOMPARE(w->addingMode(), adding);
    QCOMPARE(w->Text1[0]->text(), account);
    QCOMPARE(w->Text2[0]->text(), adding ? QString() : QStringLiteral("6602"));
    if (!adding)
        return;
    w->Command5_Click(); // cancel: shows the package tree's current account again
    QVERIFY(!w->addingMode());
    QCOMPARE(w->Text2[0]->text(), QStringLiteral("660201"));
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("660201"));
}

void tst_AccountMappingWindow::deletion_data()
{
    QTest::addColumn<QString>("shownFrom"); // "package" tree or "account" tree
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<int>("answer"); // Dialogs::Answer to the question
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("left"); // package codes left
    const QStringList all = {"6602", "6602", "660299", "660299"};
    QTest::newRow("both accounts of a package account")
        << "package" << "660299" << false << int(Dialogs::Answer::Yes)
        << QStringList{"您确定要删除对应科目\n【660299 其他】吗？", "所选科目【660299 其他】删除成功！"}
        << QStringList{"6602", "6602"};
    QTest::newRow("answered no") << "package" << "660299" << false << int(Dialogs::Answer::No)
                                 << QStringList{"您确定要删除对应科目\n【660299 其他】吗？"} << all;
    QTest::newRow("refused in adding mode") << "account" << "660203" << true << int(Dialogs::Answer::Yes)
                                            << QStringList{"当前是在新增对应科目状态，不能进行删除操作！"} << all;
    QTest::newRow("refused with sub-accounts") << "package" << "6602" << false << int(Dialogs::Answer::Yes)
                                               << QStringList{"所选科目含有子科目，不能进行删除操作！"} << all;
    QTest::newRow("sub-accounts when shown from the account tree")
        << "account" << "6602" << false << int(Dialogs::Answer::Yes) << QStringList{"所选科目含有子科目，不能进行删除操作！"}
        << all;
}

void tst_AccountMappingWindow::deletion()
{
    QFETCH(QString, shownFrom);
    QFETCH(QString, code);
    QFETCH(bool, adding);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, left);
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("1001", "库存现金", "", "6602", "管理费用", "")
               + mappingSql("660201", "办公费", "6602", "660299", "其他", "6602")
               + mappingSql("660202", "差旅费", "6602", "660299", "其他", "6602"));
    frm会计科目第三方对照表设置 *w = openWindow();
    clickPackageAccount("660299"); // leaves the has-children flag at "无子科目"
    if (shownFrom == "package")
        clickPackageAccount(code);
    else
        clickAccount(code);
    QCOMPARE(w->addingMode(), adding);
    m_responder->answers.enqueue(Dialogs::Answer(answer));
    w->Command2_Click();
    QCOMPARE(m_responder->texts(), messages);
    QCOMPARE(rows("SELECT [第三方科目代号] FROM [财务科目第三方软件对照表] ORDER BY [第三方科目代号]"), left);
    if (left.size() == 2) {
        QCOMPARE(treeLines(w->TreeView2), QStringList{"6602 管理费用"});
        QVERIFY(w->Text2[0]->text().isEmpty() && w->Text1[0]->text().isEmpty());
    }
}

void tst_AccountMappingWindow::keyFilter_data()
{
    QTest::addColumn<QString>("box"); // Text3(i) or Text4(i)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("refusals");
    QTest::newRow("letter in a package code") << "Text3(0)" << "a" << "" << 1;
    QTest::newRow("code characters") << "Text3(0)" << "1.0-2" << "1.0-2" << 0;
    QTest::newRow("mixed") << "Text3(0)" << "10a1" << "101" << 1;
    QTest::newRow("any character in a name") << "Text3(1)" << "a#b" << "a#b" << 0;
    QTest::newRow("package parent code") << "Text3(2)" << "1x" << "1" << 1;
    QTest::newRow("system code") << "Text4(0)" << "6602b" << "6602" << 1;
    QTest::newRow("system name") << "Text4(1)" << "b" << "b" << 0;
    QTest::newRow("system parent code") << "Text4(2)" << " 66" << "66" << 1;
}

void tst_AccountMappingWindow::keyFilter()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, refusals);
    frm会计科目第三方对照表设置 *w = openWindow();
    w->Command7_Click();
    auto *edit = w->Picture8->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
    QCOMPARE(m_responder->messages.size(), refusals);
    for (const Dialogs::Message &m : m_responder->messages) {
        QCOMPARE(m.text, QStringLiteral("输入的科目代号非法！\n科目代号只能输入英文数字和小数点！"));
        QCOMPARE(m.title, QStringLiteral("系统提示"));
    }
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), kept.left(kept.size() - 1));
}

void tst_AccountMappingWindow::enterMovesToTheNextBox()
{
    frm会计科目第三方对照表设置 *w = openWindow();
    w->activateWindow();
    w->Command7_Click();
    NewAccountPanel *p = w->Picture8;
    const QList<QWidget *> order = {p->Text3[0], p->Text3[1], p->Text3[2], p->Text3_3};
    for (int i = 0; i < 3; ++i) {
        order[i]->setFocus();
        QTest::keyClick(order[i], Qt::Key_Return);
        QCOMPARE(w->focusWidget(), order[i + 1]);
    }
    p->Text4[1]->setFocus();
    QTest::keyClick(p->Text4[1], Qt::Key_Return);
    QCOMPARE(w->focusWidget(), p->Text4[2]);
    QTest::keyClick(p->Text4[2], Qt::Key_Return);
    QCOMPARE(w->focusWidget(), p->Text4[2]);
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_AccountMappingWindow::newAccount_data()
{
    QTest::addColumn<QString>("existing");    // mapping rows there before
    QTest::addColumn<QStringList>("package"); // Text3(0..3)
    QTest::addColumn<QStringList>("system");  // Text4(0..2)
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("mapping"); // rows of the mapping table afterwards
    QTest::addColumn<QStringList>("chart");   // the chart row of the new code afterwards
    const QStringList none;
    QTest::newRow("saved into both tables")
        << "" << QStringList{"560301", "绿化费", "5603", "园区\n绿化"} << QStringList{"660204", "绿化费", "6602"} << "0203"
        << "第三方软件新增科目保存成功!"
        << QStringList{"博科财务|0203|物业一部|660204|绿化费|6602|560301|绿化费|5603|园区绿化|1002|05|一部"}
        << QStringList{"660204|绿化费|6602|0|0|<null>|0|园区绿化|1002"};
    QTest::newRow("department without a package department")
        << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"660204", "绿化费", ""} << "0204"
        << "第三方软件新增科目保存成功!"
        << QStringList{"博科财务|0204|物业二部|660204|绿化费|<null>|560301|绿化费|<null>|<null>|1002|<null>|<null>"}
        << QStringList{"660204|绿化费|<null>|0|0|<null>|0|<null>|1002"};
    QTest::newRow("code the chart holds") << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"660203", "维修", ""}
                                          << "0203" << "Ostrel软件会计科目代号【660203】已经存在，请重新输入！" << none
                                          << QStringList{"660203|维修费|6602|0|0|<null>|0|<null>|<null>"};
    const QString managementRow = mappingSql("6602", "管理费用", "", "6602", "管理费用", "");
    QTest::newRow("package code in use")
        << managementRow << QStringList{"6602", "管理", "", ""} << QStringList{"660204", "绿化费", ""} << "0203"
        << "新增的科目代号【6602】已经存在，请重新输入！"
        << QStringList{"博科财务|0203|部门|6602|管理费用|<null>|6602|管理费用|<null>|<null>|9000|<null>|<null>"} << none;
    QTest::newRow("system code mapped in the department")
        << mappingSql("770101", "其他", "", "7701", "其他", "") << QStringList{"560301", "绿化费", "", ""}
        << QStringList{"770101", "其他", ""} << "0203" << "新增的科目代号【770101】已经存在，请重新输入！"
        << QStringList{"博科财务|0203|部门|770101|其他|<null>|7701|其他|<null>|<null>|9000|<null>|<null>"} << none;
    QTest::newRow("blank package code") << "" << QStringList{" ", "绿化费", "", ""} << QStringList{"660204", "绿化费", ""}
                                        << "0203" << "请输入第三方软件会计科目代号！" << none << none;
    QTest::newRow("blank system name") << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"660204", "", ""}
                                       << "0203" << "请输入Ostrel软件会计科目名称！" << none << none;
}

void tst_AccountMappingWindow::newAccount()
{
    QFETCH(QString, existing);
    QFETCH(QStringList, package);
    QFETCH(QStringList, system);
    QFETCH(QString, department);
    QFETCH(QString, message);
    QFETCH(QStringList, mapping);
    QFETCH(QStringList, chart);
    if (!existing.isEmpty())
        m_db->exec(existing);
    frm会计科目第三方对照表设置 *w = openWindow(department);
    w->Command7_Click();
    NewAccountPanel *p = w->Picture8;
    QVERIFY(p->isVisible());
    QVERIFY(!w->Picture5->isEnabled() && !w->Picture6->isEnabled());
    QCOMPARE(p->Text6[0]->text(), w->Combo2->currentText());
    for (int i = 0; i < 3; ++i) {
        p->Text3[i]->setText(package[i]);
        p->Text4[i]->setText(system[i]);
    }
    p->Text3_3->setPlainText(package[3]);
    w->Command8_Click();
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(rows(kMappingColumns), mapping);
    QCOMPARE(rows("SELECT [科目代号], [科目名称], [上级科目代号], [预算], [非预算], [终止日期], [终止], [备注], [CzyDH] "
                  "FROM [财务科目] WHERE [科目代号] = ?",
                  {system[0]}),
             chart);
    const bool saved = message.endsWith(QStringLiteral("保存成功!"));
    QCOMPARE(p->isVisible(), !saved);
    QCOMPARE(w->Picture5->isEnabled(), saved);
    if (saved)
        QVERIFY(nodeOf(w->TreeView1, system[0]));
}

void tst_AccountMappingWindow::newAccountIsAllOrNothing()
{
    m_db->exec("CREATE TRIGGER [mapping_fails] BEFORE INSERT ON [财务科目] BEGIN SELECT RAISE(ABORT, 'chart is full'); END;");
    frm会计科目第三方对照表设置 *w = openWindow();
    w->Command7_Click();
    const QStringList values = {"560301", "绿化费", "", "660204", "绿化费", ""};
    for (int i = 0; i < 3; ++i) {
        w->Picture8->Text3[i]->setText(values[i]);
        w->Picture8->Text4[i]->setText(values[i + 3]);
    }
    w->Command8_Click();
    QCOMPARE(m_responder->messages.size(), 1);
    QVERIFY(m_responder->texts().first().startsWith(QStringLiteral("错误码: ")));
    QVERIFY(m_responder->texts().first().contains(QStringLiteral("chart is full")));
    QCOMPARE(rows("SELECT [ID] FROM [财务科目第三方软件对照表]"), QStringList());
    QVERIFY(w->Picture8->isVisible());
}

void tst_AccountMappingWindow::newAccountPanelNeedsADepartment()
{
    frm会计科目第三方对照表设置 *w = openWindow(QString());
    w->Command7_Click();
    QCOMPARE(m_responder->texts(), QStringList{"请选择第三方软件和会计科目部门！"});
    QVERIFY(!w->Picture8->isVisible());
    QVERIFY(w->Picture5->isEnabled());
}

void tst_AccountMappingWindow::report_data()
{
    QTest::addColumn<QString>("mappings");
    QTest::addColumn<QStringList>("lines"); // columns 0..5 joined by "|"
    QTest::addColumn<QList<int>>("redRows");
    const QStringList unmapped = {"1|1001|库存现金|||", "2|100101|人民币|||", "3|1002|银行存款|||", "4|6602|管理费用|||",
                                  "5|660201|办公费|||", "6|660202|差旅费|||", "7|660203|维修费|||"};
    QTest::newRow("nothing mapped: all red") << "" << unmapped << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("mapped accounts in black, ended mapping counts")
        << mappingSql("1002", "银行存款", "", "1002", "银行", "") + mappingSql("660201", "办公费", "6602", "660299", "其他", "")
               + "UPDATE [财务科目第三方软件对照表] SET [终止日期] = '2020-01-01' WHERE [科目代号] = '660201';"
        << QStringList{"1|1001|库存现金|||", "2|100101|人民币|||", "3|1002|银行存款|部门|1002|银行", "4|6602|管理费用|||",
                       "5|660201|办公费|部门|660299|其他", "6|660202|差旅费|||", "7|660203|维修费|||"}
        << QList<int>{1, 2, 4, 6, 7};
    QTest::newRow("account with two mappings listed twice; ended account left out")
        << mappingSql("1001", "库存现金", "", "1001", "现金", "") + mappingSql("1001", "库存现金", "", "1009", "备用金", "")
               + "UPDATE [财务科目] SET [终止] = 1 WHERE [科目代号] IN ('6602', '660202');"
                 "UPDATE [财务科目] SET [终止] = NULL WHERE [科目代号] = '660203';"
        << QStringList{"1|1001|库存现金|部门|1001|现金", "2|1001|库存现金|部门|1009|备用金", "3|100101|人民币|||",
                       "4|1002|银行存款|||", "5|660201|办公费|||"}
        << QList<int>{3, 4, 5};
    QTest::newRow("other department's and package's mappings do not count")
        << mappingSql("1001", "库存现金", "", "1001", "现金", "", "0204")
               + "UPDATE [财务科目第三方软件对照表] SET [MIS部门代号] = '0203', [第三方软件名称] = '用友U8';"
        << unmapped << QList<int>{1, 2, 3, 4, 5, 6, 7};
}

void tst_AccountMappingWindow::report()
{
    QFETCH(QString, mappings);
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, redRows);
    if (!mappings.isEmpty())
        m_db->exec(mappings);
    frm会计科目第三方对照表设置 *w = openWindow();
    w->Command10_Click();
    QVERIFY(m_responder->messages.isEmpty());
    QVERIFY(w->Picture9->isVisible());
    QCOMPARE(w->Picture9->geometry(), w->Picture3->geometry());
    FlexGrid *grid = w->Picture9->MSFlexGrid1;
    QStringList shown;
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << grid->textMatrix(r, c);
        shown << cells.join(u'|');
    }
    QCOMPARE(shown, lines);
    const QColor red(255, 0, 0);
    const QColor tint(231, 252, 254);
    for (int r = 1; r < grid->rows(); ++r) {
        for (int c = 1; c < 6; ++c) {
            QCOMPARE(grid->cellForeColor(r, c) == red, redRows.contains(r));
            QCOMPARE(grid->cellBackColor(r, c) == tint, r % 2 == 0);
        }
        QVERIFY(grid->cellForeColor(r, 0) != red);
        QVERIFY(grid->cellBackColor(r, 0) != tint);
    }
    w->Image1_Click(2);
    QVERIFY(!w->Picture9->isVisible());
}

QTEST_MAIN(tst_AccountMappingWindow)
#include "tst_accountmappingwindow.moc"
