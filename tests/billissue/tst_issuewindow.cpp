#include "IssueFixture.h"
#include "billissue/Frm票据领用记录.h"
#include "billissue/IssueBoxPictures.h"
#include "billissue/frm票据领用.h"
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The issue window driven as a bill manager does: a type, marks, ">", department and
// recipient, the slip, the confirmation and the records window.
class tst_IssueWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void issueTwoBooks();
    void totalsAreNotTyped();
    void booksGoBackWhileIdle();
    void keysTickTheBooksToMove_data();
    void keysTickTheBooksToMove();
    void tabFollowsTheScreen();
    void menuKeyClearsTheTicks_data();
    void menuKeyClearsTheTicks();
    void departmentListTakesTheKeys_data();
    void departmentListTakesTheKeys();
    void departmentListDropsOnKeys_data();
    void departmentListDropsOnKeys();
    void listsWithNoneChosenStartAboveTheFirst_data();
    void listsWithNoneChosenStartAboveTheFirst();

private:
    void chooseType(const QString &name);
    void pressRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    template<class T>
    T *find(const QString &name) const { return control<T>(m_window.get(), name); }
    FlexGrid *stockGrid() const { return find<FlexGrid>(QStringLiteral("MSFlexGrid1")); }
    FlexGrid *issueGrid() const { return find<FlexGrid>(QStringLiteral("MSFlexGrid2")); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm票据领用> m_window;
    QString m_pdf;
};

void tst_IssueWindow::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(issueFixtureSql());
    QVERIFY(m_db->connect());
    Settings::useFolder(m_db->folder());
    m_pdf = m_db->folder() + QStringLiteral("/slip.pdf");
    Printer::setPdfOutput(m_pdf);
    m_responder = std::make_unique<TestResponder>();
    LoginRecord.LoginPostCode = QStringLiteral("P1");
    m_window = std::make_unique<frm票据领用>();
    m_window->show();
}

void tst_IssueWindow::cleanup()
{
    m_window.reset();
    delete Frm票据领用记录::open(0);
    Printer::setPdfOutput({});
    m_responder.reset();
    LoginRecord.clear();
    CloseDBConnection();
    m_db.reset();
}

void tst_IssueWindow::chooseType(const QString &name)
{
    QComboBox *types = find<QComboBox>(QStringLiteral("Combo1"));
    types->setCurrentIndex(types->findText(name));
    emit types->activated(types->currentIndex());
}

void tst_IssueWindow::pressRow(int row, Qt::KeyboardModifiers modifiers)
{
    FlexGrid *grid = stockGrid();
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 2));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

void tst_IssueWindow::issueTwoBooks()
{
    // One group: chosen at opening.
    QCOMPARE(find<QComboBox>(QStringLiteral("Combo4"))->currentText(), QStringLiteral("甲组"));
    QComboBox *types = find<QComboBox>(QStringLiteral("Combo1"));
    QCOMPARE(types->itemText(types->count() - 1), QStringLiteral("全部"));
    chooseType(QStringLiteral("全部"));
    QCOMPARE(stockGrid()->rows(), 4);
    QCOMPARE(find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("取消新增"));
    pressRow(3, Qt::ShiftModifier); // no anchor: rows 1 to 3
    pressRow(2);                    // unmarked again
    for (int row : {1, 2, 3}) {
        const QPixmap box = row == 2 ? IssueBoxPictures::unticked() : IssueBoxPictures::ticked();
        QCOMPARE(stockGrid()->cellPictureKey(row, 1), box.cacheKey());
    }
    find<QPushButton>(QStringLiteral("Command6"))->click();
    QCOMPARE(issueGrid()->rows(), 3);
    QCOMPARE(stockGrid()->textMatrix(1, 3), QStringLiteral("B-10"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("2"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("Text2"))->text(), QStringLiteral("20.00"));

    find<QPushButton>(QStringLiteral("Command8"))->click();
    QTreeWidget *departments = find<QTreeWidget>(QStringLiteral("TreeView1"));
    departments->setCurrentItem(departments->topLevelItem(0));
    emit departments->itemClicked(departments->topLevelItem(0), 0);
    QCOMPARE(find<QLineEdit>(QStringLiteral("Text5"))->text(), QStringLiteral("02 一部"));
    find<QComboBox>(QStringLiteral("Combo3"))->setCurrentIndex(0);

    find<QPushButton>(QStringLiteral("Command1"))->click();
    const QString slip = pdfPages(m_pdf).value(0);
    QVERIFY2(slip.contains(QStringLiteral("<保存时自动生成>")) && slip.contains(QStringLiteral("A-1")), qPrintable(slip));

    m_responder->answers << Dialogs::Answer::Yes;
    find<QPushButton>(QStringLiteral("Command2"))->click();
    QCOMPARE(m_responder->texts(),
             (QStringList{"您已选择【领用票据时不核销】，是否确定进行此操作？ ", "票据领用处理完成！"}));
    QCOMPARE(find<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("PL-00000001"));
    QCOMPARE(issueGrid()->rows(), 1);
    QCOMPARE(find<QPushButton>(QStringLiteral("Command5"))->text(), QStringLiteral("新增领用"));
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据领用清单]")).toInt(), 2);

    find<QPushButton>(QStringLiteral("Command3"))->click();
    Frm票据领用记录 *records = Frm票据领用记录::open(1);
    QVERIFY(control<QCheckBox>(records, "Check1")->isChecked());
    QCOMPARE(records->ManagerID(), 1);
}

// After 取消新增 ">" still moves books; "<" and the next 新增领用 bring them back in view.
void tst_IssueWindow::booksGoBackWhileIdle()
{
    chooseType(QStringLiteral("收款收据"));
    QPushButton *newIssue = find<QPushButton>(QStringLiteral("Command5"));
    QPushButton *moveBack = find<QPushButton>(QStringLiteral("Command7"));
    newIssue->click();
    QCOMPARE(newIssue->text(), QStringLiteral("新增领用"));
    QVERIFY(!find<QPushButton>(QStringLiteral("Command2"))->isEnabled());
    QVERIFY(find<QPushButton>(QStringLiteral("Command6"))->isEnabled());
    pressRow(1);
    find<QPushButton>(QStringLiteral("Command6"))->click();
    QCOMPARE(issueGrid()->textMatrix(1, 2), QStringLiteral("B-9"));
    QVERIFY(moveBack->isEnabled());
    newIssue->click();
    QCOMPARE(newIssue->text(), QStringLiteral("取消新增"));
    QCOMPARE(issueGrid()->rows(), 1);
    QVERIFY(!moveBack->isEnabled());
    QCOMPARE(stockGrid()->rows(), 3);
    QCOMPARE(stockGrid()->textMatrix(2, 3), QStringLiteral("B-9"));
    QCOMPARE(find<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("0"));
}

void tst_IssueWindow::keysTickTheBooksToMove_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("ticked"); // rows of the in-stock list, which ">" moves
    QTest::newRow("space") << "down space down down space" << QList<int>{1, 3};
    QTest::newRow("space twice") << "down space space down space" << QList<int>{2};
    QTest::newRow("shift and arrows") << "down space shift+down shift+down" << QList<int>{1, 2, 3};
    QTest::newRow("shift and arrows from no tick") << "down down shift+down" << QList<int>{1, 2, 3};
}

// With the keys alone: the arrows move in the in-stock list, Space ticks a book as a press on it
// does and Shift with an arrow ticks a range as a Shift+press does, so ">" has books to move.
void tst_IssueWindow::keysTickTheBooksToMove()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, ticked);
    chooseType(QStringLiteral("全部"));
    QCOMPARE(stockGrid()->rows(), 4);
    QStringList books;
    for (int row : ticked)
        books << stockGrid()->textMatrix(row, 3);

    QVERIFY(pressKeys(stockGrid(), keys));

    QList<int> marked;
    for (int row = 1; row < stockGrid()->rows(); ++row) {
        if (m_window->document().stock().at(row - 1).marked)
            marked << row;
    }
    QCOMPARE(marked, ticked);
    find<QPushButton>(QStringLiteral("Command6"))->click();
    QStringList moved;
    for (int row = 1; row < issueGrid()->rows(); ++row)
        moved << issueGrid()->textMatrix(row, 2);
    QCOMPARE(moved, books);
}

// Tab goes as the window reads: the choices, the in-stock list, ">" beside it, the list to issue,
// then the fields below.
void tst_IssueWindow::tabFollowsTheScreen()
{
    chooseType(QStringLiteral("全部"));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    find<QWidget>(QStringLiteral("Combo4"))->setFocus();
    QStringList passed;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(pressKeys(nullptr, QStringLiteral("tab")));
        passed << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(passed, (QStringList{"Combo1", "MSFlexGrid1", "Command6", "MSFlexGrid2", "Text3"}));
}

void tst_IssueWindow::menuKeyClearsTheTicks_data()
{
    QTest::addColumn<bool>("byKey"); // the menu key, else a right press
    QTest::newRow("right press") << false;
    QTest::newRow("menu key") << true;
}

// The menu key, the keys' right press, clears the ticks of the in-stock list as a right press does.
void tst_IssueWindow::menuKeyClearsTheTicks()
{
    QFETCH(bool, byKey);
    chooseType(QStringLiteral("全部"));
    QVERIFY(pressKeys(stockGrid(), QStringLiteral("down space down space")));
    const auto marked = [this] {
        return std::count_if(m_window->document().stock().begin(), m_window->document().stock().end(),
                             [](const StockBook &book) { return book.marked; });
    };
    QCOMPARE(marked(), 2);

    if (byKey) {
        // X hands the menu key on as a context menu asked for by the keys, sent to the focus widget.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), stockGrid()->mapToGlobal(QPoint()));
        QApplication::sendEvent(stockGrid(), &menu);
    } else {
        const QRect cell = stockGrid()->visualRect(stockGrid()->model()->index(0, 2));
        QTest::mousePress(stockGrid()->viewport(), Qt::RightButton, {}, cell.center());
    }

    QCOMPARE(marked(), 0);
    find<QPushButton>(QStringLiteral("Command6"))->click();
    QCOMPARE(issueGrid()->rows(), 1); // ">" has nothing to move
}

void tst_IssueWindow::totalsAreNotTyped()
{
    QVERIFY(find<QLineEdit>(QStringLiteral("Text1"))->isReadOnly());
    QVERIFY(find<QLineEdit>(QStringLiteral("Text2"))->isReadOnly());
}

void tst_IssueWindow::departmentListTakesTheKeys_data()
{
    addDropDownKeyRows(QStringLiteral("down"));
}

// The department list dropped up from the box takes the keys as the mouse.
void tst_IssueWindow::departmentListTakesTheKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, taken);
    QLineEdit *box = find<QLineEdit>(QStringLiteral("Text5"));
    const QString before = box->text();
    find<QPushButton>(QStringLiteral("Command8"))->click();
    QTreeWidget *departments = find<QTreeWidget>(QStringLiteral("TreeView1"));
    QVERIFY(departments->isVisible());
    departments->setCurrentItem(departments->topLevelItem(0));
    QVERIFY(pressKeys(departments, keys));
    QVERIFY(!departments->isVisible());
    QCOMPARE(box->text(), taken ? QStringLiteral("03 二部") : before);
}

void tst_IssueWindow::departmentListDropsOnKeys_data()
{
    addDropDownOpeningRows();
}

void tst_IssueWindow::departmentListDropsOnKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, onButton);
    QWidget *at = onButton ? static_cast<QWidget *>(find<QPushButton>(QStringLiteral("Command8"))) : find<QLineEdit>(QStringLiteral("Text5"));
    QVERIFY(pressKeys(at, keys));
    QVERIFY(find<QTreeWidget>(QStringLiteral("TreeView1"))->isVisible());
}

void tst_IssueWindow::listsWithNoneChosenStartAboveTheFirst_data()
{
    QTest::addColumn<QString>("list"); // the combo box, or the department box whose list drops up
    QTest::addColumn<QString>("keys"); // once the list is open
    QTest::addColumn<int>("taken");    // the entry taken, -1 for none
    QTest::newRow("group: down, return") << "Combo4" << "down return" << 0;
    QTest::newRow("group: down, down, return") << "Combo4" << "down down return" << 1;
    QTest::newRow("group: return takes nothing") << "Combo4" << "return" << -1;
    QTest::newRow("type: down, return") << "Combo1" << "down return" << 0;
    QTest::newRow("department: down, return") << "Text5" << "down return" << 0;
    QTest::newRow("department: return takes nothing") << "Text5" << "return" << -1;
}

// A list that opens with no entry chosen highlights none: the first Down goes to the first entry,
// and Return before any is highlighted takes none.
void tst_IssueWindow::listsWithNoneChosenStartAboveTheFirst()
{
    QFETCH(QString, list);
    QFETCH(QString, keys);
    QFETCH(int, taken);
    m_db->exec("INSERT INTO [票据管理人员] ([管理人ID], [岗位], [领用]) VALUES (2, 'P1', 1);");
    m_window = std::make_unique<frm票据领用>(); // two groups: none chosen at opening
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *groups = find<QComboBox>(QStringLiteral("Combo4"));
    QCOMPARE(groups->currentIndex(), -1);
    if (list != "Combo4") {
        groups->setFocus();
        QVERIFY(pressKeys(nullptr, "f4 down return"));
        QCOMPARE(groups->currentIndex(), 0);
        QCoreApplication::processEvents(); // the closed list hands the keys back, as before a person's next key
    }
    if (list == "Text5")
        chooseType(QStringLiteral("收款收据"));
    QWidget *box = find<QWidget>(list);
    box->setFocus();

    QVERIFY(pressKeys(nullptr, "f4 " + keys));

    if (const auto *combo = qobject_cast<QComboBox *>(box)) {
        QCOMPARE(combo->currentIndex(), taken);
    } else {
        const QTreeWidget *departments = find<QTreeWidget>(QStringLiteral("TreeView1"));
        QCOMPARE(find<QLineEdit>(list)->text(), taken < 0 ? QString() : departments->topLevelItem(taken)->text(0));
    }
    if (list == "Combo4") // a group taken is a group chosen: its types are listed
        QCOMPARE(find<QComboBox>(QStringLiteral("Combo1"))->count() > 0, taken >= 0);
}

QTEST_MAIN(tst_IssueWindow)
#include "tst_issuewindow.moc"
