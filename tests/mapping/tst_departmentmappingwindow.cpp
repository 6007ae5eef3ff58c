/*
 * Runs the department mapping window against a test database and compares its boxes, lists,
 * messages and stored rows with fixed expectations. init() refills the database and makes a new
 * responder before a test or data row; the test then opens the window with openWindow(), selects a
 * department by code through clickSystem() or clickPackage(), and presses buttons found by object
 * name. Message texts are read back from the responder, and an answer to a question must be queued
 * there before the button is pressed. Much of the checking turns on two states: in the new state
 * the package code can be typed, in the edit state it is read-only. The window is held by the test
 * object and must exist before list() or the click helpers are used.
 */
#include "DepartmentMappingFixture.h"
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

using namespace DepartmentMappingFixture;
using namespace MappingTestData;

namespace {

// The four boxes Text2(0..3) or Text3(0..3) of the window.
QList<QLineEdit *> boxes(const QWidget *w, const QString &name)
{
    // The order matters to callers, which compare by position: Text2 holds package code, name,
    // item id and a fourth code, Text3 holds two pairs of account code and name.
    QList<QLineEdit *> list;
    for (int i = 0; i < 4; ++i)
        list << named<QLineEdit>(w, QStringLiteral("%1(%2)").arg(name).arg(i));
    return list;
}

QStringList texts(const QList<QLineEdit *> &boxes)
{
    QStringList list;
    for (QLineEdit *box : boxes)
        list << box->text();
    return list;
}

QString text(const QWidget *w, const QString &name)
{
    return named<QLineEdit>(w, name)->text();
}

QPushButton *button(const QWidget *w, const QString &name)
{
    return named<QPushButton>(w, name);
}

// The state is read from the caption of Command2, which offers the cancelling of a new department
// just in the new state. A changed caption would make this report the edit state throughout.
bool newState(const QWidget *w)
{
    return button(w, "Command2")->text() == QStringLiteral("取消新增部门");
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
    void saveNew();
    void newMappingSavedMeanwhileIsShown();
    void editNeverChangesATypedCode();
    void deletion_data();
    void deletion();
    void enterMovesToTheNextBox();

private:
    frm财务部门对照表设置 *openWindow();
    void clickSystem(const QString &code);
    void clickPackage(const QString &code);
    // Looks inside m_window, so openWindow() has to come first.
    QListWidget *list(const QString &name) { return named<QListWidget>(m_window.get(), name); }

    // The connection lasts for the whole run, the responder and the window for one test. Members
    // are destroyed in reverse order, so the window would go before the other two here as well.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm财务部门对照表设置> m_window;
};

void tst_DepartmentMappingWindow::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions. The sign-in is done once; load()
    // expects its user 李强 in the status bar.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    signIn();
}

void tst_DepartmentMappingWindow::init()
{
    // Qt Test calls init() before each data row too, so changes made by one row don't reach the
    // next.
    m_db->exec(freshFixture(QString::fromUtf8(kFixture)));
    m_responder = std::make_unique<TestResponder>();
}

void tst_DepartmentMappingWindow::cleanup()
{
    // The window goes first, while a responder is still there for it.
    m_window.reset();
    m_responder.reset();
}

void tst_DepartmentMappingWindow::cleanupTestCase()
{
    m_db.reset();
}

frm财务部门对照表设置 *tst_DepartmentMappingWindow::openWindow()
{
    // m_window keeps ownership; the returned pointer is good until cleanup() or the next
    // openWindow().
    m_window = std::make_unique<frm财务部门对照表设置>();
    m_window->show();
    return m_window.get();
}

// Selecting the item runs the click, as the mouse or the keyboard does.
void tst_DepartmentMappingWindow::clickSystem(const QString &code)
{
    // The added space ends the code, so "05" finds "05 一部" but would not find an entry such as
    // "0501 ...". A code that isn't listed is recorded as a failure, and QVERIFY2 then returns
    // from this helper, not from the calling test.
    const QList<QListWidgetItem *> found = list("List1")->findItems(code + u' ', Qt::MatchStartsWith);
    QVERIFY2(!found.isEmpty(), qPrintable(code));
    list("List1")->setCurrentItem(found.first());
}

void tst_DepartmentMappingWindow::clickPackage(const QString &code)
{
    const QList<QListWidgetItem *> found = list("List2")->findItems(code + u' ', Qt::MatchStartsWith);
    QVERIFY2(!found.isEmpty(), qPrintable(code));
    list("List2")->setCurrentItem(found.first());
}

void tst_DepartmentMappingWindow::load()
{
    frm财务部门对照表设置 *w = openWindow();
    QVERIFY(!w->closedAtLoad());
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(w->document().package(), QStringLiteral("博科财务"));
    QCOMPARE(w->windowTitle(), QStringLiteral("财务部门对照表设置"));
    QCOMPARE(named<QLabel>(w, "Label1(2)")->text(), QStringLiteral("博科财务部门设置对照表"));
    QCOMPARE(named<QGroupBox>(w, "Frame2")->title(), QStringLiteral("请输入博科财务对应部门"));
    QCOMPARE(items(list("List1")), (QStringList{"0101 财务部", "0203 物业一部", "0204 物业二部", "0205 物业三部"}));
    // One entry, although 0203 and 0204 are both mapped to 05: the list shows package departments,
    // not mapping rows.
    QCOMPARE(items(list("List2")), QStringList{"05 一部"});
    QVERIFY(list("List1")->selectedItems().isEmpty());
    // With nothing selected there is nothing to add, save or delete; systemDepartmentClick()
    // checks that a click enables all three.
    QVERIFY(!button(w, "Command2")->isEnabled() && !button(w, "Command3")->isEnabled()
            && !button(w, "Command4")->isEnabled());
    QVERIFY(named<QLineEdit>(w, "Text1(0)")->isReadOnly() && named<QLineEdit>(w, "Text1(1)")->isReadOnly());
    QCOMPARE(named<QStatusBar>(w, "StatusBar1")->findChild<QLabel *>("panel2")->text(), QStringLiteral("李强"));
    QCOMPARE(w->size(), QSize(769, 488));
}

// The package name can be lacking in two ways, no setting row at all or a row whose value is NULL,
// and both must lead to the same message.
void tst_DepartmentMappingWindow::noPackage_data()
{
    QTest::addColumn<QString>("settings");
    QTest::newRow("no row") << "(1, '财务凭证接口IP', '127.0.0.1')";
    QTest::newRow("row without a name") << "(1, '第三方财务软件', NULL)";
}

void tst_DepartmentMappingWindow::noPackage()
{
    QFETCH(QString, settings);
    // The data row's text is pasted in as one whole VALUES tuple, so it must give id, Code and
    // Value in that order.
    m_db->exec("DELETE FROM [SystemSetup]; INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES " + settings + u';');
    // A local window instead of openWindow(), because the refusal happens in the constructor and
    // the window must not be shown. It is gone before cleanup() runs.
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
    // A mapping in another package doesn't count: 0101 has one, yet for 博科财务 it starts empty in
    // the new state.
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
    // Fills the boxes first, so that the data row expecting empty ones proves the second click
    // clears them.
    clickPackage("05"); // something shown before
    clickSystem(department);
    QCOMPARE(newState(w), isNew);
    // The package code identifies a stored mapping, so it may be typed for a new one but not
    // altered while editing.
    QCOMPARE(named<QLineEdit>(w, "Text2(0)")->isReadOnly(), !isNew);
    QCOMPARE(text(w, "Text1(0)"), department);
    QCOMPARE(texts(boxes(w, "Text2")), packageBoxes);
    QCOMPARE(texts(boxes(w, "Text3")), accountBoxes);
    QVERIFY(button(w, "Command2")->isEnabled() && button(w, "Command3")->isEnabled() && button(w, "Command4")->isEnabled());
}

void tst_DepartmentMappingWindow::packageDepartmentClickJoinsItsDepartments()
{
    frm财务部门对照表设置 *w = openWindow();
    clickPackage("05");
    // Codes and names are joined with the full-width comma in the same order, so the first code
    // belongs to the first name.
    QCOMPARE(text(w, "Text1(0)"), QStringLiteral("0203，0204"));
    QCOMPARE(text(w, "Text1(1)"), QStringLiteral("物业一部，物业二部"));
    QCOMPARE(texts(boxes(w, "Text2")), (QStringList{"05", "一部", "1005", "K05"}));
    QVERIFY(named<QLineEdit>(w, "Text2(0)")->isReadOnly());
    QVERIFY(!newState(w));
    QVERIFY(button(w, "Command4")->isEnabled());
}

void tst_DepartmentMappingWindow::newButton_data()
{
    QTest::addColumn<QString>("selected"); // system department selected before pressing
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("code");     // Text2(0) afterwards
    // Pressing the button for 0203 doesn't lead to the new state, since its mapping exists; the
    // stored code 05 is shown again.
    QTest::newRow("department with a current row shows it again") << "0203" << false << "05";
    QTest::newRow("department without one") << "0204x" << true << "";
    QTest::newRow("nothing selected") << "" << true << "";
}

void tst_DepartmentMappingWindow::newButton()
{
    QFETCH(QString, selected);
    QFETCH(bool, isNew);
    QFETCH(QString, code);
    // Moves the mapping of 0204 to a code that no listed department has, which leaves 0204 in the
    // system list without a mapping. In the data, "0204x" stands for this case, and the test
    // clicks 0204 for it.
    m_db->exec("UPDATE [财务部门第三方软件对照表] SET [MIS部门代号] = '0204x' WHERE [MIS部门代号] = '0204'");
    frm财务部门对照表设置 *w = openWindow();
    if (selected.isEmpty())
        clickPackage("05");
    else
        clickSystem(selected == "0204x" ? "0204" : selected);
    // Clicking the unmapped 0204 already opens the new state, where the button cancels. One extra
    // press returns to the edit state, so the press below is the one that asks for a new mapping
    // in all three rows.
    if (newState(w))
        button(w, "Command2")->click(); // back to the edit state first
    button(w, "Command2")->click();
    QCOMPARE(newState(w), isNew);
    QCOMPARE(text(w, "Text2(0)"), code);
    QCOMPARE(named<QLineEdit>(w, "Text2(0)")->isReadOnly(), !isNew);
    // left(4) turns the marker "0204x" into the real code 0204 and leaves 0203 as it is. Without a
    // system department the box must be empty, although the click on 05 had filled it.
    QCOMPARE(text(w, "Text1(0)"), selected.isEmpty() ? QString() : selected.left(4));
}

void tst_DepartmentMappingWindow::saveRefusals_data()
{
    QTest::addColumn<QString>("department"); // clicked in the system list; empty: none
    QTest::addColumn<QStringList>("typed");  // Text2(0..3)
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no system department") << "" << QStringList{"08", "八部", "1008", ""} << "请选择Ostrel软件部门!"
                                          << "List1";
    // Two spaces count as blank, so the check can't be a plain test for an empty string.
    QTest::newRow("blank code") << "0204" << QStringList{"  ", "八部", "1008", ""} << "输入【博科财务】对应部门代号!"
                                << "Text2(0)";
    QTest::newRow("blank name") << "0204" << QStringList{"08", " ", "1008", ""} << "输入【博科财务】对应部门名称!"
                                << "Text2(1)";
    QTest::newRow("博科财务 needs the item id") << "0204" << QStringList{"08", "八部", " ", ""} << "输入对应部门的专项ID!"
                                              << "Text2(2)";
    // 0205 opens in the new state, yet a row linking it to 07 is already stored. The same pair
    // must not be written twice, so the save is refused and the code box gets the focus.
    QTest::newRow("package department the department already had")
        << "0205" << QStringList{"07", "三部", "1007", ""} << "Ostrel软件部门【0205】的对应部门【07】已经存在，请重新输入！"
        << "Text2(0)";
}

void tst_DepartmentMappingWindow::saveRefusals()
{
    QFETCH(QString, department);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Without its row, 0204 opens in the new state, which the rows that click it need.
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204'");
    const QStringList before = rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]");
    frm财务部门对照表设置 *w = openWindow();
    w->activateWindow();
    if (department.isEmpty()) {
        // The click on 05 gives the edit state; the button then switches to the new state and
        // drops the system department.
        clickPackage("05");
        button(w, "Command2")->click(); // the new state with no system department selected
    } else {
        clickSystem(department);
    }
    QVERIFY(newState(w));
    const QList<QLineEdit *> packageBoxes = boxes(w, "Text2");
    for (int i = 0; i < 4; ++i)
        packageBoxes[i]->setText(typed[i]);
    button(w, "Command3")->click();
    // Exactly one message: the first check that fails ends the save.
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(m_responder->messages.first().title, QStringLiteral("系统提示"));
    // QWidget::focusWidget() gives the child that has or would get the focus in this window, so it
    // doesn't depend on the window being the active one.
    QCOMPARE(w->focusWidget()->objectName(), focus);
    QCOMPARE(rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]"), before);
    // The window stays in the new state, so the user can correct the input and save again.
    QVERIFY(newState(w));
}

// What is typed into the boxes is what the save writes; the lists follow.
void tst_DepartmentMappingWindow::saveNew()
{
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204';");
    frm财务部门对照表设置 *w = openWindow();
    clickSystem("0204");
    QVERIFY(newState(w));
    // The first four values go to Text2, the last four to Text3. The spaces tell the columns
    // apart: code " 08" and name "八部 " are stored as typed, " 1008 " becomes "1008", and both the
    // empty text and the two spaces become NULL.
    const QStringList typed = {" 08", "八部 ", " 1008 ", " K08", " 100202 ", "建行 ", "", "  "};
    for (int i = 0; i < 4; ++i) {
        boxes(w, "Text2")[i]->setText(typed[i]);
        boxes(w, "Text3")[i]->setText(typed[i + 4]);
    }
    button(w, "Command3")->click();
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(rows(kColumns + "WHERE [MIS部门代号] = '0204'"),
             QStringList{"博科财务|0204|物业二部| 08|八部 |1008|K08|100202|建行|<null>|<null>|1002|<null>"});
    // A successful save ends in the edit state with the code locked, so pressing save again can't
    // add a second row.
    QVERIFY(!newState(w));
    QVERIFY(named<QLineEdit>(w, "Text2(0)")->isReadOnly());
    QVERIFY(list("List1")->selectedItems().isEmpty());
    QVERIFY(items(list("List2")).contains(typed[0] + u' ' + typed[1]));
    QCOMPARE(text(w, "Text2(1)"), typed[1]); // the boxes keep what was saved
}

// Another desk maps the department after this window showed it without a mapping.
void tst_DepartmentMappingWindow::newMappingSavedMeanwhileIsShown()
{
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204';");
    frm财务部门对照表设置 *w = openWindow();
    clickSystem("0204");
    QVERIFY(newState(w));
    // Written past the window, which still believes 0204 is unmapped. The user is 1001, so the
    // message can be seen to name whoever saved the stored row.
    m_db->exec("INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], "
               "[对应部门名称], [itemid], [银行科目代号], [CzyDH]) VALUES ('博科财务', '0204', '物业二部', '08', '八部', "
               "'1008', '100202', '1001');");
    // The code 09 differs from the stored 08, so the clash is found by department and not by an
    // equal package code.
    const QStringList typed = {"09", "九部", "1009", "K09"};
    for (int i = 0; i < 4; ++i)
        boxes(w, "Text2")[i]->setText(typed[i]);
    button(w, "Command3")->click();
    QCOMPARE(m_responder->texts(),
             QStringList{"Ostrel软件部门【0204 物业二部】已有对应部门【08 八部】，由用户 1001 保存，本次新增没有保存。"
                         "已重新读取该部门的对应部门，请核对后再修改！"});
    // One row with 08 means the save neither replaced the other mapping nor added a second one.
    QCOMPARE(rows("SELECT [对应部门代号] FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204'"), QStringList{"08"});
    // The stored row, in the edit state, as a click on the department shows it.
    QVERIFY(!newState(w));
    QVERIFY(named<QLineEdit>(w, "Text2(0)")->isReadOnly());
    QCOMPARE(text(w, "Text1(0)"), QStringLiteral("0204"));
    // Columns the INSERT left NULL appear as empty boxes, and nothing of the typed 09 remains.
    QCOMPARE(texts(boxes(w, "Text2")), (QStringList{"08", "八部", "1008", ""}));
    QCOMPARE(texts(boxes(w, "Text3")), (QStringList{"100202", "", "", ""}));
}

void tst_DepartmentMappingWindow::editNeverChangesATypedCode()
{
    const QStringList before = rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]");
    frm财务部门对照表设置 *w = openWindow();
    clickSystem("0101"); // no row in this package: the new state
    // 05 is the code of an existing package department. If the edit state took the typed code as
    // its key, the name 改名 and the id 9999 would overwrite those rows.
    boxes(w, "Text2")[0]->setText("05");
    boxes(w, "Text2")[1]->setText("改名");
    boxes(w, "Text2")[2]->setText("9999");
    list("List2")->clearSelection();
    button(w, "Command2")->click(); // cancelled: the edit state keeps the typed code
    QVERIFY(!newState(w));
    QCOMPARE(text(w, "Text2(0)"), QStringLiteral("05"));
    button(w, "Command3")->click();
    // An edit needs a department selected in List2; a code that merely stands in the box isn't
    // enough.
    QCOMPARE(m_responder->texts(), QStringList{"请先选择要修改的对应部门!"});
    QCOMPARE(w->focusWidget(), list("List2"));
    QCOMPARE(rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]"), before);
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
    // "0204x" is a marker for which the test clicks 0101, the department that opens in the new
    // state. The queued Yes isn't used, as the refusal comes before any question.
    QTest::newRow("refused in the new state") << "system" << "0204x" << int(Dialogs::Answer::Yes)
                                              << QStringList{"当前是在新增对应部门状态，不能进行删除操作！"} << all;
    // A click on 05 in the package list puts "0203，0204" into Text1(0), which is the code of no
    // single row. The deletion finds nothing and must not report success.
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
    // Queued before the click, because the question is asked and answered while click() is still
    // running.
    m_responder->answers.enqueue(Dialogs::Answer(answer));
    button(w, "Command4")->click();
    QCOMPARE(m_responder->texts(), messages);
    QCOMPARE(rows("SELECT [MIS部门代号] FROM [财务部门第三方软件对照表] WHERE [第三方软件名称] = N'博科财务' ORDER BY [MIS部门代号]"),
             left);
    // Two messages mean a question followed by its result; the first must offer Yes and No.
    if (messages.size() > 1) {
        QCOMPARE(m_responder->messages.first().buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(m_responder->messages.first().icon, Dialogs::Icon::Question);
    }
    // Two of the three codes are left just in the row where a deletion took place. It empties the
    // boxes and leaves the window in the edit state.
    if (left.size() == 2) {
        QVERIFY(text(w, "Text1(0)").isEmpty() && text(w, "Text2(0)").isEmpty() && text(w, "Text3(0)").isEmpty());
        QVERIFY(named<QLineEdit>(w, "Text2(0)")->isReadOnly());
        QVERIFY(!newState(w) && button(w, "Command4")->isEnabled());
        QCOMPARE(items(list("List2")), QStringList{"05 一部"}); // 物业二部 still books to it
    }
}

void tst_DepartmentMappingWindow::enterMovesToTheNextBox()
{
    frm财务部门对照表设置 *w = openWindow();
    w->activateWindow();
    // 0101 has no mapping in this package, so the window is in the new state and the code box can
    // be typed in.
    clickSystem("0101");
    for (const QString &name : {QStringLiteral("Text2"), QStringLiteral("Text3")}) {
        const QList<QLineEdit *> row = boxes(w, name);
        // Return moves from box 0 to 1, 1 to 2 and 2 to 3. In the last box it stays put and
        // doesn't jump from Text2 to Text3.
        for (int i = 0; i < 3; ++i) {
            row[i]->setFocus();
            QTest::keyClick(row[i], Qt::Key_Return);
            QCOMPARE(w->focusWidget(), row[i + 1]);
        }
        QTest::keyClick(row[3], Qt::Key_Return);
        QCOMPARE(w->focusWidget(), row[3]);
    }
    // A QDialog by default presses its default button on Return and closes on Escape. Here neither
    // key may close the window, and the empty message list shows that no refusal or question was
    // set off.
    QVERIFY(w->isVisible());
    QVERIFY(m_responder->messages.isEmpty());
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(w->isVisible());
}

QTEST_MAIN(tst_DepartmentMappingWindow)
#include "tst_departmentmappingwindow.moc"
