#include "billadmin/core/TaxMachineDocument.h"
#include "billadmin/frm税控机设置.h"
#include "base/DateText.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Makes the fixture's department 02 一部 a valid top department, so that the department tree shows it.
const QString kDepartmentInTree = QStringLiteral(
    "UPDATE [职能部门new] SET [起始日期] = '2000-01-01 00:00:00';"
    "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES ('02', '', '2000-01-01 00:00:00');");

// The tax-control machine register: its order, and the guarded add, delete and stop.
class tst_TaxMachines : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void order();
    void add_data();
    void add();
    void textPastItsColumnIsRefused_data();
    void textPastItsColumnIsRefused();
    void remove_data();
    void remove();
    void stopBeforeStart();
    void typeMatchingNothingClearsChoice();
    void keysChooseTheMachine();
    void startStopFollowsTheChosenMachine();
    void neverStartedCannotStop();
    void departmentTreeTakesTheKeys_data();
    void departmentTreeTakesTheKeys();
    void departmentTreeDropsDownOnKeys_data();
    void departmentTreeDropsDownOnKeys();
    void dateRequestKeepsItsMachine_data();
    void dateRequestKeepsItsMachine();
    void datePanelActsOnItsMachine_data();
    void datePanelActsOnItsMachine();

private:
    std::unique_ptr<TestDatabase> m_db;
    const QDate m_today{2024, 5, 10};
};

void tst_TaxMachines::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('02', '一部');"
        "INSERT INTO [票据类型] ([票据类型代号], [票据类型]) VALUES ('FP', '发票');"
        "INSERT INTO [票据税控机] ([税控机编号], [使用单位], [对应票据类型]) VALUES ('100', '02', 'FP'), ('A1', '02', 'FP'), "
        "('2', '02', 'XX'), ('10', '02', 'FP'), ('9', '99', 'FP');"));
    QVERIFY(m_db->connect());
}

void tst_TaxMachines::cleanup()
{
    m_db.reset();
}

void tst_TaxMachines::order()
{
    QStringList numbers;
    for (const TaxMachine &m : TaxMachineTable::list(DBConnection(), true))
        numbers << m.number;
    QCOMPARE(numbers, (QStringList{"2", "10", "A1", "100"})); // 9 has no department row
}

void tst_TaxMachines::add_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("meanwhile"); // another desk's statements while this one adds
    QTest::newRow("blanks only") << "   " << "02" << "税控机编号不能为空，请输入税控机编号！" << "";
    QTest::newRow("no department") << "B7" << "" << "请选择税控机对应部门！" << "";
    QTest::newRow("taken after trimming") << " A1 " << "02" << "已存在相同编号的税控机，请重新设置！" << "";
    QTest::newRow("added trimmed") << " B7 " << "02" << "" << "";
    QTest::newRow("taken by another desk after the check")
        << "B8" << "02" << "已存在相同编号的税控机，请重新设置！"
        << "CREATE TRIGGER [抢号] BEFORE INSERT ON [票据税控机] WHEN NEW.[税控码] IS NOT NULL "
           "BEGIN INSERT INTO [票据税控机] ([税控机编号]) VALUES (NEW.[税控机编号]); END;";
}

void tst_TaxMachines::add()
{
    QFETCH(QString, number);
    QFETCH(QString, department);
    QFETCH(QString, message);
    QFETCH(QString, meanwhile);
    if (!meanwhile.isEmpty())
        m_db->exec(meanwhile);
    TaxMachine m;
    m.number = number;
    m.department = department;
    m.billType = QStringLiteral("FP");
    m.taxCode = QStringLiteral(" 123 ");
    const Outcome outcome = TaxMachineDocument(DBConnection()).add(m);
    QCOMPARE(outcome.message().text, message);
    if (message.isEmpty())
        QCOMPARE(TaxMachineTable::find(DBConnection(), QStringLiteral("B7"))->taxCode, QStringLiteral("123"));
}

void tst_TaxMachines::textPastItsColumnIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("refused");
    const QList<std::pair<QString, int>> columns = {
        {"税控机编号", 50}, {"税控码", 100}, {"税务登记号", 100}, {"开户银行", 100}, {"银行帐号", 100}};
    for (const auto &[field, length] : columns) {
        QTest::addRow("%s past its column", qPrintable(field)) << field << length + 1 << true;
        // Blanks round it are not stored.
        QTest::addRow("%s at its length", qPrintable(field)) << field << length << false;
    }
}

void tst_TaxMachines::textPastItsColumnIsRefused()
{
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(bool, refused);
    TaxMachine m;
    m.number = QStringLiteral("B7");
    m.department = QStringLiteral("02");
    m.billType = QStringLiteral("FP");
    const QString text = u' ' + QString(length, u'9') + u' ';
    QString *typed[] = {&m.number, &m.taxCode, &m.taxRegistration, &m.bank, &m.account};
    const QStringList fields = {"税控机编号", "税控码", "税务登记号", "开户银行", "银行帐号"};
    *typed[fields.indexOf(field)] = text;
    const Outcome outcome = TaxMachineDocument(DBConnection()).add(m);
    QCOMPARE(outcome.isDone(), !refused);
    if (refused)
        QCOMPARE(outcome.message().text, QStringLiteral("%1最多只能有%2个字，这里有%3个字。本次没有保存任何数据，请缩短后再保存。")
                                             .arg(field).arg(length - 1).arg(length));
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据税控机]")).toInt(), refused ? 5 : 6);
}

void tst_TaxMachines::remove_data()
{
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("stopped");
    QTest::addColumn<bool>("book");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message"); // empty: deleted
    QTest::newRow("started today is in use") << "2024-05-10" << "" << false << "A1" << "编号为 'A1'的税控机正在使用，不能删除！";
    QTest::newRow("stopped today may go") << "2024-01-01" << "2024-05-10" << false << "A1" << "";
    QTest::newRow("never started") << "" << "" << false << "A1" << "";
    QTest::newRow("a book names it") << "" << "" << true << "A1" << "编号为 'A1'的税控机已有票据本使用，不能删除！";
    QTest::newRow("no such machine") << "" << "" << false << "Z9" << "没有编号为 'Z9'的税控机！";
}

void tst_TaxMachines::remove()
{
    QFETCH(QString, started);
    QFETCH(QString, stopped);
    QFETCH(bool, book);
    QFETCH(QString, number);
    QFETCH(QString, message);
    auto date = [](const QString &d) { return d.isEmpty() ? QStringLiteral("NULL") : u'\'' + d + " 00:00:00'"; };
    m_db->exec(QStringLiteral("UPDATE [票据税控机] SET [启用日期] = %1, [终止日期] = %2 WHERE [税控机编号] = 'A1';")
                   .arg(date(started), date(stopped)));
    if (book)
        m_db->exec(QStringLiteral("INSERT INTO [票据入库单] ([入库单编号], [税控机编号]) VALUES ('B1', 'A1');"));
    const Outcome outcome = TaxMachineDocument(DBConnection()).remove(number, m_today);
    QCOMPARE(outcome.message().text, message);
    QCOMPARE(TaxMachineTable::find(DBConnection(), QStringLiteral("A1")).has_value(), !message.isEmpty());
}

void tst_TaxMachines::stopBeforeStart()
{
    QVERIFY(TaxMachineDocument(DBConnection()).setDate(QStringLiteral("A1"), QStringLiteral("02"), true, m_today).isDone());
    QCOMPARE(TaxMachineDocument(DBConnection()).setDate(QStringLiteral("A1"), QStringLiteral("02"), false, m_today.addDays(-1))
                 .message()
                 .text,
             QStringLiteral("停用日期不能早于启用日期！"));
    QVERIFY(TaxMachineDocument(DBConnection()).setDate(QStringLiteral("A1"), QStringLiteral("02"), false, m_today).isDone());
    QCOMPARE(TaxMachineTable::find(DBConnection(), QStringLiteral("A1"))->stopped, m_today);
}

void tst_TaxMachines::typeMatchingNothingClearsChoice()
{
    TestResponder responder;
    frm税控机设置 window;
    auto *list = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    auto *type = control<QComboBox>(&window, QStringLiteral("Combo1"));
    QTreeWidgetItem *root = list->topLevelItem(0);
    auto click = [&](int i) {
        list->setCurrentItem(root->child(i));
        emit list->itemClicked(root->child(i), 0);
    };
    click(1); // 10, of type FP
    QCOMPARE(type->currentText(), QStringLiteral("FP 发票"));
    QVERIFY(control<QLineEdit>(&window, QStringLiteral("Text1"))->isReadOnly());
    click(0); // 2, of a type that is not listed
    QCOMPARE(type->currentIndex(), -1);
}

// The machine the keys move to in the list is the one shown.
void tst_TaxMachines::keysChooseTheMachine()
{
    TestResponder responder;
    frm税控机设置 window;
    auto *list = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    QTreeWidgetItem *root = list->topLevelItem(0);
    list->setCurrentItem(root->child(1));
    emit list->itemClicked(root->child(1), 0);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentItem(), root->child(0));
    QCOMPARE(control<QLineEdit>(&window, QStringLiteral("Text1"))->text(), root->child(0)->text(0));
    QCOMPARE(control<QComboBox>(&window, QStringLiteral("Combo1"))->currentIndex(), -1); // its type is not listed
}

// After a new machine is saved the button no longer offers what the machine shown before offered.
void tst_TaxMachines::startStopFollowsTheChosenMachine()
{
    m_db->exec(QStringLiteral("UPDATE [票据税控机] SET [启用日期] = '2024-01-01 00:00:00' WHERE [税控机编号] = 'A1';")
               + kDepartmentInTree);
    TestResponder responder;
    frm税控机设置 window;
    auto *list = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    auto *startStop = control<QPushButton>(&window, QStringLiteral("Command5"));
    QTreeWidgetItem *started = list->findItems(QStringLiteral("A1"), Qt::MatchExactly | Qt::MatchRecursive)[0];
    list->setCurrentItem(started);
    emit list->itemClicked(started, 0);
    QCOMPARE(startStop->text(), QStringLiteral("停用"));
    QVERIFY(startStop->isEnabled());

    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    control<QLineEdit>(&window, QStringLiteral("Text1"))->setText(QStringLiteral("B2"));
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    auto *departments = control<QTreeWidget>(&window, QStringLiteral("TreeView2"));
    QTreeWidgetItem *department = departments->findItems(QStringLiteral("02 一部"), Qt::MatchExactly | Qt::MatchRecursive)[0];
    departments->setCurrentItem(department);
    emit departments->itemClicked(department, 0);
    control<QComboBox>(&window, QStringLiteral("Combo1"))->setCurrentIndex(0);
    control<QPushButton>(&window, QStringLiteral("Command3"))->click();
    QCOMPARE(responder.texts(), QStringList());
    QVERIFY(TaxMachineTable::find(DBConnection(), QStringLiteral("B2")).has_value());
    QVERIFY(startStop->text() != QStringLiteral("停用") || !startStop->isEnabled());

    QTreeWidgetItem *added = list->findItems(QStringLiteral("B2"), Qt::MatchExactly | Qt::MatchRecursive)[0];
    list->setCurrentItem(added);
    emit list->itemClicked(added, 0);
    QCOMPARE(startStop->text(), QStringLiteral("启用"));
    QVERIFY(startStop->isEnabled());
}

void tst_TaxMachines::neverStartedCannotStop()
{
    QCOMPARE(TaxMachineDocument(DBConnection()).setDate(QStringLiteral("A1"), QStringLiteral("02"), false, m_today)
                 .message()
                 .text,
             QStringLiteral("该税控机尚未启用，不能停用！"));
    QVERIFY(!TaxMachineTable::find(DBConnection(), QStringLiteral("A1"))->stopped.isValid());
}

void tst_TaxMachines::dateRequestKeepsItsMachine_data()
{
    QTest::addColumn<QString>("meanwhile"); // what the user does between opening the request and answering it
    QTest::addColumn<QDate>("tenStarted");
    QTest::newRow("answered") << "" << m_today;
    QTest::newRow("another machine chosen") << "choose A1" << QDate();
    QTest::newRow("a new machine entered") << "new" << QDate();
}

// A date request answers for the machine it was opened on, or for none.
void tst_TaxMachines::dateRequestKeepsItsMachine()
{
    QFETCH(QString, meanwhile);
    QFETCH(QDate, tenStarted);
    m_db->exec(QStringLiteral("UPDATE [票据税控机] SET [启用日期] = '2024-01-01 00:00:00' WHERE [税控机编号] = 'A1';"));
    TaxMachineDocument document(DBConnection());
    QVERIFY(document.chooseMachine(QStringLiteral("10")).isDone());
    QVERIFY(document.requestDate());
    QVERIFY(document.dateRequest()->start);
    if (meanwhile == QStringLiteral("choose A1"))
        QVERIFY(document.chooseMachine(QStringLiteral("A1")).isDone());
    else if (meanwhile == QStringLiteral("new"))
        document.toggleNew();
    QVERIFY(document.answerDateRequest(m_today).isDone());
    QCOMPARE(TaxMachineTable::find(DBConnection(), QStringLiteral("10"))->started, tenStarted);
    QVERIFY(!TaxMachineTable::find(DBConnection(), QStringLiteral("A1"))->stopped.isValid());
    QVERIFY(!document.dateRequest());
}

void tst_TaxMachines::datePanelActsOnItsMachine_data()
{
    QTest::addColumn<QString>("openedOn");
    QTest::addColumn<QString>("chosenMeanwhile"); // empty: none
    QTest::addColumn<QDate>("tenStarted");
    QTest::addColumn<QDate>("a1Stopped");
    QTest::addColumn<QString>("shownStart");
    QTest::addColumn<QString>("shownStop");
    const QString a1Start = shortDateText(QDate(2024, 1, 1));
    QTest::newRow("start") << "10" << "" << m_today << QDate() << shortDateText(m_today) << "";
    QTest::newRow("stop") << "A1" << "" << QDate() << m_today << a1Start << shortDateText(m_today);
    QTest::newRow("another machine chosen") << "10" << "A1" << QDate() << QDate() << a1Start << "";
}

// The panel closes unanswered when another machine is chosen; once answered, the machine shows
// the date stored.
void tst_TaxMachines::datePanelActsOnItsMachine()
{
    QFETCH(QString, openedOn);
    QFETCH(QString, chosenMeanwhile);
    QFETCH(QDate, tenStarted);
    QFETCH(QDate, a1Stopped);
    QFETCH(QString, shownStart);
    QFETCH(QString, shownStop);
    m_db->exec(QStringLiteral("UPDATE [票据税控机] SET [启用日期] = '2024-01-01 00:00:00' WHERE [税控机编号] = 'A1';"));
    TestResponder responder;
    frm税控机设置 window;
    auto *list = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    auto *panel = control<QGroupBox>(&window, QStringLiteral("Frame1"));
    auto click = [&](const QString &number) {
        QTreeWidgetItem *node = list->findItems(number, Qt::MatchExactly | Qt::MatchRecursive)[0];
        list->setCurrentItem(node);
        emit list->itemClicked(node, 0);
    };
    click(openedOn);
    control<QPushButton>(&window, QStringLiteral("Command5"))->click();
    QVERIFY(!panel->isHidden());
    control<QDateEdit>(&window, QStringLiteral("DTPicker1"))->setDate(m_today);
    if (!chosenMeanwhile.isEmpty()) {
        click(chosenMeanwhile);
        QVERIFY(panel->isHidden());
    }
    control<QPushButton>(&window, QStringLiteral("Command7"))->click();
    QCOMPARE(responder.texts(), QStringList());
    QVERIFY(panel->isHidden());
    QCOMPARE(TaxMachineTable::find(DBConnection(), QStringLiteral("10"))->started, tenStarted);
    QCOMPARE(TaxMachineTable::find(DBConnection(), QStringLiteral("A1"))->stopped, a1Stopped);
    QCOMPARE(control<QLineEdit>(&window, QStringLiteral("Text7"))->text(), shownStart);
    QCOMPARE(control<QLineEdit>(&window, QStringLiteral("Text8"))->text(), shownStop);
}

void tst_TaxMachines::departmentTreeTakesTheKeys_data()
{
    addDropDownKeyRows(QStringLiteral(""));
}

// The department tree dropped down for a new machine takes the keys as the mouse.
void tst_TaxMachines::departmentTreeTakesTheKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, taken);
    m_db->exec(kDepartmentInTree);
    TestResponder responder;
    frm税控机设置 window;
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    auto *box = control<QLineEdit>(&window, QStringLiteral("Text2"));
    const QString before = box->text();
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    auto *departments = control<QTreeWidget>(&window, QStringLiteral("TreeView2"));
    QVERIFY(departments->isVisibleTo(&window));
    departments->setCurrentItem(departments->findItems(QStringLiteral("02 一部"), Qt::MatchExactly | Qt::MatchRecursive)[0]);
    QVERIFY(pressKeys(departments, keys));
    QVERIFY(!departments->isVisibleTo(&window));
    QCOMPARE(box->text(), taken ? QStringLiteral("一部") : before);
    QVERIFY(responder.texts().isEmpty());
}

void tst_TaxMachines::departmentTreeDropsDownOnKeys_data()
{
    addDropDownOpeningRows();
}

void tst_TaxMachines::departmentTreeDropsDownOnKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, onButton);
    m_db->exec(kDepartmentInTree);
    TestResponder responder;
    frm税控机设置 window;
    window.show(); // keys reach only a control on screen
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    QWidget *at = onButton ? static_cast<QWidget *>(control<QPushButton>(&window, QStringLiteral("Command1")))
                           : control<QLineEdit>(&window, QStringLiteral("Text2"));
    QVERIFY(pressKeys(at, keys));
    QVERIFY(control<QTreeWidget>(&window, QStringLiteral("TreeView2"))->isVisibleTo(&window));
}

QTEST_MAIN(tst_TaxMachines)
#include "tst_taxmachines.moc"
