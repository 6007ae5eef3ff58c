/*
 * Drives the sealing, unsealing and combined windows through their real widgets and compares the
 * messages given, the grid's rows and the rows left in the table. Before each test init() builds a
 * fresh database and login; open() then puts one window into m_window, click() chooses a
 * department in its tree, and the test presses buttons by object name. Messages are collected by
 * the responder, which answers in the user's place. The departments used here form a tree: A holds
 * B and E, B holds C, and C holds D.
 */
#include "SealingFixture.h"
#include "db/Connection.h"
#include "ui/FlexGrid.h"
#include "sealing/frm封帐处理.h"
#include "sealing/frm解封帐处理.h"
#include "sealing/frm解帐处理.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "shell/MDIForm1.h"
#include "shell/WindowCatalog.h"
#include "support/Controls.h"
#include "support/EngineSteps.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Qt Test runs each private slot as a test, with init() before and cleanup() after it, once per
// row where a slot of the same name ending in _data supplies rows. No test can therefore lean on
// what an earlier one stored.
class tst_SealingWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void treePictures_data();
    void treePictures();
    void questions_data();
    void questions();
    void sealShowsTheNewRowFirst();
    void keysChooseTheDepartment();
    void dragChoosesTheDepartmentSealed();
    void oldRowsGoBeforeTheRead();
    void refusedSealListsWhatHoldsItBack();
    void unsealRemovesTheFirstRowListed();
    void beforeAnyChoiceNothingIsWritten_data();
    void beforeAnyChoiceNothingIsWritten();
    void nothingToUnsealIsSaid();
    void unsealFromAStaleGridIsRefused_data();
    void unsealFromAStaleGridIsRefused();
    void superUserSealingStaysListed();
    void impossibleDateIsRefused();
    void failureIsShownWithItsNumber();
    void subtreeFollowsItsRoot_data();
    void subtreeFollowsItsRoot();
    void combinedSealing();
    void menuOpensEachWindowOnce_data();
    void menuOpensEachWindowOnce();

private:
    // The pointer returned is owned by m_window: it is valid until the next open() or cleanup(),
    // and callers must not delete it.
    SealingForm *open(const QString &name);
    QTreeWidgetItem *node(const QString &code) const;
    void click(const QString &code);
    QStringList gridRows() const;
    // Reads the table instead of the grid, so a test can tell what was written from what is merely
    // displayed.
    QStringList storedDays(const QString &department) const;

    // Declared before the responder and the window, so that implicit destruction, which runs in
    // reverse, would also take the database last, as cleanup() does.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<SealingForm> m_window;
};

void tst_SealingWindows::init()
{
    m_db = std::make_unique<TestDatabase>();
    // The tables and departments have to be in place before connect(), since the windows read them
    // through the shared connection as they open.
    m_db->exec(kSealingFixture);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    // A global that the windows read. It is set anew for every test because two tests below
    // replace it with the super user. The name, department and post given here are the texts
    // opening() expects in the label and status bar.
    LoginRecord = LoginRecordFields::fromFields({"1001", "张三", "0101", "财务部", "P001", "出纳"});
}

void tst_SealingWindows::cleanup()
{
    // The window goes first, while the responder and the database it works with still exist.
    m_window.reset();
    // The main window is reached through a static instance() and does not belong to this class, so
    // it is destroyed here. Each menu row can then expect exactly one child window.
    MDIForm1::destroy();
    m_responder.reset();
    m_db.reset();
}

SealingForm *tst_SealingWindows::open(const QString &name)
{
    // Two names are matched; any other name gives the combined window.
    if (name == QStringLiteral("frm封帐处理"))
        m_window = std::make_unique<frm封帐处理>();
    else if (name == QStringLiteral("frm解帐处理"))
        m_window = std::make_unique<frm解帐处理>();
    else
        m_window = std::make_unique<frm解封帐处理>();
    // Needed for more than looks: isVisible() is false for every button of a window that has not
    // been shown, and the mouse and key tests need a window on screen.
    m_window->show();
    return m_window.get();
}

QTreeWidgetItem *tst_SealingWindows::node(const QString &code) const
{
    // The iterator walks depth first through all items, collapsed ones included, so a department
    // is found without expanding the tree. Items carry their code behind a dollar sign: department
    // B is stored as "$B".
    for (QTreeWidgetItemIterator it(control<QTreeWidget>(m_window.get(), "TreeView1")); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == u'$' + code)
            return *it;
    }
    // Null means the tree has no such department, which opening() uses to check that one is left
    // out.
    return nullptr;
}

void tst_SealingWindows::click(const QString &code)
{
    QTreeWidgetItem *item = node(code);
    // A failed check returns from this helper only; the calling test is marked failed but goes on
    // with its next line.
    QVERIFY(item);
    control<QTreeWidget>(m_window.get(), "TreeView1")->setCurrentItem(item);
    // setCurrentItem() alone emits no itemClicked, so the click is signalled by hand after the
    // item has become current, the order a real press gives. The signal goes out even if the item
    // was current already, which lets a test list the same department twice.
    emit control<QTreeWidget>(m_window.get(), "TreeView1")->itemClicked(item, 0);
}

// The grid's data rows, cells joined by "|".
QStringList tst_SealingWindows::gridRows() const
{
    QStringList rows;
    const FlexGrid *grid = control<FlexGrid>(m_window.get(), "MSFlexGrid1");
    // Row 0 holds the headings, so data starts at 1 and an empty list means that nothing but
    // headings is left.
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        // All five columns are read, the zero-width last one too. Its cell is empty in the rows
        // expected here, which is why they end in a separator, as in "1|一部|2024-01-31|李四|".
        for (int c = 0; c < grid->cols(); ++c)
            cells << grid->textMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

QStringList tst_SealingWindows::storedDays(const QString &department) const
{
    QStringList days;
    // Oldest first, the reverse of the grid: a grid showing March above February is matched here
    // by February, then March.
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [封帐日期] FROM [封帐] WHERE [职能部门代号] = ? ORDER BY [封帐日期]"), {department});
    while (rs.next())
        days << rs.dateTime(QStringLiteral("封帐日期")).date().toString(Qt::ISODate);
    return days;
}

void tst_SealingWindows::opening_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("sealShown");
    QTest::addColumn<bool>("unsealShown");
    QTest::addColumn<QStringList>("panels");
    QTest::newRow("sealing") << "frm封帐处理" << "封帐处理" << true << false
                             << QStringList{"操作员", "张三", "部门", "财务部", "岗位", "出纳"};
    QTest::newRow("unsealing") << "frm解帐处理" << "解帐处理" << false << true
                               << QStringList{"操作员", "张三", "部门", "财务部", "岗位", "出纳"};
    // The trailing spaces belong to the expected texts. The two empty strings keep the list at six
    // entries, so panels 5 and 6 are also checked to be blank or absent.
    QTest::newRow("combined") << "frm解封帐处理" << "解封帐处理" << true << true
                              << QStringList{"部门", "财务部 ", "岗位", "出纳 ", QString(), QString()};
}

void tst_SealingWindows::opening()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, sealShown);
    QFETCH(bool, unsealShown);
    QFETCH(QStringList, panels);
    SealingForm *w = open(name);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(control<QPushButton>(w, "Command2")->isVisible(), sealShown);
    QCOMPARE(control<QPushButton>(w, "Command1")->isVisible(), unsealShown);
    QVERIFY(control<QPushButton>(w, "Command4")->isVisible());
    QCOMPARE(control<QGroupBox>(w, "Frame1")->title(), QStringLiteral("封帐信息"));
    QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("封帐部门："));
    QCOMPARE(control<QLabel>(w, "Label3")->text(), QStringLiteral("封帐人：张三"));
    QCOMPARE(control<QDateEdit>(w, "dtDate")->date(), QDate::currentDate());
    for (int i = 0; i < panels.size(); ++i) {
        // Labels are numbered from 1, so panels[0] is compared with panel1. A label that does not
        // exist counts as empty text.
        const auto *panel = control<QStatusBar>(w, "StatusBar1")->findChild<QLabel *>(QStringLiteral("panel%1").arg(i + 1));
        QCOMPARE(panel ? panel->text() : QString(), panels[i]);
    }
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->cols(), 5);
    // A width of zero hides the fifth column from the user while its cells remain readable.
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->colWidth(4), 0);
    QVERIFY(gridRows().isEmpty()); // nothing listed before a department is chosen
    QVERIFY(!control<QTreeWidget>(w, "TreeView1")->currentItem()); // nor shown chosen
    QVERIFY(node("A"));
    QVERIFY(!node("G")); // under an ended department
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_SealingWindows::treePictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("topDiffers");
    QTest::addColumn<bool>("checkable");
    // The sealing window gives top departments a picture of their own and has no check boxes; the
    // combined window uses one picture throughout and has them.
    QTest::newRow("sealing") << "frm封帐处理" << true << false;
    QTest::newRow("combined") << "frm解封帐处理" << false << true;
}

void tst_SealingWindows::treePictures()
{
    QFETCH(QString, name);
    QFETCH(bool, topDiffers);
    QFETCH(bool, checkable);
    open(name);
    // Two icons with the same cache key share the same picture, so keys are compared instead of
    // pixels.
    const qint64 top = node("A")->icon(0).cacheKey();
    // Null icons all have the same key, so without this check a tree with no pictures would pass
    // the comparisons for equality below.
    QVERIFY(!node("A")->icon(0).isNull());
    QCOMPARE(node("B")->icon(0).cacheKey() != top, topDiffers);
    QCOMPARE(node("C")->icon(0).cacheKey(), node("B")->icon(0).cacheKey());
    // Qt draws a check box only for an item whose check state has been set, so a valid value under
    // this role means the box is there.
    QCOMPARE(node("C")->data(0, Qt::CheckStateRole).isValid(), checkable);
}

void tst_SealingWindows::questions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::newRow("seal") << "frm封帐处理" << "Command2" << "确定【B 一部】封帐吗？";
    // Unsealing is asked for by month: the sealing of 2024-01-31 appears as 202401. The sealing
    // question above names only the department.
    QTest::newRow("unseal") << "frm解帐处理" << "Command1" << "确定【B 一部 202401】解帐吗？";
    // The same question as in the unsealing window, but in plain square brackets.
    QTest::newRow("combined unseal") << "frm解封帐处理" << "Command1" << "确定[B 一部 202401]解帐吗？";
}

// Answered No: the question is all that happens.
void tst_SealingWindows::questions()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, question);
    m_db->exec(sealingSql("B", "2024-01-31"));
    open(name);
    click("B");
    // Queued before the press, because the question is asked and answered inside click(). Tests
    // that queue nothing see the action carried out.
    m_responder->answers.enqueue(Dialogs::Answer::No);
    m_window->findChild<QPushButton *>(button)->click();
    QCOMPARE(m_responder->texts(), QStringList{question});
    QCOMPARE(m_responder->messages.first().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(m_responder->messages.first().icon, Dialogs::Icon::Warning);
    // Both the stored day and the listed row must be as they were before the press.
    QCOMPARE(storedDays("B"), QStringList{"2024-01-31"});
    // The combined window writes dates with slashes, the other two with hyphens.
    const QString day = name == QStringLiteral("frm解封帐处理") ? QStringLiteral("2024/01/31") : QStringLiteral("2024-01-31");
    QCOMPARE(gridRows(), QStringList{QStringLiteral("1|一部|%1|李四|").arg(day)});
}

// A department listed again is never held twice: the grid lets the old rows go before the
// engine reads the new ones.
void tst_SealingWindows::oldRowsGoBeforeTheRead()
{
    m_db->exec(sealingSql("B", "2024-01-31"));
    open("frm封帐处理");
    click("B");
    QCOMPARE(gridRows().size(), 1);
    const FlexGrid *grid = control<FlexGrid>(m_window.get(), "MSFlexGrid1");
    // Stays at -1 if the callback never runs. Expecting 0 at the end therefore proves both that
    // the read was observed and that no old row was present during it.
    int mostRowsWhileRead = -1;
    {
        // Runs the callback at engine steps while this object lives. The heading is subtracted
        // from the row count, and the enclosing block ends the watch before the new rows are
        // counted.
        EngineSteps steps(*m_db, [&] { mostRowsWhileRead = qMax(mostRowsWhileRead, grid->rows() - 1); });
        click("B");
    }
    QCOMPARE(mostRowsWhileRead, 0);
    QCOMPARE(gridRows().size(), 1);
}

// A department reached with the keys is listed and is the one sealed, as a clicked one.
void tst_SealingWindows::keysChooseTheDepartment()
{
    SealingForm *w = open("frm封帐处理");
    click("B");
    auto *tree = control<QTreeWidget>(w, "TreeView1");
    // Null when B is the last visible item. The test then goes up instead of down, so it does not
    // depend on whether the tree opens expanded.
    QTreeWidgetItem *reached = tree->itemBelow(node("B"));
    const int key = reached ? Qt::Key_Down : Qt::Key_Up;
    reached = reached ? reached : tree->itemAbove(node("B"));
    QVERIFY(reached);
    // Without the focus on the tree, an arrow key is not sure to move its current item.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key(key));
    QCOMPARE(tree->currentItem(), reached);
    QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("封帐部门：") + reached->text(0));
}

// A press on one department and a release on another lists the second, and the sealing then
// written is that department's and is filed under its list, not under the one pressed first.
void tst_SealingWindows::dragChoosesTheDepartmentSealed()
{
    // The fixture's sealings carry the name 李四 while the logged-in user is 张三, so the last visible
    // cell tells prepared rows from those the window wrote.
    m_db->exec(sealingSql("B", "2024-01-31") + sealingSql("E", "2024-02-29"));
    SealingForm *w = open("frm封帐处理");
    // Item positions and mouse events are dependable only once the window has been laid out and
    // exposed.
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *tree = control<QTreeWidget>(w, "TreeView1");
    // visualItemRect() gives an empty rectangle for an item inside a collapsed branch, and the
    // mouse would then miss it.
    tree->expandAll();
    click("B");
    QWidget *viewport = tree->viewport();
    const QPoint from = tree->visualItemRect(node("B")).center();
    const QPoint to = tree->visualItemRect(node("E")).center();
    // The events go to the viewport, not to the tree, because visualItemRect() counts in viewport
    // coordinates.
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QCOMPARE(tree->currentItem(), node("E"));
    QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("封帐部门：E 二部"));
    QCOMPARE(gridRows(), QStringList{"1|二部|2024-02-29|李四|"});

    // Later than the last sealing of both departments. A write aimed at B by mistake would be
    // accepted as well, and would then show up in B's stored days.
    control<QDateEdit>(w, "dtDate")->setDate(QDate(2024, 3, 31));
    control<QPushButton>(w, "Command2")->click();

    QCOMPARE(m_responder->texts(), QStringList{"确定【E 二部】封帐吗？"});
    QCOMPARE(storedDays("E"), (QStringList{"2024-02-29", "2024-03-31"}));
    QCOMPARE(storedDays("B"), QStringList{"2024-01-31"});
    QCOMPARE(gridRows(), (QStringList{"1|二部|2024-03-31|张三|", "2|二部|2024-02-29|李四|"}));
    // Listing B again shows that the new row was not kept under the department pressed first.
    click("B");
    QCOMPARE(gridRows(), QStringList{"1|一部|2024-01-31|李四|"});
}

void tst_SealingWindows::sealShowsTheNewRowFirst()
{
    m_db->exec(sealingSql("B", "2024-01-31"));
    SealingForm *w = open("frm封帐处理");
    click("B");
    QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("封帐部门：B 一部"));
    // The chosen department is marked by its background colour as well as by the label.
    QCOMPARE(node("B")->background(0).color(), QColor(0, 192, 192));
    // Two sealings in rising order: each new one must enter at row 1 and push the others down with
    // their numbers renewed, leaving March, February, January.
    for (const QDate &day : {QDate(2024, 2, 29), QDate(2024, 3, 31)}) {
        control<QDateEdit>(w, "dtDate")->setDate(day);
        control<QPushButton>(w, "Command2")->click();
    }
    QCOMPARE(gridRows(), (QStringList{"1|一部|2024-03-31|张三|", "2|一部|2024-02-29|张三|", "3|一部|2024-01-31|李四|"}));
    control<QPushButton>(w, "Command1")->click(); // stored hidden here; the unsealing window shares it
    QCOMPARE(gridRows(), (QStringList{"1|一部|2024-02-29|张三|", "2|一部|2024-01-31|李四|"}));
    QCOMPARE(storedDays("B"), (QStringList{"2024-01-31", "2024-02-29"}));

    m_responder->clear();
    control<QPushButton>(w, "Command2")->click(); // 2024-03-31 again is later than 2024-02-29
    // The day must be strictly later. After the first press the last sealing is 2024-03-31, so the
    // same day again is refused and the grid stays at three rows.
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(m_responder->texts().last(), QStringLiteral("封帐日期必须大于最后封帐日期！\n【B 一部】最后封帐日期：2024-03-31"));
    QCOMPARE(m_responder->messages.last().icon, Dialogs::Icon::Information);
    QCOMPARE(gridRows().size(), 3);
}

// Another desk sealed the department since it was listed: the refusal names that sealing, and the
// grid shows it.
void tst_SealingWindows::refusedSealListsWhatHoldsItBack()
{
    m_db->exec(sealingSql("B", "2024-01-31"));
    SealingForm *w = open("frm封帐处理");
    click("B");
    // Written behind the window's back after B was listed, so the grid still ends at 2024-01-31.
    m_db->exec(sealingSql("B", "2024-03-31"));
    // Later than the sealing listed (2024-01-31) but earlier than the one stored since
    // (2024-03-31). A check against the grid would let it through; only one against the table
    // refuses it.
    control<QDateEdit>(w, "dtDate")->setDate(QDate(2024, 2, 29));
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(m_responder->texts().last(), QStringLiteral("封帐日期必须大于最后封帐日期！\n【B 一部】最后封帐日期：2024-03-31"));
    QCOMPARE(gridRows(), (QStringList{"1|一部|2024-03-31|李四|", "2|一部|2024-01-31|李四|"}));
    QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("封帐部门：B 一部"));
    QCOMPARE(storedDays("B"), (QStringList{"2024-01-31", "2024-03-31"}));
}

// The newest sealing listed is a sub-department's: the question names it, and it goes.
void tst_SealingWindows::unsealRemovesTheFirstRowListed()
{
    // B's two sealings are stored newest first and C's comes last, so the order expected in the
    // grid has to come from the dates, across both departments. Listing B takes in its direct
    // sub-department C.
    m_db->exec(sealingSql("B", "2024-01-31") + sealingSql("B", "2023-12-31") + sealingSql("C", "2024-03-31"));
    open("frm解帐处理");
    click("B");
    QCOMPARE(gridRows().first(), QStringLiteral("1|客服|2024-03-31|李四|"));
    // Takes the row on top, here C's sealing of March, although B is the department clicked.
    control<QPushButton>(m_window.get(), "Command1")->click();
    QCOMPARE(storedDays("B"), (QStringList{"2023-12-31", "2024-01-31"}));
    QVERIFY(storedDays("C").isEmpty());
    // With C's row gone, B's sealings move up and are numbered from 1 again.
    QCOMPARE(gridRows(), (QStringList{"1|一部|2024-01-31|李四|", "2|一部|2023-12-31|李四|"}));
    QCOMPARE(m_responder->texts(), (QStringList{"确定【C 客服 202403】解帐吗？", "【C 客服 202403】已解帐。"}));
    QCOMPARE(m_responder->messages.last().icon, Dialogs::Icon::Information);
}

void tst_SealingWindows::beforeAnyChoiceNothingIsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("said");
    // The sealing window words its request differently from the unsealing buttons.
    QTest::newRow("seal") << "frm封帐处理" << "Command2" << "请先选择封帐部门";
    QTest::newRow("unseal") << "frm解帐处理" << "Command1" << "请先选择部门";
    QTest::newRow("combined unseal") << "frm解封帐处理" << "Command1" << "请先选择部门";
}

// No department is shown chosen before the user chooses one, and the buttons say so.
void tst_SealingWindows::beforeAnyChoiceNothingIsWritten()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, said);
    m_db->exec(sealingSql("A", "2024-01-31"));
    SealingForm *w = open(name);
    // Later than A's stored sealing, so if the window quietly took the first department as chosen,
    // the sealing would succeed and A would have a second day.
    control<QDateEdit>(w, "dtDate")->setDate(QDate(2024, 2, 29));
    w->findChild<QPushButton *>(button)->click();
    QCOMPARE(m_responder->texts(), QStringList{said});
    QCOMPARE(storedDays("A"), QStringList{"2024-01-31"});
    QVERIFY(gridRows().isEmpty());
    QCOMPARE(control<QLabel>(w, "Label2")->text(), QStringLiteral("封帐部门："));
}

// The parent's and a sub-sub-department's sealings are not listed for 一部.
void tst_SealingWindows::nothingToUnsealIsSaid()
{
    // A is above B, and D sits two levels below it. Since the list goes one level down at most,
    // both stay out of it, and out of reach of the unsealing.
    m_db->exec(sealingSql("A", "2024-03-31") + sealingSql("D", "2024-03-31"));
    open("frm解帐处理");
    click("B");
    control<QPushButton>(m_window.get(), "Command1")->click();
    // A single message: with no row to name, no question is asked first.
    QCOMPARE(m_responder->texts(), QStringList{"【B 一部】没有可以解帐的封帐"});
    QCOMPARE(storedDays("A"), QStringList{"2024-03-31"});
    QCOMPARE(storedDays("D"), QStringList{"2024-03-31"});
}

void tst_SealingWindows::unsealFromAStaleGridIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("day");
    // The question still names December, the top row of the old grid; the day given last is
    // November, which heads the list once it has been read again.
    QTest::newRow("unsealing") << "frm解帐处理" << "确定【B 一部 202612】解帐吗？" << "2026-11-30";
    QTest::newRow("combined") << "frm解封帐处理" << "确定[B 一部 202612]解帐吗？" << "2026/11/30";
}

// Another desk unseals December while this grid still shows it on top.
void tst_SealingWindows::unsealFromAStaleGridIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, question);
    QFETCH(QString, day);
    m_db->exec(sealingSql("B", "2026-10-31") + sealingSql("B", "2026-11-30") + sealingSql("B", "2026-12-31"));
    open(name);
    click("B");
    // A second connection to the same file plays the other desk, so the window's own connection
    // takes no part in the deletion.
    Connection other({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    other.open();
    other.execute(QStringLiteral("DELETE FROM [封帐] WHERE [封帐日期] = ?"), {QDate(2026, 12, 31)});

    // The question is built from the old row, then December is no longer there to delete. The
    // window must report this and read the list again, not fall back on the next sealing.
    control<QPushButton>(m_window.get(), "Command1")->click();
    QCOMPARE(m_responder->texts(),
             (QStringList{question, "【B 一部 202612】的封帐已被其他用户解除，本次没有解帐。列表已重新读取，请核对后重试。"}));
    // November surviving is the point of the test: the user agreed to unseal December and nothing
    // else.
    QCOMPARE(storedDays("B"), (QStringList{"2026-10-31", "2026-11-30"}));
    QCOMPARE(gridRows().size(), 2);
    QCOMPARE(gridRows().first(), QStringLiteral("1|一部|%1|李四|").arg(day));
}

void tst_SealingWindows::superUserSealingStaysListed()
{
    // Only the user number is given, with no name, department or post. The grid is still expected
    // to name the sealer, as 超级用户.
    LoginRecord = LoginRecordFields::fromFields({kSuperUserId});
    SealingForm *w = open("frm封帐处理");
    click("B");
    control<QDateEdit>(w, "dtDate")->setDate(QDate(2024, 1, 31));
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(gridRows(), QStringList{"1|一部|2024-01-31|超级用户|"});
    // Reads the list a second time. A row that showed up after the sealing but was lost in the
    // ordinary query would be noticed here.
    click("B");
    QCOMPARE(gridRows(), QStringList{"1|一部|2024-01-31|超级用户|"});
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(m_responder->texts().last(), QStringLiteral("封帐日期必须大于最后封帐日期！\n【B 一部】最后封帐日期：2024-01-31"));
}

void tst_SealingWindows::impossibleDateIsRefused()
{
    SealingForm *w = open("frm封帐处理");
    click("B");
    auto *date = control<QDateEdit>(w, "dtDate");
    date->setDate(QDate(2026, 2, 28));
    // Selects the old text so that the typed characters replace it.
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("2026-02-30"));
    QTest::keyClick(date, Qt::Key_Return);
    // Lets work posted by the key events finish before the messages are compared.
    QCoreApplication::processEvents();
    QCOMPARE(m_responder->texts(), QStringList{"“2026-02-30”不是有效的日期，请重新输入。"});
    QCOMPARE(date->date(), QDate(2026, 2, 28));
    // The date restored is the one that counts: sealing now stores 2026-02-28, with no trace of
    // the typed text.
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(storedDays("B"), QStringList{"2026-02-28"});
}

void tst_SealingWindows::failureIsShownWithItsNumber()
{
    m_db->exec(sealingSql("B", "2024-01-31"));
    open("frm封帐处理");
    click("B");
    // Dropped after the click, so that listing works and the sealing is what fails.
    m_db->exec(QStringLiteral("DROP TABLE [封帐];"));
    control<QDateEdit>(m_window.get(), "dtDate")->setDate(QDate(2024, 2, 29));
    control<QPushButton>(m_window.get(), "Command2")->click();
    QCOMPARE(m_responder->messages.size(), 2); // the question, then the failure
    // The number and the description come from the engine, so only the fixed labels around them
    // are checked.
    QVERIFY(m_responder->texts().last().startsWith(QStringLiteral("错误号：")));
    QVERIFY(m_responder->texts().last().contains(QStringLiteral("\n错误描述：")));
    QCOMPARE(m_responder->messages.last().title, QStringLiteral("提示"));
    // The rows listed before the failure stay on display.
    QCOMPARE(gridRows(), QStringList{"1|一部|2024-01-31|李四|"});
}

void tst_SealingWindows::subtreeFollowsItsRoot_data()
{
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QStringList>("expected");
    // Codes are expected in tree order, each parent before its children, as the iterator yields
    // them.
    QTest::newRow("top level: every depth") << "A" << QStringList{"A", "B", "C", "D", "E"};
    QTest::newRow("sub-department: parent stays") << "B" << QStringList{"B", "C", "D"};
    QTest::newRow("leaf: nothing else") << "D" << QStringList{"D"};
}

void tst_SealingWindows::subtreeFollowsItsRoot()
{
    QFETCH(QString, checked);
    QFETCH(QStringList, expected);
    open("frm解封帐处理");
    // Gathers the codes of the checked items; mid(1) drops the dollar sign in front of each.
    const auto checkedCodes = [this] {
        QStringList codes;
        for (QTreeWidgetItemIterator it(control<QTreeWidget>(m_window.get(), "TreeView1"), QTreeWidgetItemIterator::Checked); *it; ++it)
            codes << (*it)->data(0, Qt::UserRole).toString().mid(1);
        return codes;
    };
    node(checked)->setCheckState(0, Qt::Checked);
    QCOMPARE(checkedCodes(), expected);
    // Clearing the root must clear everything below it too, or codes would remain in the list.
    node(checked)->setCheckState(0, Qt::Unchecked);
    QVERIFY(checkedCodes().isEmpty());
}

void tst_SealingWindows::combinedSealing()
{
    m_db->exec(sealingSql("B", "2024-01-31"));
    SealingForm *w = open("frm解封帐处理");
    click("B");
    // B is clicked but not checked. In this window the check boxes choose what is sealed, while a
    // click serves the list and the unsealing.
    control<QPushButton>(w, "Command2")->click();
    QCOMPARE(m_responder->texts(), QStringList{"请选择封账部门"});
    QCOMPARE(m_responder->messages.first().icon, Dialogs::Icon::None);
    QCOMPARE(m_responder->messages.first().buttons, Dialogs::Buttons::Ok);

    m_responder->clear();
    // Checks C and D along with B, so one press covers three departments.
    node("B")->setCheckState(0, Qt::Checked);
    // Equal to B's last sealing, so B is refused, while C and D have none and accept the date. One
    // run thus covers both outcomes.
    control<QDateEdit>(w, "dtDate")->setDate(QDate(2024, 1, 31));
    control<QPushButton>(w, "Command2")->click();
    // One question stands for the whole batch, and one message names those left out with the
    // reason.
    QCOMPARE(m_responder->texts(),
             (QStringList{"您确定要封帐吗？", "下列部门没有封帐：\nB 一部：封帐日期必须大于最后封帐日期（最后封帐日期 2024-01-31）"}));
    QCOMPARE(storedDays("B"), QStringList{"2024-01-31"});
    // C and D are sealed although B, handled in the same batch, was refused: a refusal does not
    // undo the others.
    QCOMPARE(storedDays("C"), QStringList{"2024-01-31"});
    QCOMPARE(storedDays("D"), QStringList{"2024-01-31"});
    // The row listed by the earlier click is gone after the batch, while the check marks remain.
    QVERIFY(gridRows().isEmpty());
    QCOMPARE(node("C")->checkState(0), Qt::Checked);
}

void tst_SealingWindows::menuOpensEachWindowOnce_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::newRow("sealing") << "封帐处理" << "frm封帐处理";
    QTest::newRow("unsealing") << "解帐处理" << "frm解帐处理";
}

void tst_SealingWindows::menuOpensEachWindowOnce()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    // Only the user number changes; the rest of the login stays as init() set it. It is set before
    // the main window is first created.
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1 *main = MDIForm1::instance();
    main->show();
    main->command(command)->trigger();
    // The second trigger has to bring back the window already open, so one child window is counted
    // after two commands.
    main->command(command)->trigger();
    QCOMPARE(main->clientArea()->subWindowList().size(), 1);
    QCOMPARE(main->clientArea()->activeSubWindow()->widget()->objectName(), window);
    // The combined window has a menu command, but a hidden one. The catalogue can still create the
    // window by name.
    QVERIFY(!main->command(QStringLiteral("封帐及解封"))->isVisible());
    // The window is created outside the main window and has no owner there, so the test takes
    // charge of deleting it.
    std::unique_ptr<QWidget> combined(WindowCatalog::create(QStringLiteral("frm解封帐处理")));
    QVERIFY(dynamic_cast<frm解封帐处理 *>(combined.get()));
}

// Supplies the QApplication that widgets need. The .moc file is included below because a class
// with Q_OBJECT is declared in this source file.
QTEST_MAIN(tst_SealingWindows)
#include "tst_sealingwindows.moc"
