#include "MappingTestData.h"
#include "mapping/frm财务部门对照表设置.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace MappingTestData;

namespace {

const char *const kFixture =
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期]) VALUES ('0203', '物业一部', NULL), "
    "('0101', '财务部', NULL), ('0204', '物业二部', NULL), ('0205', '物业三部', NULL), ('09', '旧部门', '2019-12-31');"
    // Two parent links of one date must not list 物业一部 twice.
    "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES ('0203', '02', '2020-01-01'), "
    "('0203', '01', '2020-01-01');"
    "INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES (4, '第三方财务软件', '用友U8'), (2, '第三方财务软件', '博科财务');"
    // 物业一部 and 物业二部 both book to 05; 物业三部's row has ended; another package maps 财务部.
    "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], [对应部门名称], [itemid], "
    "[dealerid], [银行科目代号], [银行科目名称], [现金科目代号], [现金科目名称], [CzyDH], [终止日期]) VALUES "
    "('博科财务', '0203', '物业一部', '05', '一部', '1005', 'K05', '100201', '工行', '1001', '现金', '9000', NULL), "
    "('博科财务', '0204', '物业二部', '05', '一部', '1005', 'K05', '100201', '工行', '1001', '现金', '9000', NULL), "
    "('博科财务', '0205', '物业三部', '07', '三部', '1007', NULL, NULL, NULL, NULL, NULL, '9000', '2020-01-01'), "
    "('用友U8', '0101', '财务部', '01', '财务', NULL, NULL, NULL, NULL, NULL, NULL, '9000', NULL);";

const QString kColumns = QStringLiteral(
    "SELECT [第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], [对应部门名称], [itemid], [dealerid], [银行科目代号], "
    "[银行科目名称], [现金科目代号], [现金科目名称], [CzyDH], [终止日期] FROM [财务部门第三方软件对照表] ");

QStringList texts(QLineEdit *const (&boxes)[4])
{
    QStringList list;
    for (QLineEdit *box : boxes)
        list << box->text();
    return list;
}

QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class tst_DepartmentMappingWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void load();
    void noPackage_data();
    void noPackage();
    void systemDepartmentClick_data();
    void systemDepartmentClick();
    void packageDepartmentClickJoinsItsDepartments();
    void newButton_data();
    void newButton();
    void saveRefusals_data();
    void saveRefusals();
    void saveNew_data();
    void saveNew();
    void editChangesEveryRowOfTheLoadedPackageDepartment();
    void editNeverChangesATypedCode();
    void editThatChangesNoRowSaysSo();
    void deletion_data();
    void deletion();
    void enterMovesToTheNextBox();

private:
    frm财务部门对照表设置 *openWindow();
    void clickSystem(const QString &code);
    void clickPackage(const QString &code);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm财务部门对照表设置> m_window;
};

void tst_DepartmentMappingWindow::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    signIn();
}

void tst_DepartmentMappingWindow::init()
{
    m_db->exec(freshFixture(QString::fromUtf8(kFixture)));
    m_responder = std::make_unique<TestResponder>();
}

void tst_DepartmentMappingWindow::cleanup()
{
    m_window.reset();
    m_responder.reset();
}

void tst_DepartmentMappingWindow::cleanupTestCase()
{
    m_db.reset();
}

frm财务部门对照表设置 *tst_DepartmentMappingWindow::openWindow()
{
    m_window = std::make_unique<frm财务部门对照表设置>();
    m_window->show();
    return m_window.get();
}

void tst_DepartmentMappingWindow::clickSystem(const QString &code)
{
    const QList<QListWidgetItem *> found = m_window->List1->findItems(code + u' ', Qt::MatchStartsWith);
    QVERIFY2(!found.isEmpty(), qPrintable(code));
    m_window->List1->setCurrentItem(found.first());
    m_window->List1_Click();
}

void tst_DepartmentMappingWindow::clickPackage(const QString &code)
{
    const QList<QListWidgetItem *> found = m_window->List2->findItems(code + u' ', Qt::MatchStartsWith);
    QVERIFY2(!found.isEmpty(), qPrintable(code));
    m_window->List2->setCurrentItem(found.first());
    m_window->List2_Click();
}

void tst_DepartmentMappingWindow::load()
{
    frm财务部门对照表设置 *w = openWindow();
    QVERIFY(!w->closedAtLoad());
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(w->packageName(), QStringLiteral("博科财务"));
    QCOMPARE(w->windowTitle(), QStringLiteral("财务部门对照表设置"));
    QCOMPARE(w->Label1_2->text(), QStringLiteral("博科财务部门设置对照表"));
    QCOMPARE(w->Frame2->title(), QStringLiteral("请输入博科财务对应部门"));
    QCOMPARE(items(w->List1), (QStringList{"0101 财务部", "0203 物业一部", "0204 物业二部", "0205 物业三部"}));
    QCOMPARE(items(w->List2), QStringList{"05 一部"});
    QVERIFY(w->List1->selectedItems().isEmpty());
    QVERIFY(!w->Command2->isEnabled() && !w->Command3->isEnabled() && !w->Command4->isEnabled());
    QVERIFY(w->Text1[0]->isReadOnly() && w->Text1[1]->isReadOnly());
    QCOMPARE(w->StatusBar1->findChild<QLabel *>("panel2")->text(), QStringLiteral("李强"));
    QCOMPARE(w->size(), QSize(769, 488));
}

void tst_DepartmentMappingWindow::noPackage_data()
{
    QTest::addColumn<QString>("settings");
    QTest::newRow("no row") << "(1, '财务凭证接口IP', '127.0.0.1')";
    QTest::newRow("row without a name") << "(1, '第三方财务软件', NULL)";
}

void tst_DepartmentMappingWindow::noPackage()
{
    QFETCH(QString, settings);
    m_db->exec("DELETE FROM [SystemSetup]; INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES " + settings + u';');
    frm财务部门对照表设置 w;
    QVERIFY(w.closedAtLoad());
    QCOMPARE(m_responder->texts(), QStringList{"第三方财务软件名称没有设置,请系统管理员设置!"});
    QCOMPARE(m_responder->messages.first().title, QStringLiteral("系统提示"));
    QCOMPARE(w.exec(), int(QDialog::Rejected)); // returns at once, never shown
    QVERIFY(!w.isVisible());
}

void tst_DepartmentMappingWindow::systemDepartmentClick_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QStringList>("packageBoxes");
    QTest::addColumn<QStringList>("accountBoxes");
    QTest::newRow("current row: edit") << "0203" << false << QStringList{"05", "一部", "1005", "K05"}
                                       << QStringList{"100201", "工行", "1001", "现金"};
    QTest::newRow("ended row only: new") << "0205" << true << QStringList{"", "", "", ""} << QStringList{"", "", "", ""};
    QTest::newRow("row of another package only: new") << "0101" << true << QStringList{"", "", "", ""}
                                                       << QStringList{"", "", "", ""};
}

void tst_DepartmentMappingWindow::systemDepartmentClick()
{
    QFETCH(QString, department);
    QFETCH(bool, isNew);
    QFETCH(QStringList, packageBoxes);
    QFETCH(QStringList, accountBoxes);
    frm财务部门对照表设置 *w = openWindow();
    clickPackage("05"); // something shown before
    clickSystem(department);
    QCOMPARE(w->newState(), isNew);
    QCOMPARE(w->Command2->text(), isNew ? QStringLiteral("取消新增部门") : QStringLiteral("新增对应部门"));
    QCOMPARE(w->Text2[0]->isReadOnly(), !isNew);
    QCOMPARE(w->Text1[0]->text(), department);
    QCOMPARE(texts(w->Text2), packageBoxes);
    QCOMPARE(texts(w->Text3), accountBoxes);
    QVERIFY(w->Command2->isEnabled() && w->Command3->isEnabled() && w->Command4->isEnabled());
}

void tst_DepartmentMappingWindow::packageDepartmentClickJoinsItsDepartments()
{
    frm财务部门对照表设置 *w = openWindow();
    clickPackage("05");
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("0203，0204"));
    QCOMPARE(w->Text1[1]->text(), QStringLiteral("物业一部，物业二部"));
    QCOMPARE(texts(w->Text2), (QStringList{"05", "一部", "1005", "K05"}));
    QVERIFY(w->Text2[0]->isReadOnly());
    QVERIFY(!w->newState());
    QVERIFY(w->Command4->isEnabled());
}

void tst_DepartmentMappingWindow::newButton_data()
{
    QTest::addColumn<QString>("selected"); // system department selected before pressing
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("code");     // Text2(0) afterwards
    QTest::newRow("department with a current row shows it again") << "0203" << false << "05";
    QTest::newRow("department without one") << "0204x" << true << "";
    QTest::newRow("nothing selected") << "" << true << "";
}

void tst_DepartmentMappingWindow::newButton()
{
    QFETCH(QString, selected);
    QFETCH(bool, isNew);
    QFETCH(QString, code);
    m_db->exec("UPDATE [财务部门第三方软件对照表] SET [MIS部门代号] = '0204x' WHERE [MIS部门代号] = '0204'");
    frm财务部门对照表设置 *w = openWindow();
    if (selected.isEmpty())
        clickPackage("05");
    else
        clickSystem(selected == "0204x" ? "0204" : selected);
    if (w->newState())
        w->Command2_Click(); // back to the edit state first
    w->Command2_Click();
    QCOMPARE(w->newState(), isNew);
    QCOMPARE(w->Text2[0]->text(), code);
    QCOMPARE(w->Text2[0]->isReadOnly(), !isNew);
    QCOMPARE(w->Text1[0]->text(), selected.isEmpty() ? QString() : selected.left(4));
}

void tst_DepartmentMappingWindow::saveRefusals_data()
{
    QTest::addColumn<QString>("package");    // the first package named in the settings
    QTest::addColumn<QString>("department"); // clicked in the system list; empty: none
    QTest::addColumn<QStringList>("typed");  // Text2(0..3)
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no system department") << "博科财务" << "" << QStringList{"08", "八部", "1008", ""}
                                          << "请选择Ostrel软件部门!" << "List1";
    QTest::newRow("blank code") << "博科财务" << "0204" << QStringList{"  ", "八部", "1008", ""}
                                << "输入【博科财务】对应部门代号!" << "Text2(0)";
    QTest::newRow("blank name") << "博科财务" << "0204" << QStringList{"08", " ", "1008", ""}
                                << "输入【博科财务】对应部门名称!" << "Text2(1)";
    QTest::newRow("博科财务 needs the item id") << "博科财务" << "0204" << QStringList{"08", "八部", " ", ""}
                                              << "输入对应部门的专项ID!" << "Text2(2)";
    QTest::newRow("package department the department already had")
        << "博科财务" << "0205" << QStringList{"07", "三部", "1007", ""}
        << "Ostrel软件部门【0205】的对应部门【07】已经存在，请重新输入！" << "Text2(0)";
}

void tst_DepartmentMappingWindow::saveRefusals()
{
    QFETCH(QString, package);
    QFETCH(QString, department);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204'");
    const QStringList before = rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]");
    frm财务部门对照表设置 *w = openWindow();
    w->activateWindow();
    if (department.isEmpty()) {
        clickPackage("05");
        w->Command2_Click(); // the new state with no system department selected
    } else {
        clickSystem(department);
    }
    QVERIFY(w->newState());
    for (int i = 0; i < 4; ++i)
        w->Text2[i]->setText(typed[i]);
    w->Command3_Click();
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(m_responder->messages.first().title, QStringLiteral("系统提示"));
    QCOMPARE(w->focusWidget()->objectName(), focus);
    QCOMPARE(rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]"), before);
    QVERIFY(w->newState());
}

void tst_DepartmentMappingWindow::saveNew_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QStringList>("typed"); // Text2(0..3), Text3(0..3)
    QTest::addColumn<QString>("stored");
    QTest::newRow("codes as typed, the rest trimmed")
        << "博科财务" << QStringList{" 08", "八部 ", " 1008 ", " K08", " 100202 ", "建行 ", "", "  "}
        << "博科财务|0204|物业二部| 08|八部 |1008|K08|100202|建行|<null>|<null>|1002|<null>";
    QTest::newRow("other package: blank item id is Null")
        << "用友U8" << QStringList{"08", "八部", " ", "", "", "", "1001", "现金"}
        << "用友U8|0204|物业二部|08|八部|<null>|<null>|<null>|<null>|1001|现金|1002|<null>";
}

void tst_DepartmentMappingWindow::saveNew()
{
    QFETCH(QString, package);
    QFETCH(QStringList, typed);
    QFETCH(QString, stored);
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204';"
               "UPDATE [SystemSetup] SET [id] = 1 WHERE [Value] = '"
               + package + "';");
    frm财务部门对照表设置 *w = openWindow();
    QCOMPARE(w->packageName(), package);
    clickSystem("0204");
    QVERIFY(w->newState());
    for (int i = 0; i < 4; ++i) {
        w->Text2[i]->setText(typed[i]);
        w->Text3[i]->setText(typed[i + 4]);
    }
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    w->Command3_Click();
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(rows(kColumns + "WHERE [MIS部门代号] = '0204'"), QStringList{stored});
    const QDateTime stamped = toDateTime(DBConnection().scalar("SELECT [updatedate] FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204'"));
    QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime() && stamped.time().second() == 0);
    QVERIFY(!w->newState());
    QVERIFY(w->Text2[0]->isReadOnly());
    QVERIFY(w->List1->selectedItems().isEmpty());
    QVERIFY(items(w->List2).contains(typed[0] + u' ' + typed[1]));
    QCOMPARE(w->Text2[1]->text(), typed[1]); // the boxes keep what was saved
}

void tst_DepartmentMappingWindow::editChangesEveryRowOfTheLoadedPackageDepartment()
{
    frm财务部门对照表设置 *w = openWindow();
    clickSystem("0203");
    w->Text2[1]->setText("物业一部门");
    w->Text2[3]->setText(" ");
    w->Text3[0]->setText("100209");
    w->Command3_Click();
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(rows("SELECT [MIS部门代号], [对应部门代号], [对应部门名称], [dealerid], [银行科目代号], [CzyDH] "
                  "FROM [财务部门第三方软件对照表] WHERE [第三方软件名称] = '博科财务' ORDER BY [MIS部门代号]"),
             (QStringList{"0203|05|物业一部门|<null>|100209|1002", "0204|05|物业一部门|<null>|100209|1002",
                          "0205|07|三部|<null>|<null>|9000"}));
    QCOMPARE(items(w->List2), QStringList{"05 物业一部门"});
}

void tst_DepartmentMappingWindow::editNeverChangesATypedCode()
{
    const QStringList before = rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]");
    frm财务部门对照表设置 *w = openWindow();
    clickSystem("0101"); // no row in this package: the new state
    w->Text2[0]->setText("05");
    w->Text2[1]->setText("改名");
    w->Text2[2]->setText("9999");
    w->List2->clearSelection();
    w->Command2_Click(); // cancelled: the edit state keeps the typed code
    QVERIFY(!w->newState());
    QCOMPARE(w->Text2[0]->text(), QStringLiteral("05"));
    w->Command3_Click();
    QCOMPARE(m_responder->texts(), QStringList{"请先选择要修改的对应部门!"});
    QCOMPARE(rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]"), before);
}

void tst_DepartmentMappingWindow::editThatChangesNoRowSaysSo()
{
    frm财务部门对照表设置 *w = openWindow();
    clickSystem("0203");
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [对应部门代号] = '05'"); // removed meanwhile
    w->Command3_Click();
    QCOMPARE(m_responder->texts(), QStringList{"对应部门【05】不存在，没有保存任何修改！"});
    QCOMPARE(rows("SELECT [对应部门代号] FROM [财务部门第三方软件对照表] WHERE [对应部门代号] = '05'"), QStringList());
}

void tst_DepartmentMappingWindow::deletion_data()
{
    QTest::addColumn<QString>("shownFrom"); // "system" or "package" list
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("left"); // MIS codes of 博科财务 rows left
    const QStringList all = {"0203", "0204", "0205"};
    QTest::newRow("shown department")
        << "system" << "0203" << int(Dialogs::Answer::Yes)
        << QStringList{"您确定要删除对应部门\n【05 一部】吗？", "所选对应部门【05 一部】删除成功！"} << QStringList{"0204", "0205"};
    QTest::newRow("answered no") << "system" << "0203" << int(Dialogs::Answer::No)
                                 << QStringList{"您确定要删除对应部门\n【05 一部】吗？"} << all;
    QTest::newRow("refused in the new state") << "system" << "0204x" << int(Dialogs::Answer::Yes)
                                              << QStringList{"当前是在新增对应部门状态，不能进行删除操作！"} << all;
    QTest::newRow("package department of two departments removes nothing and says so")
        << "package" << "05" << int(Dialogs::Answer::Yes)
        << QStringList{"您确定要删除对应部门\n【05 一部】吗？", "所选对应部门【05 一部】不存在，没有删除任何记录！"} << all;
}

void tst_DepartmentMappingWindow::deletion()
{
    QFETCH(QString, shownFrom);
    QFETCH(QString, code);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, left);
    frm财务部门对照表设置 *w = openWindow();
    if (shownFrom == "package")
        clickPackage(code);
    else
        clickSystem(code == "0204x" ? "0101" : code);
    m_responder->answers.enqueue(Dialogs::Answer(answer));
    w->Command4_Click();
    QCOMPARE(m_responder->texts(), messages);
    QCOMPARE(rows("SELECT [MIS部门代号] FROM [财务部门第三方软件对照表] WHERE [第三方软件名称] = '博科财务' ORDER BY [MIS部门代号]"),
             left);
    if (left.size() == 2) {
        QVERIFY(w->Text1[0]->text().isEmpty() && w->Text2[0]->text().isEmpty() && w->Text3[0]->text().isEmpty());
        QVERIFY(w->Text2[0]->isReadOnly());
        QVERIFY(!w->newState() && w->Command4->isEnabled());
    }
}

void tst_DepartmentMappingWindow::enterMovesToTheNextBox()
{
    frm财务部门对照表设置 *w = openWindow();
    w->activateWindow();
    clickSystem("0101");
    for (QLineEdit *const *boxes : {w->Text2, w->Text3}) {
        for (int i = 0; i < 3; ++i) {
            boxes[i]->setFocus();
            QTest::keyClick(boxes[i], Qt::Key_Return);
            QCOMPARE(w->focusWidget(), boxes[i + 1]);
        }
        QTest::keyClick(boxes[3], Qt::Key_Return);
        QCOMPARE(w->focusWidget(), boxes[3]);
    }
    QVERIFY(w->isVisible());
    QVERIFY(m_responder->messages.isEmpty());
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(w->isVisible());
}

QTEST_MAIN(tst_DepartmentMappingWindow)
#include "tst_departmentmappingwindow.moc"
