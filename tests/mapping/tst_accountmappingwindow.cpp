/*
 * Drives the account mapping window through its widgets and checks what comes back in three
 * places: the widgets, the messages recorded by the responder, and the rows in the test database.
 * Each test function, or each of its data rows, starts from a reloaded fixture and a new
 * responder. A test that needs other rows writes them before it opens the window, so that the
 * lists and trees load them. openWindow() keeps the window in m_window, which the click helpers
 * then use. Two tests build a window of their own, because they check how it loads or closes
 * itself.
 */
#include "AccountMappingFixture.h"
#include "MappingTestData.h"
#include "mapping/frm会计科目第三方对照表设置.h"
#include "db/DbError.h"
#include "ui/FlexGrid.h"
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
#include <QToolButton>

using namespace AccountMappingFixture;
using namespace MappingTestData;

namespace {

QComboBox *combo(const QWidget *w, const QString &name)
{
    return named<QComboBox>(w, name);
}

QLineEdit *box(const QWidget *w, const QString &name)
{
    return named<QLineEdit>(w, name);
}

// Covers only the remark of the mapping shown in the main part of the window. The new account's
// panel has a separate remark box, Text3(3), which tests look up by name.
QPlainTextEdit *remark(const QWidget *w)
{
    return named<QPlainTextEdit>(w, QStringLiteral("Text2(3)"));
}

QPushButton *button(const QWidget *w, const QString &name)
{
    return named<QPushButton>(w, name);
}

QTreeWidget *tree(const QWidget *w, const QString &name)
{
    return named<QTreeWidget>(w, name);
}

QGroupBox *frame(const QWidget *w, const QString &name)
{
    return named<QGroupBox>(w, name);
}

QLabel *label(const QWidget *w, const QString &name)
{
    return named<QLabel>(w, name);
}

// Looks the panel up as a plain QWidget, because the tests need only its visibility, enabled state
// and geometry, or use it as the root of a further lookup.
QWidget *panel(const QWidget *w, const QString &name)
{
    return named<QWidget>(w, name);
}

// Adding mode: the mode button reads "取消新增科目".
bool addingMode(const QWidget *w)
{
    // The mode is read from the button's exact caption, so a changed caption has to be changed
    // here too.
    return button(w, "Command5")->text() == QStringLiteral("取消新增科目");
}

// The user leaves the box for another control of the window.
void leave(QWidget *box)
{
    // The event is sent straight to the box, so its leaving code runs although the focus does not
    // really move and the window need not be active.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, and init() and cleanup() run around each of those rows, while initTestCase()
// and cleanupTestCase() run once for the whole class.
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
    void tabLeavesTheRemarks();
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
    void clickNode(const QString &treeName, const QString &code);

    // Connected once for the whole run; init() only reloads its contents.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    // Declared last, so it is destroyed before the responder and the database even when cleanup()
    // has not reset it.
    std::unique_ptr<frm会计科目第三方对照表设置> m_window;
};

void tst_AccountMappingWindow::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // A failure here makes Qt Test skip all the test functions, so none of them runs without a
    // database.
    QVERIFY(m_db->connect());
    signIn();
}

void tst_AccountMappingWindow::init()
{
    // The tests do not remove the rows they add or restore the ones they change; they rely on this
    // reload before the next function or data row.
    m_db->exec(freshFixture(QString::fromUtf8(kFixture)));
    m_responder = std::make_unique<TestResponder>();
}

void tst_AccountMappingWindow::cleanup()
{
    // The window goes first, while the responder that records its messages still exists.
    m_window.reset();
    m_responder.reset();
}

void tst_AccountMappingWindow::cleanupTestCase()
{
    m_db.reset();
}

// Opens the window with a department chosen, 0203 unless the test names another. Whatever the
// window is to load must be in the database before this call. The returned pointer stays owned by
// m_window and is valid until cleanup() or the next openWindow().
frm会计科目第三方对照表设置 *tst_AccountMappingWindow::openWindow(const QString &department)
{
    m_window = std::make_unique<frm会计科目第三方对照表设置>();
    m_window->show();
    // An empty department leaves Combo2 without a choice, which the tests of the
    // missing-department message need. The items read like "0203 物业一部", so the code is passed with
    // the space that follows it, which marks where the code ends.
    if (!department.isEmpty())
        choose(combo(m_window.get(), "Combo2"), department + u' ');
    return m_window.get();
}

// Selects the node and clicks it, as the mouse does.
void tst_AccountMappingWindow::clickNode(const QString &treeName, const QString &code)
{
    QTreeWidget *t = tree(m_window.get(), treeName);
    QTreeWidgetItem *node = nodeOf(t, code);
    // A code that is not in the tree stops the helper here and is named in the report, before the
    // null node could be used.
    QVERIFY2(node, qPrintable(code));
    // Emitting the signal alone would not move the current item. Both are needed, because the mode
    // button works from the trees' current items.
    t->setCurrentItem(node);
    emit t->itemClicked(node, 0);
}

void tst_AccountMappingWindow::clickAccount(const QString &code)
{
    clickNode(QStringLiteral("TreeView1"), code);
}

void tst_AccountMappingWindow::clickPackageAccount(const QString &code)
{
    clickNode(QStringLiteral("TreeView2"), code);
}

void tst_AccountMappingWindow::packageList_data()
{
    packageRows();
}

void tst_AccountMappingWindow::packageList()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, packages);
    // Empty settings keep those of the fixture. Otherwise the text must be a list of value tuples
    // for id, Code and Value, since it is placed directly after VALUES.
    if (!settings.isEmpty())
        m_db->exec("DELETE FROM [SystemSetup]; INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES " + settings + u';');
    // This window is not shown: the constructor alone has to fill the lists and decide whether the
    // window can be used.
    frm会计科目第三方对照表设置 w;
    QStringList listed;
    for (int i = 0; i < combo(&w, "Combo1")->count(); ++i)
        listed << combo(&w, "Combo1")->itemText(i);
    QCOMPARE(listed, packages);
    // The flag has to be set exactly when no package is found. In that case there is one message
    // to check, and the checks further down would have no first package to compare with.
    QCOMPARE(w.closedAtLoad(), packages.isEmpty());
    if (packages.isEmpty()) {
        QCOMPARE(m_responder->texts(), QStringList{"第三方财务软件名称没有设置,请系统管理员设置!"});
        QCOMPARE(m_responder->messages.first().title, QStringLiteral("系统提示"));
        return;
    }
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(combo(&w, "Combo1")->currentText(), packages.first());
    QCOMPARE(frame(&w, "Frame1")->title(), "输入【" + packages.first() + "】对应科目信息");
    // The first package is preselected but no department is, so the input frame stays disabled and
    // the package tree empty until the user chooses one.
    QCOMPARE(combo(&w, "Combo2")->currentIndex(), -1);
    QStringList departments; // the ended department is not offered
    for (int i = 0; i < combo(&w, "Combo2")->count(); ++i)
        departments << combo(&w, "Combo2")->itemText(i);
    QCOMPARE(departments, (QStringList{"0101 财务部", "0203 物业一部", "0204 物业二部"}));
    QVERIFY(!frame(&w, "Frame1")->isEnabled());
    QCOMPARE(tree(&w, "TreeView2")->topLevelItemCount(), 0);
}

void tst_AccountMappingWindow::closesItselfWithoutAPackage()
{
    m_db->exec("DELETE FROM [SystemSetup];");
    QMdiArea area;
    // Allocated without an owner on purpose: the window deletes itself on closing, so a smart
    // pointer or a local variable would destroy it a second time.
    auto *w = new frm会计科目第三方对照表设置;
    w->setAttribute(Qt::WA_DeleteOnClose);
    // QPointer turns null when its object is destroyed, which lets the test ask about both objects
    // after they are gone.
    QPointer<QMdiSubWindow> frame = area.addSubWindow(w);
    QPointer<QWidget> window = w;
    w->show();
    QCoreApplication::processEvents();
    // processEvents() can leave deferred deletions waiting, so they are delivered explicitly.
    // Without this step the pointers could still be set although the window has closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
    // The MDI frame around the window has to go as well, or an empty frame would stay in the area.
    QVERIFY(frame.isNull());
    QVERIFY(area.subWindowList().isEmpty());
    QCOMPARE(m_responder->texts(), QStringList{"第三方财务软件名称没有设置,请系统管理员设置!"});
}

void tst_AccountMappingWindow::departmentChoice_data()
{
    departmentChoiceRows();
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
    // The same account is mapped to 6602 in department 0203 and to 5502 in 0204, so the package
    // tree shows which department's rows were loaded.
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("6602", "管理费用", "", "5502", "管理费", "", "0204"));
    frm会计科目第三方对照表设置 *w = openWindow(department);
    QVERIFY(choose(combo(w, "Combo1"), package));
    QCOMPARE((QStringList{box(w, "Text5")->text(), box(w, "Text7(0)")->text(), box(w, "Text7(1)")->text()}), shown);
    QCOMPARE(label(w, "Label2(1)")->text(), title);
    // Both mappings belong to the first package, so the other one expects an empty tree. Every
    // department except 0203 is expected to show 5502, so with the first package a data row can
    // only use 0203 or 0204.
    const QString expectedCode = package == "用友U8" ? QString() : department == "0203" ? "6602 管理费用" : "5502 管理费";
    QCOMPARE(treeLines(tree(w, "TreeView2")), expectedCode.isEmpty() ? QStringList() : QStringList{expectedCode});
}

void tst_AccountMappingWindow::accountClick_data()
{
    accountClickRows();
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
    QCOMPARE(addingMode(w), adding);
    // Both captions are compared in full, since addingMode() only tells the adding caption from
    // any other text.
    QCOMPARE(button(w, "Command5")->text(), adding ? QStringLiteral("取消新增科目") : QStringLiteral("新增对应科目"));
    // The package code can be typed only while adding; for an account that is already mapped it is
    // read-only.
    QCOMPARE(box(w, "Text2(0)")->isReadOnly(), !adding);
    QCOMPARE((QStringList{box(w, "Text1(0)")->text(), box(w, "Text1(1)")->text(), box(w, "Text1(2)")->text()}), accountBoxes);
    QCOMPARE((QStringList{box(w, "Text2(0)")->text(), box(w, "Text2(1)")->text(), box(w, "Text2(2)")->text(), remark(w)->toPlainText()}),
             packageBoxes);
    QVERIFY(frame(w, "Frame1")->isEnabled());
    QCOMPARE(nodeOf(tree(w, "TreeView1"), account)->background(0).color(), QColor(0, 192, 192));
    // 1002 stands for the nodes that were not clicked and must not have the highlight colour, so
    // no data row may click 1002 itself.
    QVERIFY(nodeOf(tree(w, "TreeView1"), "1002")->background(0).color() != QColor(0, 192, 192));
}

void tst_AccountMappingWindow::accountClickNeedsADepartment()
{
    frm会计科目第三方对照表设置 *w = openWindow(QString());
    // Without a department the click has to end in the message alone: no box is filled, the frame
    // stays disabled and adding mode does not start.
    clickAccount("1001");
    QCOMPARE(m_responder->texts(), QStringList{"请选择第三方软件和会计科目部门！"});
    QVERIFY(box(w, "Text1(0)")->text().isEmpty());
    QVERIFY(!frame(w, "Frame1")->isEnabled());
    QVERIFY(!addingMode(w));
}

void tst_AccountMappingWindow::packageAccountClickJoinsItsAccounts_data()
{
    packageAccountJoinRows();
}

void tst_AccountMappingWindow::packageAccountClickJoinsItsAccounts()
{
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, accountBoxes);
    // Picked by the last digit of the account code: 660202 gives 2 - 1 = 1, which is 差旅费. Accounts
    // in the data rows therefore have to end in 1, 2 or 3.
    const QStringList names = {"办公费", "差旅费", "维修费"};
    // This row supplies the parent node. The loop then maps every account of the data row to the
    // same package account, 660299.
    QString sql = mappingSql("6602", "管理费用", "", "6602", "管理费用", "");
    for (const QString &account : accounts)
        sql += mappingSql(account, names[account.right(1).toInt() - 1], "6602", "660299", "其他费用", "6602");
    m_db->exec(sql);
    frm会计科目第三方对照表设置 *w = openWindow();
    // Several mapping rows with the same package code have to give a single node, however many
    // accounts share it.
    QCOMPARE(treeLines(tree(w, "TreeView2")), (QStringList{"6602 管理费用", "  660299 其他费用"}));
    clickPackageAccount("660299");
    QCOMPARE((QStringList{box(w, "Text1(0)")->text(), box(w, "Text1(1)")->text(), box(w, "Text1(2)")->text()}), accountBoxes);
    QCOMPARE((QStringList{box(w, "Text2(0)")->text(), box(w, "Text2(1)")->text(), box(w, "Text2(2)")->text()}),
             (QStringList{"660299", "其他费用", "6602"}));
    QVERIFY(box(w, "Text2(0)")->isReadOnly());
    QVERIFY(!addingMode(w));
    // Compared with a filled optional, so a flag that was never set fails as well as a wrong one.
    // 660299 has nothing below it, while 6602 has 660299.
    QCOMPARE(w->document().hasChildren(), std::optional<bool>(false)); // the has-children flag
    clickPackageAccount("6602");
    QCOMPARE(w->document().hasChildren(), std::optional<bool>(true));
}

void tst_AccountMappingWindow::packageAccountClickWhileAdding()
{
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", ""));
    frm会计科目第三方对照表设置 *w = openWindow();
    clickAccount("660201");
    QVERIFY(addingMode(w));
    // A code is typed first, so that a click which overwrote it would be noticed.
    box(w, "Text2(0)")->setText("660277");
    clickPackageAccount("6602");
    // While adding, a click in the package tree only picks the parent of the new code. The typed
    // code, the account and the mode stay as they were, and the node is not highlighted.
    QCOMPARE(box(w, "Text2(2)")->text(), QStringLiteral("6602"));
    QCOMPARE(box(w, "Text2(0)")->text(), QStringLiteral("660277"));
    QCOMPARE(box(w, "Text1(0)")->text(), QStringLiteral("660201"));
    QVERIFY(addingMode(w));
    QVERIFY(nodeOf(tree(w, "TreeView2"), "6602")->background(0).color() != QColor(0, 192, 192));
}

void tst_AccountMappingWindow::treeOrder_data()
{
    QTest::addColumn<QString>("chart"); // replaces the fixture's accounts
    QTest::addColumn<QStringList>("tree");
    // Inserted out of order and with the child before its parent, so the expected order cannot
    // come from the order of insertion.
    QTest::newRow("codes by length, children under parents")
        << "('1002', '银行存款', NULL), ('100101', '人民币', '1001'), ('1001', '库存现金', NULL)"
        << QStringList{"1001 库存现金", "  100101 人民币", "1002 银行存款"};
    QTest::newRow("repeated code: the first wins")
        << "('1001', '库存现金', NULL), ('1001', '现金重复', NULL), ('100101', '人民币', '1001')"
        << QStringList{"1001 库存现金", "  100101 人民币"};
    QTest::newRow("parent not in the chart: left out with its children")
        << "('1001', '库存现金', NULL), ('220201', '应付', '2202'), ('22020101', '应付甲', '220201')"
        << QStringList{"1001 库存现金"};
    // 5001 and 5002 name each other as parent, so neither hangs below a top-level account, and
    // following the parents upwards would never end.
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
    // The chart text goes in directly after VALUES and gets its semicolon here. A data row can
    // therefore add a further statement after its tuples, as the one with the ended account does.
    m_db->exec("DELETE FROM [财务科目]; INSERT INTO [财务科目] ([科目代号], [科目名称], [上级科目代号]) VALUES " + chart + u';');
    frm会计科目第三方对照表设置 *w = openWindow();
    // The local variable tree hides the helper of that name, so the widget is looked up with
    // named() directly.
    QTreeWidget *accounts = named<QTreeWidget>(w, "TreeView1");
    QCOMPARE(treeLines(accounts), tree);
    // The first account is current without any click, but its children stay folded.
    QCOMPARE(accounts->currentItem(), accounts->topLevelItem(0));
    QVERIFY(!accounts->topLevelItem(0)->isExpanded());
}

void tst_AccountMappingWindow::duplicateCheckRunsAgainAtSave()
{
    frm会计科目第三方对照表设置 *w = openWindow();
    clickAccount("660201");
    box(w, "Text2(0)")->setText("660201");
    box(w, "Text2(1)")->setText("办公费");
    // At this moment no mapping uses the code, so leaving the box raises nothing. That result must
    // not be relied on later, when the save is pressed.
    leave(box(w, "Text2(0)"));
    QVERIFY(m_responder->messages.isEmpty());
    m_db->exec(mappingSql("660201", "办公费", "6602", "660201", "办公费", "6602")); // someone else saved it meanwhile
    button(w, "Command1")->click();
    QCOMPARE(m_responder->texts(), QStringList{"对应科目代号【660201】已经存在，请重新输入！"});
    // 9000 marks the row written by the test; rows saved by the window carry 1002. A single 9000
    // shows that the refused save added nothing.
    QCOMPARE(rows("SELECT [CzyDH] FROM [财务科目第三方软件对照表]"), QStringList{"9000"});
    QVERIFY(addingMode(w));
    // Leaving the box now finds the row written meanwhile, which makes the second message.
    leave(box(w, "Text2(0)"));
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
    // Department 0204 already uses package code 660201, so the typed code clashes there although
    // adding began in 0101.
    QTest::newRow("department that has the code")
        << "0101" << "660201" << "博科财务" << "0204" << "660201" << "对应科目代号【660201】已经存在，请重新输入！" << "";
    // The typed code 660299 is free in 0204, but account 660201 is already mapped there, so the
    // refusal comes from the account and not from the code.
    QTest::newRow("department that maps the account elsewhere")
        << "0101" << "660201" << "博科财务" << "0204" << "660299" << "Ostrel软件会计科目【660201】已经有对应科目，不能再新增！" << "";
    // In 0203 the first package maps only 6602, so the save goes through. The row has to carry the
    // department chosen last, with its 05 and 一部, and the two lines of the remark joined into one.
    QTest::newRow("department without the account")
        << "0101" << "660201" << "博科财务" << "0203" << "660299" << ""
        << "博科财务|0203|物业一部|660201|办公费|6602|660299|其他办公|6602|第一行第二行|1002|05|一部";
    QTest::newRow("package that maps the account")
        << "0203" << "660201" << "用友U8" << "0203" << "660299" << "Ostrel软件会计科目【660201】已经有对应科目，不能再新增！" << "";
    // The second package maps only 660201 in this department, so 660202 can be added. The last two
    // columns are expected to be null for this package.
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
    // The three rows provide the clashes the data rows need: 660201 taken in 0204, only 6602
    // mapped in 0203, and 660201 taken for the second package. They share a fixed operator and
    // time, so a rewritten row would differ.
    m_db->exec("INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [科目代号], [科目名称], "
               "[上级科目代号], [第三方科目代号], [第三方科目名称], [第三方上级科目代号], [备注], [CzyDH], [updatedate], "
               "[对应部门代号], [对应部门名称]) VALUES "
               "('博科财务', '0204', '物业二部', '660201', '办公费', '6602', '660201', '办公', '6602', '原有', '9000', "
               "'2020-05-06 07:08:00', '06', '二部'), "
               "('博科财务', '0203', '物业一部', '6602', '管理费用', NULL, '6602', '管理费用', NULL, NULL, '9000', "
               "'2020-05-06 07:08:00', '05', '一部'), "
               "('用友U8', '0203', '物业一部', '660201', '办公费', '6602', '5502', '办公', NULL, NULL, '9000', "
               "'2020-05-06 07:08:00', NULL, NULL);");
    // Takes every column, so a change to any field of an existing row is noticed. The order by ID
    // puts a new row last, behind the rows compared with the earlier state.
    const QString everyRow = QStringLiteral("SELECT * FROM [财务科目第三方软件对照表] ORDER BY [ID]");
    const QStringList before = rows(everyRow);
    frm会计科目第三方对照表设置 *w = openWindow(from);
    clickAccount(account);
    QVERIFY(addingMode(w));
    box(w, "Text2(0)")->setText(code);
    box(w, "Text2(1)")->setText("其他办公");
    box(w, "Text2(2)")->setText("6602");
    remark(w)->setPlainText("第一行\n第二行");
    // Only a combo whose value differs is touched. Each data row changes either the package or the
    // department, so one of the two choices is skipped.
    if (package != combo(w, "Combo1")->currentText()) {
        QVERIFY(choose(combo(w, "Combo1"), package));
        }
    if (!combo(w, "Combo2")->currentText().startsWith(department + u' ')) {
        QVERIFY(choose(combo(w, "Combo2"), department + u' '));
        }
    // The choice changes neither the mode nor what is being entered.
    QVERIFY(addingMode(w));
    QVERIFY(!box(w, "Text2(0)")->isReadOnly());
    QCOMPARE(box(w, "Text1(0)")->text(), account);
    QCOMPARE(box(w, "Text2(0)")->text(), code);
    const QDateTime saved = QDateTime::currentDateTime();
    button(w, "Command1")->click();
    QCOMPARE(m_responder->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A successful save ends adding mode; a refused one keeps it, so the user can correct the
    // entry.
    QCOMPARE(addingMode(w), !message.isEmpty());
    const QStringList after = rows(everyRow);
    QCOMPARE(after.mid(0, before.size()), before); // no row of any department changed
    QCOMPARE(after.size(), before.size() + (inserted.isEmpty() ? 0 : 1));
    if (inserted.isEmpty())
        return;
    const QString newRow = QStringLiteral("WHERE [ID] = (SELECT MAX([ID]) FROM [财务科目第三方软件对照表])");
    QCOMPARE(rows(kMappingColumns + newRow), QStringList{inserted});
    QCOMPARE(rows("SELECT [终止日期] FROM [财务科目第三方软件对照表] " + newRow), QStringList{"<null>"});
    const QDateTime stamped = toDateTime(DBConnection().scalar("SELECT [updatedate] FROM [财务科目第三方软件对照表] " + newRow));
    // The stored time may lie up to 60 seconds before the click, so a stamp cut to whole seconds
    // or minutes still passes.
    QVERIFY(stamped >= saved.addSecs(-60) && stamped <= QDateTime::currentDateTime());
}

void tst_AccountMappingWindow::modeButton_data()
{
    modeButtonRows();
}

void tst_AccountMappingWindow::modeButton()
{
    QFETCH(QString, account);
    QFETCH(bool, adding);
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("660201", "办公费", "6602", "660201", "办公", "6602"));
    frm会计科目第三方对照表设置 *w = openWindow();
    // Makes 660201 the current package account, which is what cancelling comes back to at the end.
    clickPackageAccount("660201");
    QTreeWidgetItem *node = nodeOf(tree(w, "TreeView1"), account);
    // The current item is set without itemClicked, so it is the button and not a click that has to
    // fill the boxes for this account.
    tree(w, "TreeView1")->setCurrentItem(node);
    button(w, "Command5")->click();
    QCOMPARE(addingMode(w), adding);
    QCOMPARE(box(w, "Text1(0)")->text(), account);
    // Adding starts with an empty package code. Otherwise the account's existing mapping is shown,
    // and the fixed 6602 means that such a data row has to use the account mapped to 6602.
    QCOMPARE(box(w, "Text2(0)")->text(), adding ? QString() : QStringLiteral("6602"));
    if (!adding)
        return;
    button(w, "Command5")->click(); // cancel: shows the package tree's current account again
    QVERIFY(!addingMode(w));
    QCOMPARE(box(w, "Text2(0)")->text(), QStringLiteral("660201"));
    QCOMPARE(box(w, "Text1(0)")->text(), QStringLiteral("660201"));
}

void tst_AccountMappingWindow::deletion_data()
{
    QTest::addColumn<QString>("code"); // package account clicked
    QTest::addColumn<int>("answer");   // Dialogs::Answer to the question
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("left"); // package codes left
    // The codes in sorted order, as the query in deletion() returns them. Each package account
    // appears twice because two accounts are mapped to it.
    const QStringList all = {"6602", "6602", "660299", "660299"};
    // One answer removes both mapping rows of 660299, not just the row of one account.
    QTest::newRow("both accounts of a package account")
        << "660299" << int(Dialogs::Answer::Yes)
        << QStringList{"您确定要删除对应科目\n【660299 其他】吗？", "所选科目【660299 其他】删除成功！"}
        << QStringList{"6602", "6602"};
    QTest::newRow("answered no") << "660299" << int(Dialogs::Answer::No)
                                 << QStringList{"您确定要删除对应科目\n【660299 其他】吗？"} << all;
    QTest::newRow("refused with sub-accounts: no question")
        << "6602" << int(Dialogs::Answer::Yes) << QStringList{"所选科目含有子科目，不能进行删除操作！"} << all;
}

void tst_AccountMappingWindow::deletion()
{
    QFETCH(QString, code);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, left);
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("1001", "库存现金", "", "6602", "管理费用", "")
               + mappingSql("660201", "办公费", "6602", "660299", "其他", "6602")
               + mappingSql("660202", "差旅费", "6602", "660299", "其他", "6602"));
    frm会计科目第三方对照表设置 *w = openWindow();
    clickPackageAccount(code);
    // Queued before the click, because the question is asked and answered while click() is still
    // running. When the deletion is refused without a question, the answer stays unused and goes
    // away with the responder.
    m_responder->answers.enqueue(Dialogs::Answer(answer));
    button(w, "Command2")->click();
    QCOMPARE(m_responder->texts(), messages);
    // True exactly when the question was asked: Yes gives two messages, No gives one with the
    // answer No. The refusal gives one message with the answer Yes, so it is skipped.
    if (messages.size() > 1 || answer == int(Dialogs::Answer::No)) {
        QCOMPARE(m_responder->messages.first().buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(m_responder->messages.first().icon, Dialogs::Icon::Question);
        QCOMPARE(m_responder->messages.first().title, QStringLiteral("系统提示"));
    }
    QCOMPARE(rows("SELECT [第三方科目代号] FROM [财务科目第三方软件对照表] ORDER BY [第三方科目代号]"), left);
    // Two codes are left only after a real deletion. Then the node has to be gone from the tree
    // and the boxes emptied.
    if (left.size() == 2) {
        QCOMPARE(treeLines(tree(w, "TreeView2")), QStringList{"6602 管理费用"});
        QVERIFY(box(w, "Text2(0)")->text().isEmpty() && box(w, "Text1(0)")->text().isEmpty());
    }
}

void tst_AccountMappingWindow::keyFilter_data()
{
    QTest::addColumn<QString>("box"); // Text3(i) or Text4(i)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("refusals");
    QTest::newRow("letter in a package code") << "Text3(0)" << "a" << "" << 1;
    // The hyphen is accepted in a code along with digits and the point.
    QTest::newRow("code characters") << "Text3(0)" << "1.0-2" << "1.0-2" << 0;
    // Each character is judged on its own: 1 and 0 are kept, a is refused with one message, and
    // the last 1 is kept, giving 101.
    QTest::newRow("mixed") << "Text3(0)" << "10a1" << "101" << 1;
    QTest::newRow("any character in a name") << "Text3(1)" << "a#b" << "a#b" << 0;
    QTest::newRow("package parent code") << "Text3(2)" << "1x" << "1" << 1;
    QTest::newRow("system code") << "Text4(0)" << "6602b" << "6602" << 1;
    QTest::newRow("system name") << "Text4(1)" << "b" << "b" << 0;
    // A space counts as a refused character, even at the start of the code.
    QTest::newRow("system parent code") << "Text4(2)" << " 66" << "66" << 1;
}

void tst_AccountMappingWindow::keyFilter()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, refusals);
    frm会计科目第三方对照表设置 *w = openWindow();
    button(w, "Command7")->click();
    // The local variable box hides the helper of that name. The search starts at the new account's
    // panel, so a box outside it would not be found.
    QLineEdit *edit = named<QLineEdit>(panel(w, "Picture8"), box);
    QVERIFY(edit);
    // Sends real key events one by one; setText() would not pass through a filter on key presses.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
    QCOMPARE(m_responder->messages.size(), refusals);
    for (const Dialogs::Message &m : m_responder->messages) {
        QCOMPARE(m.text, QStringLiteral("输入的科目代号非法！\n科目代号只能输入英文数字和小数点！"));
        QCOMPARE(m.title, QStringLiteral("系统提示"));
    }
    // Backspace must get past the filter in every box. Where nothing was kept, left(-1) returns
    // the whole string, which is still empty.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), kept.left(kept.size() - 1));
}

void tst_AccountMappingWindow::enterMovesToTheNextBox()
{
    frm会计科目第三方对照表设置 *w = openWindow();
    w->activateWindow();
    button(w, "Command7")->click();
    const QList<QWidget *> order = {box(w, "Text3(0)"), box(w, "Text3(1)"), box(w, "Text3(2)"),
                                    named<QPlainTextEdit>(w, "Text3(3)")};
    for (int i = 0; i < 3; ++i) {
        order[i]->setFocus();
        QTest::keyClick(order[i], Qt::Key_Return);
        // Asks the window for its own focus child, which works even if the test window is not the
        // active one on the desktop.
        QCOMPARE(w->focusWidget(), order[i + 1]);
    }
    box(w, "Text4(1)")->setFocus();
    QTest::keyClick(box(w, "Text4(1)"), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), box(w, "Text4(2)"));
    QTest::keyClick(box(w, "Text4(2)"), Qt::Key_Return);
    // Text4(2) is the end of its group: Enter leaves the focus there and does not wrap round or
    // start the save.
    QCOMPARE(w->focusWidget(), box(w, "Text4(2)"));
    QVERIFY(m_responder->messages.isEmpty());
}

// Tab in a remark box goes on to the next control and types nothing into the remark.
void tst_AccountMappingWindow::tabLeavesTheRemarks()
{
    frm会计科目第三方对照表设置 *w = openWindow();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    button(w, "Command7")->click(); // the new account's panel
    for (const char *name : {"Text2(3)", "Text3(3)"}) {
        auto *remark = named<QPlainTextEdit>(w, name);
        remark->setPlainText(QStringLiteral("备注"));
        remark->setFocus();
        QTest::keyClick(remark, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(remark, Qt::Key_Tab);
        // The box name is passed as the failure text, since both boxes run through the same line.
        QVERIFY2(w->focusWidget() != remark, name);
        QCOMPARE(remark->toPlainText(), QStringLiteral("备注"));
    }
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
    // The line break in the remark is dropped in both tables: the two typed lines are stored as
    // 园区绿化.
    QTest::newRow("saved into both tables")
        << "" << QStringList{"560301", "绿化费", "5603", "园区\n绿化"} << QStringList{"660204", "绿化费", "6602"} << "0203"
        << "第三方软件新增科目保存成功!"
        << QStringList{"博科财务|0203|物业一部|660204|绿化费|6602|560301|绿化费|5603|园区绿化|1002|05|一部"}
        << QStringList{"660204|绿化费|6602|0|0|<null>|0|园区绿化|1002"};
    // The chart row is expected to keep its name 维修费 rather than take the typed 维修, and no mapping
    // may be written.
    QTest::newRow("code the chart holds") << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"660203", "维修", ""}
                                          << "0203" << "Ostrel软件会计科目代号【660203】已经存在，请重新输入！" << none
                                          << QStringList{"660203|维修费|6602|0|0|<null>|0|<null>|<null>"};
    // A single space counts as no code at all, and neither table gets a row.
    QTest::newRow("blank package code") << "" << QStringList{" ", "绿化费", "", ""} << QStringList{"660204", "绿化费", ""}
                                        << "0203" << "请输入第三方软件会计科目代号！" << none << none;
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
    button(w, "Command7")->click();
    QVERIFY(panel(w, "Picture8")->isVisible());
    // While the panel is open the other two panels are disabled, so the department and package it
    // was opened for cannot be changed there.
    QVERIFY(!panel(w, "Picture5")->isEnabled() && !panel(w, "Picture6")->isEnabled());
    // The panel repeats the chosen department and the content of Text5, so the user sees where the
    // account will go.
    QCOMPARE(box(w, "Text6(0)")->text(), combo(w, "Combo2")->currentText());
    QCOMPARE(box(w, "Text6(1)")->text(), box(w, "Text5")->text());
    for (int i = 0; i < 3; ++i) {
        box(w, QStringLiteral("Text3(%1)").arg(i))->setText(package[i]);
        box(w, QStringLiteral("Text4(%1)").arg(i))->setText(system[i]);
    }
    named<QPlainTextEdit>(w, "Text3(3)")->setPlainText(package[3]);
    button(w, "Command8")->click();
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(rows(kMappingColumns), mapping);
    QCOMPARE(rows("SELECT [科目代号], [科目名称], [上级科目代号], [预算], [非预算], [终止日期], [终止], [备注], [CzyDH] "
                  "FROM [财务科目] WHERE [科目代号] = ?",
                  {system[0]}),
             chart);
    // Success is taken from the end of the message, including its ASCII exclamation mark. A new
    // data row for a successful save has to use a message that ends in the same way.
    const bool saved = message.endsWith(QStringLiteral("保存成功!"));
    QCOMPARE(panel(w, "Picture8")->isVisible(), !saved);
    QCOMPARE(panel(w, "Picture5")->isEnabled(), saved);
    // The new account has to appear in the account tree at once, without opening the window again.
    if (saved)
        QVERIFY(nodeOf(tree(w, "TreeView1"), system[0]));
}

void tst_AccountMappingWindow::newAccountIsAllOrNothing()
{
    // Makes the insert into the chart fail while the one into the mapping table could still
    // succeed. If the two were not undone together, a mapping without its account would remain.
    m_db->exec("CREATE TRIGGER [mapping_fails] BEFORE INSERT ON [财务科目] BEGIN SELECT RAISE(ABORT, 'chart is full'); END;");
    frm会计科目第三方对照表设置 *w = openWindow();
    button(w, "Command7")->click();
    // The first three values go into the Text3 boxes and the last three into the Text4 boxes,
    // hence the i + 3 below.
    const QStringList values = {"560301", "绿化费", "", "660204", "绿化费", ""};
    for (int i = 0; i < 3; ++i) {
        box(w, QStringLiteral("Text3(%1)").arg(i))->setText(values[i]);
        box(w, QStringLiteral("Text4(%1)").arg(i))->setText(values[i + 3]);
    }
    button(w, "Command8")->click();
    QCOMPARE(m_responder->messages.size(), 1);
    QVERIFY(m_responder->texts().first().startsWith(QStringLiteral("错误码: ")));
    // The user has to see the general text for a failure together with the error code.
    QVERIFY(m_responder->texts().first().contains(DbError::userText(DbError::Kind::Failure)));
    QCOMPARE(rows("SELECT [ID] FROM [财务科目第三方软件对照表]"), QStringList());
    // The panel stays open, so the entries are not lost and the save can be tried again.
    QVERIFY(panel(w, "Picture8")->isVisible());
}

void tst_AccountMappingWindow::newAccountPanelNeedsADepartment()
{
    frm会计科目第三方对照表设置 *w = openWindow(QString());
    button(w, "Command7")->click();
    QCOMPARE(m_responder->texts(), QStringList{"请选择第三方软件和会计科目部门！"});
    QVERIFY(!panel(w, "Picture8")->isVisible());
    // The refused button must not leave the main part of the window disabled, since there would be
    // no open panel to close.
    QVERIFY(panel(w, "Picture5")->isEnabled());
}

void tst_AccountMappingWindow::report_data()
{
    QTest::addColumn<QString>("mappings");
    QTest::addColumn<QStringList>("lines"); // columns 0..5 joined by "|"
    // Grid row numbers, counted from 1 because row 0 holds the headings.
    QTest::addColumn<QList<int>>("redRows");
    // The fixture's seven accounts, with the three package columns empty. Cells are joined by "|",
    // so an unmapped line ends in three separators.
    const QStringList unmapped = {"1|1001|库存现金|||", "2|100101|人民币|||", "3|1002|银行存款|||", "4|6602|管理费用|||",
                                  "5|660201|办公费|||", "6|660202|差旅费|||", "7|660203|维修费|||"};
    QTest::newRow("nothing mapped: all red") << "" << unmapped << QList<int>{1, 2, 3, 4, 5, 6, 7};
    // The mapping of 660201 has ended but still fills its line and keeps it out of the red rows,
    // so only 1, 2, 4, 6 and 7 are red.
    QTest::newRow("mapped accounts in black, ended mapping counts")
        << mappingSql("1002", "银行存款", "", "1002", "银行", "") + mappingSql("660201", "办公费", "6602", "660299", "其他", "")
               + "UPDATE [财务科目第三方软件对照表] SET [终止日期] = '2020-01-01' WHERE [科目代号] = '660201';"
        << QStringList{"1|1001|库存现金|||", "2|100101|人民币|||", "3|1002|银行存款|部门|1002|银行", "4|6602|管理费用|||",
                       "5|660201|办公费|部门|660299|其他", "6|660202|差旅费|||", "7|660203|维修费|||"}
        << QList<int>{1, 2, 4, 6, 7};
    // Three of the seven accounts drop out: two with 终止 = 1 and one where it is null. Four remain,
    // and the second mapping of 1001 makes five lines. The first column counts lines, not
    // accounts.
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
    button(w, "Command10")->click();
    QVERIFY(m_responder->messages.isEmpty());
    QVERIFY(panel(w, "Picture9")->isVisible());
    // The report has to cover the area of Picture3 exactly.
    QCOMPARE(panel(w, "Picture9")->geometry(), panel(w, "Picture3")->geometry());
    FlexGrid *grid = named<FlexGrid>(w, "MSFlexGrid1");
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
            // Comparing two booleans checks both directions: listed rows must be red and all
            // others must not. The tint is independent of this and falls on even rows, so an
            // unmapped row 2 has both colours.
            QCOMPARE(grid->cellForeColor(r, c) == red, redRows.contains(r));
            QCOMPARE(grid->cellBackColor(r, c) == tint, r % 2 == 0);
        }
        // Column 0 takes neither the red nor the tint, which is why the loop above starts at
        // column 1.
        QVERIFY(grid->cellForeColor(r, 0) != red);
        QVERIFY(grid->cellBackColor(r, 0) != tint);
    }
    auto *closeIcon = named<QToolButton>(w, "Image1(2)");
    QVERIFY(closeIcon->focusPolicy() & Qt::TabFocus); // the panel's one way out, by keys as well
    closeIcon->click();
    QVERIFY(!panel(w, "Picture9")->isVisible());
}

// The .moc include that follows is needed because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(tst_AccountMappingWindow)
#include "tst_accountmappingwindow.moc"
