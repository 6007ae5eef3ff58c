/*
 * Drives the sharing window through its controls, found by their object names, and reads the
 * outcome back from the table with SQL. Each test gets a new database and a new window, and most
 * begin by choosing a receiving department, which fills the list. Changes in the list reach the
 * table when Command2 is clicked. One test skips the window and calls the core replace function to
 * count its statements.
 */
#include "billadmin/frm票据簿共用设置.h"
#include "billadmin/core/BookSharing.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Book sharing on the demo departments: the list of one receiving department, saved whole.
class tst_BookSharing : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void sharingGoesAsASet();
    void cleanup();
    void editAndSave();
    void typedReceivingDepartmentSavesNothing();
    void doubleClickOnTree_data();
    void doubleClickOnTree();
    void removeTakesOnlyAHighlightedEntry_data();
    void removeTakesOnlyAHighlightedEntry();

private:
    QStringList saved(const QString &receiving) const;
    void choose(const QString &text);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frm票据簿共用设置> m_window;
};

void tst_BookSharing::init()
{
    // The connection is made before the window is created, and the tests rely on department 02
    // starting with 0201 as its one sharer.
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    m_window = std::make_unique<frm票据簿共用设置>();
}

void tst_BookSharing::cleanup()
{
    // The window goes first, so it does not outlive the connection it works on.
    m_window.reset();
    m_db.reset();
}

QStringList tst_BookSharing::saved(const QString &receiving) const
{
    QStringList codes;
    // Sorted by code, so a comparison does not depend on the order of insertion; a code stored
    // twice would appear twice.
    Recordset r = DBConnection().query(
        QStringLiteral("SELECT [共用部门编号] FROM [票据共用设置] WHERE [领用部门编号] = ? ORDER BY [共用部门编号]"), {receiving});
    while (r.next())
        codes << r.text(0);
    return codes;
}

void tst_BookSharing::choose(const QString &text)
{
    auto *combo = control<QComboBox>(m_window.get(), QStringLiteral("Combo1"));
    const int i = combo->findText(text);
    combo->setCurrentIndex(i);
    // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand.
    emit combo->activated(i);
}

void tst_BookSharing::editAndSave()
{
    auto *list = control<QListWidget>(m_window.get(), QStringLiteral("List1"));
    auto *tree = control<QTreeWidget>(m_window.get(), QStringLiteral("TreeView1"));
    auto *add = control<QPushButton>(m_window.get(), QStringLiteral("Command1(0)"));
    choose(QStringLiteral("02 物业一部"));
    QCOMPARE(list->count(), 1);
    const QList<QTreeWidgetItem *> own = tree->findItems(QStringLiteral("02 物业一部"), Qt::MatchExactly | Qt::MatchRecursive);
    // Matched through the whole tree by the full caption; a caption that is not there would make
    // the index below invalid.
    tree->setCurrentItem(own[0]);
    add->click(); // not its own sharer
    const QList<QTreeWidgetItem *> other = tree->findItems(QStringLiteral("03 物业二部"), Qt::MatchExactly | Qt::MatchRecursive);
    tree->setCurrentItem(other[0]);
    add->click();
    add->click(); // not twice
    // Three clicks on add leave two entries: 0201 from the start and 03 from the first click on
    // it.
    QCOMPARE(list->count(), 2);
    control<QPushButton>(m_window.get(), QStringLiteral("Command2"))->click();
    // Saving the same list again must replace the rows, not add to them; saved would show the
    // duplicates.
    control<QPushButton>(m_window.get(), QStringLiteral("Command2"))->click();
    QCOMPARE(saved(QStringLiteral("02")), (QStringList{"0201", "03"}));
    // Command1(2) empties the list, and saving an empty list deletes the rows stored for the
    // department.
    control<QPushButton>(m_window.get(), QStringLiteral("Command1(2)"))->click();
    control<QPushButton>(m_window.get(), QStringLiteral("Command2"))->click();
    QVERIFY(saved(QStringLiteral("02")).isEmpty());
    choose(QStringLiteral("03 物业二部"));
    QCOMPARE(list->count(), 0);
}

// Each statement is a round trip to SQL Server: thirty sharing departments are saved in as many as three.
void tst_BookSharing::sharingGoesAsASet()
{
    Connection &connection = DBConnection();
    // Saves `count` made-up codes, S0, S1 and so on, for one receiving department and gives the
    // number of statements the connection sent for it.
    const auto sent = [&](const QString &receiving, int count) {
        QStringList sharing;
        for (int i = 0; i < count; ++i)
            sharing << QStringLiteral("S%1").arg(i);
        const qint64 before = connection.statementsSent();
        BookSharing::replace(connection, receiving, sharing);
        return connection.statementsSent() - before;
    };
    QCOMPARE(sent(QStringLiteral("03"), 30), sent(QStringLiteral("02"), 3));
    // Equal statement counts alone would not show that the rows arrived, so the thirty are counted
    // too.
    QCOMPARE(connection.scalar(QStringLiteral("SELECT COUNT(*) FROM [票据共用设置] WHERE [领用部门编号] = '03'")).toInt(), 30);
}

void tst_BookSharing::typedReceivingDepartmentSavesNothing()
{
    TestResponder responder;
    auto *combo = control<QComboBox>(m_window.get(), QStringLiteral("Combo1"));
    // Changes the text without choosing an entry. It starts with a real code, 02, but must not be
    // taken for that department.
    combo->setEditText(QStringLiteral("02 随便"));
    control<QPushButton>(m_window.get(), QStringLiteral("Command1(2)"))->click();
    control<QPushButton>(m_window.get(), QStringLiteral("Command2"))->click();
    // Two buttons were clicked and exactly one message is expected; the row stored for 02 must
    // survive both the emptying and the save.
    QCOMPARE(responder.texts(), QStringList{"请选择领用部门"});
    QCOMPARE(saved(QStringLiteral("02")), QStringList{"0201"});
}

void tst_BookSharing::doubleClickOnTree_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<QString>("gesture"); // "double-click", or "return" on the node highlighted, or only framed
    QTest::addColumn<bool>("added");
    QTest::newRow("collapsed branch") << "02 物业一部" << false << "double-click" << true;
    // The branch case differs by its state beforehand: collapsed it is added, open it is not. A
    // leaf has nothing to open and is added.
    QTest::newRow("expanded branch") << "02 物业一部" << true << "double-click" << false;
    QTest::newRow("leaf") << "0201 物业一部客服中心" << false << "double-click" << true;
    QTest::newRow("return on a collapsed branch") << "02 物业一部" << false << "return" << true;
    QTest::newRow("return on an expanded branch") << "02 物业一部" << true << "return" << false;
    QTest::newRow("return on a leaf") << "0201 物业一部客服中心" << false << "return" << true;
    QTest::newRow("return on a leaf only framed") << "0201 物业一部客服中心" << false << "return framed" << false;
}

// A double-click, or Return on the department highlighted, adds as ">" does, except on an open
// branch, which it only keeps open.
void tst_BookSharing::doubleClickOnTree()
{
    QFETCH(QString, node);
    QFETCH(bool, expanded);
    QFETCH(QString, gesture);
    QFETCH(bool, added);
    // The mouse positions come from the laid-out tree, so the window has to be on screen.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    choose(QStringLiteral("03 物业二部"));
    auto *list = control<QListWidget>(m_window.get(), QStringLiteral("List1"));
    auto *tree = control<QTreeWidget>(m_window.get(), QStringLiteral("TreeView1"));
    const QList<QTreeWidgetItem *> found = tree->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    QTreeWidgetItem *item = found[0];
    // Opens the ancestors, without which the node would have no visible place to click; its own
    // state is set separately below.
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    item->setExpanded(expanded);
    if (gesture == QStringLiteral("double-click")) {
        // The rectangle is in viewport coordinates, so the mouse events go to the viewport and not
        // to the tree.
        const QPoint at = tree->visualItemRect(item).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
    } else {
        // Clear makes the node current without selecting it, which is the state of being only
        // framed; Return must then add nothing.
        const auto highlight = gesture == QStringLiteral("return") ? QItemSelectionModel::ClearAndSelect
                                                                   : QItemSelectionModel::Clear;
        tree->setCurrentItem(item, 0, highlight);
        QVERIFY(pressKeys(tree, QStringLiteral("return")));
    }
    QCOMPARE(!list->findItems(node, Qt::MatchExactly).isEmpty(), added);
    // A branch must end up open in both cases: the collapsed one has been opened, the open one has
    // not been closed.
    if (item->childCount() > 0)
        QVERIFY(item->isExpanded());
}

void tst_BookSharing::removeTakesOnlyAHighlightedEntry_data()
{
    QTest::addColumn<QString>("keys"); // in 共用部门, which Tab brought the focus to
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("nothing highlighted") << "" << QStringList{"0201", "03"};
    // The list holds 0201 and 03 with the frame on 0201. One key highlights 0201, so removing
    // leaves 03; a second Down moves on to 03, so removing leaves 0201.
    QTest::newRow("space highlights the framed entry") << "space" << QStringList{"03"};
    QTest::newRow("down highlights the framed entry") << "down" << QStringList{"03"};
    QTest::newRow("down, down highlights the next") << "down down" << QStringList{"0201"};
}

// "<" removes the entry the user highlighted, and with none highlighted nothing: not the entry
// the list frames as Tab brings the focus to it.
void tst_BookSharing::removeTakesOnlyAHighlightedEntry()
{
    QFETCH(QString, keys);
    m_window->show();
    // Waits for an active window, not merely an exposed one, because moving the focus with Tab
    // needs it.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    choose(QStringLiteral("02 物业一部"));
    auto *tree = control<QTreeWidget>(m_window.get(), QStringLiteral("TreeView1"));
    auto *list = control<QListWidget>(m_window.get(), QStringLiteral("List1"));
    tree->setCurrentItem(tree->findItems(QStringLiteral("03 物业二部"), Qt::MatchExactly | Qt::MatchRecursive)[0]);
    control<QPushButton>(m_window.get(), QStringLiteral("Command1(0)"))->click();
    QCOMPARE(list->count(), 2);
    QVERIFY(list->selectedItems().isEmpty()); // adding highlights nothing of its own
    tree->setFocus();
    QVERIFY(pressKeys(nullptr, "tab"));
    // Confirms that Tab went from the tree straight to the list; otherwise the keys below would be
    // tested on another control.
    QCOMPARE(QApplication::focusWidget(), list);
    QVERIFY(keys.isEmpty() || pressKeys(nullptr, keys));

    control<QPushButton>(m_window.get(), QStringLiteral("Command1(1)"))->click();
    control<QPushButton>(m_window.get(), QStringLiteral("Command2"))->click();

    QTEST(saved(QStringLiteral("02")), "saved");
    QVERIFY(list->selectedItems().isEmpty()); // nor does removing: a second "<" removes nothing
}

QTEST_MAIN(tst_BookSharing)
#include "tst_booksharing.moc"
