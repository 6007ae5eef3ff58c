#include "billadmin/ManagerGroupTable.h"
#include "billadmin/frm票据管理人员设置.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "session/DbConnection.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The bill manager settings on the demo groups: deleting members and groups, and the member
// panel's modes.
class tst_ManagerGroups : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void removeMemberOnly();
    void removeGroup();
    void removeGroupOfEndedMembers_data();
    void removeGroupOfEndedMembers();
    void choosingMemberLeavesNewMode();
    void entriesSavedTogether();
    void controlsKeepAUsableSize();

private:
    int count(const QString &sql) const { return DBConnection().scalar(sql).toInt(); }
    std::unique_ptr<TestDatabase> m_db;
};

void tst_ManagerGroups::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
}

void tst_ManagerGroups::cleanup()
{
    m_db.reset();
}

void tst_ManagerGroups::removeMemberOnly()
{
    const QList<GroupMember> members = ManagerGroupTable::members(DBConnection(), 1);
    QCOMPARE(members.size(), 2);
    ManagerGroupTable::removeMember(DBConnection(), members[0].id);
    QCOMPARE(ManagerGroupTable::members(DBConnection(), 1).size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 1")), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人票据类型] WHERE [管理人ID] = 1")), 5);
}

void tst_ManagerGroups::removeGroup()
{
    QCOMPARE(ManagerGroupTable::removeGroup(DBConnection(), 2).message().text,
             QStringLiteral("该组还有票据管理人，请先删除组内人员"));
    m_db->exec(QStringLiteral("DELETE FROM [票据管理人员] WHERE [管理人ID] = 2;"));
    QVERIFY(ManagerGroupTable::removeGroup(DBConnection(), 2).isDone());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人组] WHERE [管理人ID] = 2")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 2")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人票据类型] WHERE [管理人ID] = 2")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 1")), 3);
}

void tst_ManagerGroups::removeGroupOfEndedMembers_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("removed");
    QTest::newRow("all ended") << "UPDATE [票据管理人员] SET [结束日期] = '2024-01-01 00:00:00' WHERE [管理人ID] = 2;" << true;
    QTest::newRow("one open, one ended") << "" << false;
}

// The group of members that have all ended shows an empty list, and can be deleted.
void tst_ManagerGroups::removeGroupOfEndedMembers()
{
    QFETCH(QString, change);
    QFETCH(bool, removed);
    if (!change.isEmpty())
        m_db->exec(change);
    const bool listed = !ManagerGroupTable::members(DBConnection(), 2).isEmpty();
    QCOMPARE(listed, !removed);
    const Outcome outcome = ManagerGroupTable::removeGroup(DBConnection(), 2);
    QCOMPARE(outcome.isDone(), removed);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人组] WHERE [管理人ID] = 2")), removed ? 0 : 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人员] WHERE [管理人ID] = 2")) == 0, removed);
}

void tst_ManagerGroups::choosingMemberLeavesNewMode()
{
    TestResponder responder;
    frm票据管理人员设置 window;
    auto *groups = window.findChild<QComboBox *>(QStringLiteral("Combo1"));
    groups->setCurrentIndex(0);
    emit groups->activated(0);
    auto *members = window.findChild<QListWidget *>(QStringLiteral("List1"));
    QCOMPARE(members->count(), 2);
    window.findChild<QPushButton *>(QStringLiteral("Command3"))->click(); // new member
    members->setCurrentRow(1);
    emit members->itemClicked(members->item(1));
    // A new department picked from the tree for the chosen member is stored with it.
    window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    QTreeWidgetItem *node = tree->findItems(QStringLiteral("03 物业二部"), Qt::MatchExactly | Qt::MatchRecursive)[0];
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    window.findChild<QCheckBox *>(QStringLiteral("Check1(3)"))->setChecked(true);
    window.findChild<QPushButton *>(QStringLiteral("Command5"))->click();
    QVERIFY(responder.texts().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人员] WHERE [管理人ID] = 1")), 2);
    QCOMPARE(DBConnection()
                 .scalar(QStringLiteral("SELECT [部门] FROM [票据管理人员] WHERE [岗位] = 'P003' AND [管理人ID] = 1"))
                 .toString(),
             QStringLiteral("03 物业二部"));
    QCOMPARE(count(QStringLiteral("SELECT [凭证审核] FROM [票据管理人员] WHERE [岗位] = 'P003' AND [管理人ID] = 1")), 1);
}

void tst_ManagerGroups::entriesSavedTogether()
{
    QList<GroupEntry> rows = ManagerGroupTable::entries(DBConnection(), ManagerGroupTable::Entries::Departments, 2);
    QCOMPARE(rows.size(), 2);
    rows[0].code = QStringLiteral("03");
    rows.append(GroupEntry{0, QStringLiteral("0101"), {}});
    rows.append(GroupEntry{});
    QVERIFY(ManagerGroupTable::saveEntries(DBConnection(), ManagerGroupTable::Entries::Departments, 2, rows).isDone());
    QStringList codes;
    for (const GroupEntry &e : ManagerGroupTable::entries(DBConnection(), ManagerGroupTable::Entries::Departments, 2))
        codes << e.code;
    QCOMPARE(codes, (QStringList{"03", "0201", "0101"}));
    QVERIFY(hasDBConnection());
}

// Opening the group panel or a drop-down leaves every control a usable size and moves none.
void tst_ManagerGroups::controlsKeepAUsableSize()
{
    TestResponder responder;
    frm票据管理人员设置 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *groups = window.findChild<QComboBox *>(QStringLiteral("Combo1"));
    groups->setCurrentIndex(0);
    emit groups->activated(0);
    auto *departments = window.findChild<FlexGrid *>(QStringLiteral("MSFlexGrid1"));
    auto *types = window.findChild<FlexGrid *>(QStringLiteral("MSFlexGrid2"));
    for (FlexGrid *grid : {departments, types})
        QVERIFY(grid->columnWidth(0) * 5 < grid->viewport()->width());

    window.findChild<QPushButton *>(QStringLiteral("Command13"))->click();
    auto *name = window.findChild<QLineEdit *>(QStringLiteral("Text5"));
    QVERIFY(name->width() >= twipsToPixels(2000));
    QVERIFY(name->geometry().right() < window.findChild<QPushButton *>(QStringLiteral("Command16"))->geometry().left());

    const QRect gridPlace = departments->geometry();
    const QRect typesPlace = types->geometry();
    auto *tree = window.findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    auto *department = window.findChild<QLineEdit *>(QStringLiteral("Text1"));
    window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(tree->isVisible());
    QVERIFY(tree->width() >= department->width());
    QVERIFY(tree->height() >= twipsToPixels(2000));
    QCOMPARE(departments->geometry(), gridPlace);
    QCOMPARE(types->geometry(), typesPlace);
    window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    window.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    QVERIFY(tree->isVisible());
    QCOMPARE(tree->geometry(), QRect(departments->mapTo(&window, QPoint(0, 0)), departments->size()));
    QCOMPARE(departments->geometry(), gridPlace);

    auto *flag = window.findChild<QCheckBox *>(QStringLiteral("Check1(0)"));
    const QRect flagPlace = flag->geometry();
    window.findChild<QPushButton *>(QStringLiteral("Command9"))->click();
    QVERIFY(window.findChild<QListWidget *>(QStringLiteral("List2"))->isVisible());
    QCOMPARE(flag->geometry(), flagPlace);
}

QTEST_MAIN(tst_ManagerGroups)
#include "tst_managergroups.moc"
