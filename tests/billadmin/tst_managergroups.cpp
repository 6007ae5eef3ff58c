/*
 * Checks the bill manager settings at three levels: the table functions, the document that holds a
 * desk's unsaved edits, and the window on top of both. A test usually chooses a group, edits
 * members, departments or bill types, saves, and then reads the tables with SQL or the table
 * functions. Changes by another desk are played by running SQL directly between the document's
 * reading and its saving. Each test has its own database, so the expected counts start from the
 * same demo rows.
 */
#include "billadmin/core/ManagerGroupDocument.h"
#include "billadmin/core/ManagerGroupTable.h"
#include "billadmin/frm票据管理人员设置.h"
#include "db/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "session/core/DbConnection.h"
#include "support/Controls.h"
#include "support/Gestures.h"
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
    void keysChooseTheMember();
    void entriesSavedTogether();
    void entriesGoAsSets();
    void gridsFollowTheGroupsRows();
    void pickWithoutChosenRowAdds_data();
    void pickWithoutChosenRowAdds();
    void pickButtonKeepsUnchosenRows_data();
    void pickButtonKeepsUnchosenRows();
    void staleEditIsRefused_data();
    void staleEditIsRefused();
    void departmentListedTwiceIsRefused_data();
    void departmentListedTwiceIsRefused();
    void saveStoresNoDepartmentTwice_data();
    void saveStoresNoDepartmentTwice();
    void controlsKeepAUsableSize();
    void memberDropDownsTakeTheKeys_data();
    void memberDropDownsTakeTheKeys();
    void dropDownsOpenOnKeys_data();
    void dropDownsOpenOnKeys();

private:
    // Takes the first value of the result as a number, so it also serves to read one numeric
    // column of one row.
    int count(const QString &sql) const { return DBConnection().scalar(sql).toInt(); }
    std::unique_ptr<TestDatabase> m_db;
};

namespace {

// Lists the groups and chooses the demo's second one, 物业一部票据组.
bool chooseSecondGroup(ManagerGroupDocument &document)
{
    // The groups must be listed before one is chosen, since chooseGroup takes a position in that
    // list.
    if (!document.listGroups().isDone())
        return false;
    // Searches by id, so the tests do not depend on the order in which the groups are listed. A
    // missing group gives false, as does a refused choice.
    for (int position = 0; position < document.groups().size(); ++position) {
        if (document.groups().at(position).id == 2)
            return document.chooseGroup(position).isDone();
    }
    return false;
}

// Chooses the window's first group, of two members, and gives its member list.
QListWidget *membersOfFirstGroup(frm票据管理人员设置 &window)
{
    // The signal is emitted by hand because setCurrentIndex does not send activated. The list
    // returned belongs to the window and is valid only while the window lives.
    auto *groups = control<QComboBox>(&window, QStringLiteral("Combo1"));
    groups->setCurrentIndex(0);
    emit groups->activated(0);
    return control<QListWidget>(&window, QStringLiteral("List1"));
}

} // namespace

void tst_ManagerGroups::init()
{
    // Must succeed before a test body runs, because the documents and the helper queries use the
    // shared connection.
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
    // Takes the member's own id, not the group's 管理人ID by which the members were listed.
    ManagerGroupTable::removeMember(DBConnection(), members[0].id);
    QCOMPARE(ManagerGroupTable::members(DBConnection(), 1).size(), 1);
    // Departments and bill types hang on the group, so removing one of its two members must leave
    // all 3 and 5 rows.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 1")), 3);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人票据类型] WHERE [管理人ID] = 1")), 5);
}

void tst_ManagerGroups::removeGroup()
{
    // Group 2 still has members, so the first attempt must be refused with the message that asks
    // to remove them.
    QCOMPARE(ManagerGroupDocument(DBConnection()).removeGroup(2).message().text,
             QStringLiteral("该组还有票据管理人，请先删除组内人员"));
    // Deletes the members with plain SQL, so the second attempt meets an empty group without going
    // through the document.
    m_db->exec(QStringLiteral("DELETE FROM [票据管理人员] WHERE [管理人ID] = 2;"));
    QVERIFY(ManagerGroupDocument(DBConnection()).removeGroup(2).isDone());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人组] WHERE [管理人ID] = 2")), 0);
    // The group's departments and bill types must go with it, while the 3 departments of group 1
    // show that the deletion kept to one group.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 2")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人票据类型] WHERE [管理人ID] = 2")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 1")), 3);
}

void tst_ManagerGroups::removeGroupOfEndedMembers_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("removed");
    // Gives every member of group 2 an end date; the other case runs on the demo rows unchanged.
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
    // Ended members are left out of the listing, so the list is empty in exactly the case where
    // the removal should succeed.
    QCOMPARE(listed, !removed);
    const Outcome outcome = ManagerGroupDocument(DBConnection()).removeGroup(2);
    QCOMPARE(outcome.isDone(), removed);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人组] WHERE [管理人ID] = 2")), removed ? 0 : 1);
    // A removal also takes the ended members' rows, though the list no longer showed them; a
    // refusal leaves them stored.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人员] WHERE [管理人ID] = 2")) == 0, removed);
}

void tst_ManagerGroups::choosingMemberLeavesNewMode()
{
    TestResponder responder;
    frm票据管理人员设置 window;
    QListWidget *members = membersOfFirstGroup(window);
    QCOMPARE(members->count(), 2);
    // Puts the panel into new-member mode. Choosing an existing member next must leave that mode,
    // or the save would insert a third row.
    control<QPushButton>(&window, QStringLiteral("Command3"))->click(); // new member
    members->setCurrentRow(1);
    // setCurrentRow does not send itemClicked, so the mouse choice is completed by hand.
    emit members->itemClicked(members->item(1));
    // A new department picked from the tree for the chosen member is stored with it.
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    auto *tree = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    QTreeWidgetItem *node = tree->findItems(QStringLiteral("03 物业二部"), Qt::MatchExactly | Qt::MatchRecursive)[0];
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
    control<QCheckBox>(&window, QStringLiteral("Check1(3)"))->setChecked(true);
    control<QPushButton>(&window, QStringLiteral("Command5"))->click();
    // No message at all is expected, which covers a refusal as well as a question.
    QVERIFY(responder.texts().isEmpty());
    // Still two members: the save updated the chosen one.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人员] WHERE [管理人ID] = 1")), 2);
    // Looks the member up by post P003, to show that the new department reached the second member
    // and not the first.
    QCOMPARE(DBConnection()
                 .scalar(QStringLiteral("SELECT [部门] FROM [票据管理人员] WHERE [岗位] = 'P003' AND [管理人ID] = 1"))
                 .toString(),
             QStringLiteral("03 物业二部"));
    // Reads the stored flag itself, not a number of rows: ticking Check1(3) must have set it to 1.
    QCOMPARE(count(QStringLiteral("SELECT [凭证审核] FROM [票据管理人员] WHERE [岗位] = 'P003' AND [管理人ID] = 1")), 1);
}

// The member the keys move to is the one shown, and the one 删除 asks about.
void tst_ManagerGroups::keysChooseTheMember()
{
    TestResponder responder;
    frm票据管理人员设置 window;
    QListWidget *members = membersOfFirstGroup(window);
    QCOMPARE(members->count(), 2);
    members->setCurrentRow(0);
    emit members->itemClicked(members->item(0));
    // No signal is emitted by hand here: the key press alone has to bring the document's draft to
    // the second member.
    QTest::keyClick(members, Qt::Key_Down);
    const GroupMember &second = window.document().members().at(1);
    QCOMPARE(window.document().draft().id, second.id);
    // Queued before the click, because the question is asked while the click is being handled. The
    // answer No leaves the member in place.
    responder.answers.enqueue(Dialogs::Answer::No);
    control<QPushButton>(&window, QStringLiteral("Command6"))->click();
    QCOMPARE(responder.texts().size(), 1);
    // The question has to name the second member's post, which ties it to the row reached by the
    // key.
    QVERIFY2(responder.texts().first().contains(second.post), qPrintable(responder.texts().first()));
}

void tst_ManagerGroups::entriesSavedTogether()
{
    using Entries = ManagerGroupTable::Entries;
    ManagerGroupDocument document(DBConnection());
    QVERIFY(chooseSecondGroup(document));
    QCOMPARE(document.entries(Entries::Departments).size(), 2);
    // The group starts with 02 and 0201. Row 0 turns 02 into 03, and row 2, past the two stored
    // rows, takes 0101; with the empty row at the end that makes four.
    document.pickEntry(Entries::Departments, 0, QStringLiteral("03"), {});
    document.pickEntry(Entries::Departments, 2, QStringLiteral("0101"), {});
    QCOMPARE(document.entries(Entries::Departments).size(), 4);
    QVERIFY(document.saveEntries(Entries::Departments).isDone());
    QStringList codes;
    for (const GroupEntry &e : ManagerGroupTable::entries(DBConnection(), ManagerGroupTable::Entries::Departments, 2))
        codes << e.code;
    // The replaced entry keeps its place, and the empty fourth row is not stored.
    QCOMPARE(codes, (QStringList{"03", "0201", "0101"}));
    QVERIFY(hasDBConnection());
}

// Each statement is a round trip to SQL Server: thirty entries are added, and then changed, in as
// many statements as three.
void tst_ManagerGroups::entriesGoAsSets()
{
    using Entries = ManagerGroupTable::Entries;
    Connection &connection = DBConnection();
    // Ordered by ID, so the rows come back in the order they were added; the ids are what later
    // marks them as existing rows.
    const auto stored = [&](int managerId) {
        QList<GroupEntry> rows;
        Recordset r = connection.query(
            QStringLiteral("SELECT [ID], [部门] FROM [票据管理人管理部门] WHERE [管理人ID] = ? ORDER BY [ID]"), {managerId});
        while (r.next())
            rows.append({r.integer(0), r.text(1), {}});
        return rows;
    };
    // Measures one save by the difference of the connection's counter, so earlier statements do
    // not count.
    const auto sent = [&](int managerId, const QList<GroupEntry> &rows) {
        const qint64 before = connection.statementsSent();
        ManagerGroupTable::saveEntries(connection, Entries::Departments, managerId, rows);
        return connection.statementsSent() - before;
    };
    // Saves new rows and then the same rows changed, and gives the statements of both saves as a
    // pair.
    const auto addedAndChanged = [&](int managerId, int count) {
        QList<GroupEntry> rows;
        for (int i = 0; i < count; ++i)
            rows.append({0, QStringLiteral("A%1").arg(i), {}});
        const qint64 adding = sent(managerId, rows);
        // Read again to obtain the ids; saving with id 0 a second time would add rows and not
        // change them.
        rows = stored(managerId);
        for (GroupEntry &row : rows)
            row.code.replace(u'A', u'B');
        return std::pair(adding, sent(managerId, rows));
    };
    // Compares both numbers of the pair at once: adding 30 must cost what adding 3 does, and so
    // must changing.
    QCOMPARE(addedAndChanged(98, 30), addedAndChanged(99, 3));
    const QList<GroupEntry> rows = stored(98);
    // Thirty rows, not sixty, show that the second save changed the rows in place; B0 and B29 show
    // that the changes reached both ends.
    QCOMPARE(rows.size(), 30);
    QCOMPARE(rows.first().code, QStringLiteral("B0"));
    QCOMPARE(rows.last().code, QStringLiteral("B29"));
}

// The grids show the document's rows of the chosen group as they change, numbered but for the
// empty row at the end, without the window handing them over again.
void tst_ManagerGroups::gridsFollowTheGroupsRows()
{
    using Entries = ManagerGroupTable::Entries;
    frm票据管理人员设置 window;
    auto *groups = control<QComboBox>(&window, QStringLiteral("Combo1"));
    // The combo box carries the group id as item data, so group 2 is found wherever it stands.
    groups->setCurrentIndex(groups->findData(2));
    emit groups->activated(groups->currentIndex());
    auto *grid = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    // Gives each row below the heading as number and code: a second column of \"02 物业一部\" in row 1
    // becomes \"1|02\", and the empty row becomes \"|\".
    const auto shown = [grid] {
        QStringList rows;
        for (int row = 1; row < grid->rows(); ++row)
            rows << grid->textMatrix(row, 0) + u'|' + grid->textMatrix(row, 1).section(u' ', 0, 0);
        return rows;
    };
    QCOMPARE(shown(), (QStringList{"1|02", "2|0201"}));
    ManagerGroupDocument &document = window.document();
    // Picked for row -1, so 0101 is added after the stored rows and an empty row follows it.
    QVERIFY(document.pickEntry(Entries::Departments, -1, QStringLiteral("0101"), document.departmentText("0101")).isDone());
    QCOMPARE(shown(), (QStringList{"1|02", "2|0201", "3|0101", "|"}));
    // Document rows count from 0 and grid rows from 1, so this removes 02, shown as number 1, and
    // the rest are renumbered.
    QVERIFY(document.removeEntry(Entries::Departments, 0).isDone());
    QCOMPARE(shown(), (QStringList{"1|0201", "2|0101", "|"}));
    groups->setCurrentIndex(-1);
    QVERIFY(document.listGroups().isDone());
    // With no group chosen after the new listing, the heading row alone remains.
    QCOMPARE(grid->rows(), 1);
}

void tst_ManagerGroups::pickWithoutChosenRowAdds_data()
{
    QTest::addColumn<int>("row"); // -1: none chosen
    QTest::addColumn<QStringList>("stored");
    // The group holds 02 and 0201 at rows 0 and 1. Rows -1 and 2 therefore add 0101, while row 1
    // replaces 0201.
    QTest::newRow("no row chosen") << -1 << QStringList{"02", "0201", "0101"};
    QTest::newRow("the empty row") << 2 << QStringList{"02", "0201", "0101"};
    QTest::newRow("a stored row chosen") << 1 << QStringList{"02", "0101"};
}

void tst_ManagerGroups::pickWithoutChosenRowAdds()
{
    QFETCH(int, row);
    QFETCH(QStringList, stored);
    using Entries = ManagerGroupTable::Entries;
    ManagerGroupDocument document(DBConnection());
    QVERIFY(chooseSecondGroup(document));
    // Row 2 does not exist until an empty row is added after the two stored ones.
    if (row == 2)
        document.addEntryRow(Entries::Departments);
    document.pickEntry(Entries::Departments, row, QStringLiteral("0101"), {});
    QVERIFY(document.saveEntries(Entries::Departments).isDone());
    QStringList codes;
    for (const GroupEntry &e : ManagerGroupTable::entries(DBConnection(), Entries::Departments, 2))
        codes << e.code;
    // The stored codes must match exactly, so an empty row that was saved or an overwritten
    // department would show.
    QCOMPARE(codes, stored);
}

void tst_ManagerGroups::pickButtonKeepsUnchosenRows_data()
{
    QTest::addColumn<bool>("types");   // else departments
    QTest::addColumn<int>("clickedRow"); // 0: none clicked
    QTest::addColumn<bool>("byKeys");  // the row reached with Down from the row above, not clicked
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("said");
    // Grid rows count from 1 below the heading. Clicking row 2 of 02 and 0201 thus chooses 0201,
    // which the pick replaces; with no click, both stay and 0101 joins them.
    QTest::newRow("department, no row clicked") << false << 0 << false << "0101 财务部" << QStringList{"02", "0201", "0101"}
                                                << QStringList();
    QTest::newRow("department, row 2 clicked") << false << 2 << false << "0101 财务部" << QStringList{"02", "0101"}
                                               << QStringList();
    QTest::newRow("department, row 2 reached by keys") << false << 2 << true << "0101 财务部" << QStringList{"02", "0101"}
                                                       << QStringList();
    QTest::newRow("type, no row clicked") << true << 0 << false << "FP01" << QStringList{"SJ01", "DE10", "FP01"}
                                          << QStringList();
    QTest::newRow("type, row 1 reached by keys") << true << 1 << true << "FP01" << QStringList{"FP01", "DE10"}
                                                 << QStringList();
    // The refused pick changes nothing, so the save that follows must leave the two departments as
    // they were.
    QTest::newRow("department listed already") << false << 0 << false << "02 物业一部" << QStringList{"02", "0201"}
                                               << QStringList{"02 物业一部 已在所管理部门中，请选择其他部门"};
}

// The "…" beside a grid, pressed before a row is chosen, adds what is picked; saving stores it
// beside the rows the group had. A department listed already is refused, with a word.
void tst_ManagerGroups::pickButtonKeepsUnchosenRows()
{
    QFETCH(bool, types);
    QFETCH(int, clickedRow);
    QFETCH(bool, byKeys);
    QFETCH(QString, picked);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, said);
    TestResponder responder;
    frm票据管理人员设置 window;
    auto *groups = control<QComboBox>(&window, QStringLiteral("Combo1"));
    groups->setCurrentIndex(groups->findData(2));
    emit groups->activated(groups->currentIndex());
    auto *grid = control<FlexGrid>(&window, types ? QStringLiteral("MSFlexGrid2") : QStringLiteral("MSFlexGrid1"));
    if (clickedRow > 0 && byKeys) {
        // Starts one row away, so that the key press makes the move. Row 2 is entered by Down from
        // row 1; row 1 has only the heading above it and is entered by Up from row 2.
        grid->setRow(clickedRow > 1 ? clickedRow - 1 : clickedRow + 1);
        grid->setCol(1);
        QTest::keyClick(grid, clickedRow > 1 ? Qt::Key_Down : Qt::Key_Up);
    } else if (clickedRow > 0) {
        grid->setRow(clickedRow);
        grid->setCol(1);
        // Stands for the mouse click, after the row and column have been set.
        emit grid->clicked();
    }
    if (types) {
        control<QPushButton>(&window, QStringLiteral("Command12"))->click();
        auto *list = control<QListWidget>(&window, QStringLiteral("List3"));
        // Matched by its beginning, since the test names the type by code alone.
        QListWidgetItem *item = list->findItems(picked, Qt::MatchStartsWith)[0];
        list->setCurrentItem(item);
        emit list->itemClicked(item);
    } else {
        control<QPushButton>(&window, QStringLiteral("Command2"))->click();
        auto *tree = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
        QTreeWidgetItem *node = tree->findItems(picked, Qt::MatchExactly | Qt::MatchRecursive)[0];
        tree->setCurrentItem(node);
        emit tree->itemClicked(node, 0);
    }
    // The two grids are saved separately, each with its own button, so the click must suit the
    // kind being tested.
    control<QPushButton>(&window, types ? QStringLiteral("Command19") : QStringLiteral("Command18"))->click();
    QCOMPARE(responder.texts(), said);
    QStringList codes;
    using Entries = ManagerGroupTable::Entries;
    const Entries kind = types ? Entries::BillTypes : Entries::Departments;
    for (const GroupEntry &e : ManagerGroupTable::entries(DBConnection(), kind, 2))
        codes << e.code;
    QCOMPARE(codes, stored);
}

// Another desk renamed or removed the group, or changed or removed the member, after this desk
// read it: the save is refused and the other desk's change stands.
void tst_ManagerGroups::staleEditIsRefused_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("otherDesk");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("kept");
    const QString group = QStringLiteral("票据管理组已被其他用户修改或删除，没有保存，请刷新后重新选择");
    const QString member = QStringLiteral("票据管理人已被其他用户修改或删除，没有保存，请刷新后重新选择");
    QTest::newRow("group renamed") << false << "UPDATE [票据管理人组] SET [名称] = '甲组' WHERE [管理人ID] = 2;" << group
                                   << "SELECT [名称] FROM [票据管理人组] WHERE [管理人ID] = 2";
    // Here the query counts groups bearing the name this desk tries to save: the count must stay
    // 0, so the save may not bring the removed group back.
    QTest::newRow("group removed") << false << "DELETE FROM [票据管理人组] WHERE [管理人ID] = 2;" << group
                                   << "SELECT COUNT(*) FROM [票据管理人组] WHERE [名称] = N'新名称'";
    // Changes both members, but the check reads the one with post P003, so the query gives a
    // single value.
    QTest::newRow("member changed") << true << "UPDATE [票据管理人员] SET [核销] = 1 WHERE [管理人ID] = 2;" << member
                                    << "SELECT [核销] FROM [票据管理人员] WHERE [管理人ID] = 2 AND [岗位] = 'P003'";
    QTest::newRow("member removed") << true << "DELETE FROM [票据管理人员] WHERE [管理人ID] = 2;" << member
                                    << "SELECT COUNT(*) FROM [票据管理人员] WHERE [管理人ID] = 2";
}

void tst_ManagerGroups::staleEditIsRefused()
{
    QFETCH(bool, member);
    QFETCH(QString, otherDesk);
    QFETCH(QString, refusal);
    QFETCH(QString, kept);
    ManagerGroupDocument document(DBConnection());
    QVERIFY(chooseSecondGroup(document));
    // Reads the row before the other desk changes it; that order is what makes the later save
    // stale.
    if (member)
        QVERIFY(document.chooseMember(document.members().first().id).isDone());
    else
        document.openGroupPanel();
    QVERIFY(m_db->exec(otherDesk));
    // Taken between the other desk's change and the save, so an equal value afterwards means that
    // the save wrote nothing over it.
    const QVariant afterOtherDesk = DBConnection().scalar(kept);
    const Outcome saved = member ? document.saveMember({true, true, false, true}) : document.saveGroup(QStringLiteral("新名称"));
    QCOMPARE(saved.message().text, refusal);
    QCOMPARE(DBConnection().scalar(kept), afterOtherDesk);
}

void tst_ManagerGroups::departmentListedTwiceIsRefused_data()
{
    QTest::addColumn<int>("row"); // picked for: -1 none chosen (…), 2 the empty row 添加部门 adds
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refused");
    QTest::newRow("added with no row chosen") << -1 << "02" << true;
    QTest::newRow("into the row 添加部门 added") << 2 << "0201" << true;
    QTest::newRow("over another listed row") << 1 << "02" << true;
    // A row is not compared with itself: picking 02 again for the row that holds 02 is accepted.
    QTest::newRow("the row's own department again") << 0 << "02" << false;
    QTest::newRow("a department not listed") << -1 << "0101" << false;
}

// 物业一部票据组 serves 02 and 0201: picking one of them for another row is refused and the save
// that follows stores it once.
void tst_ManagerGroups::departmentListedTwiceIsRefused()
{
    QFETCH(int, row);
    QFETCH(QString, code);
    QFETCH(bool, refused);
    using Entries = ManagerGroupTable::Entries;
    ManagerGroupDocument document(DBConnection());
    // The refusal begins with the department's text, so the choices are loaded before
    // departmentText is asked for it.
    QVERIFY(document.loadChoices().isDone());
    QVERIFY(chooseSecondGroup(document));
    if (row == 2)
        document.addEntryRow(Entries::Departments);
    const QString text = document.departmentText(code);
    const Outcome picked = document.pickEntry(Entries::Departments, row, code, text);
    // An accepted pick carries no message, hence the empty text.
    QCOMPARE(picked.message().text, refused ? text + QStringLiteral(" 已在所管理部门中，请选择其他部门") : QString());
    QVERIFY(document.saveEntries(Entries::Departments).isDone());
    // One row is right in each case: a refused department was stored once before, the row's own
    // one is unchanged, and 0101 is newly added.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 2 AND [部门] = '%1'").arg(code)), 1);
}

void tst_ManagerGroups::saveStoresNoDepartmentTwice_data()
{
    QTest::addColumn<bool>("beforeChoosing"); // else after this desk read the rows
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<int>("storedFinance"); // rows of 0101 that stand afterwards
    // The other desk's row of 0101 stands, so one is left; in the second case 0101 exists only as
    // this desk's unsaved pick, so none is.
    QTest::newRow("another desk added 0101 meanwhile") << false << "0101 财务部" << 1;
    QTest::newRow("02 stored twice already") << true << "02 物业一部" << 0;
}

// This desk adds 0101: the save finds the group's departments twice among what is stored by then,
// and stores nothing.
void tst_ManagerGroups::saveStoresNoDepartmentTwice()
{
    QFETCH(bool, beforeChoosing);
    QFETCH(QString, repeated);
    QFETCH(int, storedFinance);
    using Entries = ManagerGroupTable::Entries;
    // The code is the part of the caption before the space: \"0101 财务部\" inserts 0101 for group 2.
    const QString otherDesk = QStringLiteral("INSERT INTO [票据管理人管理部门] ([管理人ID], [部门]) VALUES (2, '%1');")
                                  .arg(repeated.section(u' ', 0, 0));
    ManagerGroupDocument document(DBConnection());
    QVERIFY(document.loadChoices().isDone());
    // Inserted before the group is chosen, the duplicate is among the rows this desk reads;
    // inserted after, it is known only to the database, and the save has to look there.
    if (beforeChoosing)
        QVERIFY(m_db->exec(otherDesk));
    QVERIFY(chooseSecondGroup(document));
    if (!beforeChoosing)
        QVERIFY(m_db->exec(otherDesk));
    QVERIFY(document.pickEntry(Entries::Departments, -1, QStringLiteral("0101"), document.departmentText(QStringLiteral("0101"))).isDone());
    // Counted after the other desk's insert, so it is 3 in both cases: the group's two departments
    // and the inserted row.
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 2"));
    const Outcome saved = document.saveEntries(Entries::Departments);
    // The pick itself was accepted; the refusal comes from the save, and it names the department
    // that is repeated, which need not be the one picked.
    QCOMPARE(saved.message().text, repeated + QStringLiteral(" 在所管理部门中重复，没有保存。请删除重复的部门后再保存"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [管理人ID] = 2")), before);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据管理人管理部门] WHERE [部门] = '0101'")), storedFinance);
}

// Opening the group panel or a drop-down leaves every control a usable size and moves none.
void tst_ManagerGroups::controlsKeepAUsableSize()
{
    TestResponder responder;
    frm票据管理人员设置 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *groups = control<QComboBox>(&window, QStringLiteral("Combo1"));
    groups->setCurrentIndex(0);
    emit groups->activated(0);
    auto *departments = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid1"));
    auto *types = control<FlexGrid>(&window, QStringLiteral("MSFlexGrid2"));
    for (FlexGrid *grid : {departments, types})
        QVERIFY(grid->columnWidth(0) * 5 < grid->viewport()->width());

    control<QPushButton>(&window, QStringLiteral("Command13"))->click();
    auto *name = control<QLineEdit>(&window, QStringLiteral("Text5"));
    QVERIFY(name->width() >= twipsToPixels(2000));
    // The name box has to end before the button beside it begins; a wide enough box could
    // otherwise lie under the button.
    QVERIFY(name->geometry().right() < control<QPushButton>(&window, QStringLiteral("Command16"))->geometry().left());

    // Remembered before a drop-down is opened, as the places that the later steps must find
    // unchanged.
    const QRect gridPlace = departments->geometry();
    const QRect typesPlace = types->geometry();
    auto *tree = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    auto *department = control<QLineEdit>(&window, QStringLiteral("Text1"));
    // Opens the department tree for the member panel, where it must be at least as wide as the box
    // it belongs to.
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    QVERIFY(tree->isVisible());
    QVERIFY(tree->width() >= department->width());
    QVERIFY(tree->height() >= twipsToPixels(2000));
    QCOMPARE(departments->geometry(), gridPlace);
    QCOMPARE(types->geometry(), typesPlace);
    control<QPushButton>(&window, QStringLiteral("Command1"))->click();
    // The same tree now serves the departments grid and must cover it exactly. mapTo gives the
    // grid's corner in the window's coordinates, whatever the grid's parent is.
    control<QPushButton>(&window, QStringLiteral("Command2"))->click();
    QVERIFY(tree->isVisible());
    QCOMPARE(tree->geometry(), QRect(departments->mapTo(&window, QPoint(0, 0)), departments->size()));
    QCOMPARE(departments->geometry(), gridPlace);

    auto *flag = control<QCheckBox>(&window, QStringLiteral("Check1(0)"));
    const QRect flagPlace = flag->geometry();
    // The post list may open over the check box but must not push it aside.
    control<QPushButton>(&window, QStringLiteral("Command9"))->click();
    QVERIFY(control<QListWidget>(&window, QStringLiteral("List2"))->isVisible());
    QCOMPARE(flag->geometry(), flagPlace);
}

void tst_ManagerGroups::memberDropDownsTakeTheKeys_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("taken");
    QTest::newRow("department, return") << "Command1" << "TreeView1" << "Text1" << "return" << true;
    QTest::newRow("department, escape") << "Command1" << "TreeView1" << "Text1" << "escape" << false;
    QTest::newRow("post, return") << "Command9" << "List2" << "Text3" << "return" << true;
    QTest::newRow("post, escape") << "Command9" << "List2" << "Text3" << "escape" << false;
}

// The department tree and the post list of the member panel take the keys as the mouse: Return
// puts the highlighted entry into the box, Escape leaves the box as it was.
void tst_ManagerGroups::memberDropDownsTakeTheKeys()
{
    QFETCH(QString, button);
    QFETCH(QString, list);
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(bool, taken);
    TestResponder responder;
    frm票据管理人员设置 window;
    QListWidget *members = membersOfFirstGroup(window);
    members->setCurrentRow(1);
    emit members->itemClicked(members->item(1));
    auto *tree = control<QTreeWidget>(&window, QStringLiteral("TreeView1"));
    // The box text is read after this pick, so Escape is judged against the box as it stood when
    // the list was opened.
    if (list == "List2") { // the posts of a department picked first
        control<QPushButton>(&window, QStringLiteral("Command1"))->click();
        QTreeWidgetItem *node = tree->findItems(QStringLiteral("03 物业二部"), Qt::MatchExactly | Qt::MatchRecursive)[0];
        tree->setCurrentItem(node);
        emit tree->itemClicked(node, 0);
    }
    const QString before = control<QLineEdit>(&window, box)->text();
    control<QPushButton>(&window, button)->click();
    // The tree and the list share this base class, so one path of the test handles both.
    auto *drop = control<QAbstractItemView>(&window, list);
    // Asks for visibility relative to the window, which is not shown here; isVisible would be
    // false even for an open list.
    QVERIFY(drop->isVisibleTo(&window));
    // Highlights the last top-level entry without a click, so that the key decides whether it is
    // taken.
    drop->setCurrentIndex(drop->model()->index(drop->model()->rowCount() - 1, 0));
    const QString highlighted = drop->currentIndex().data().toString();
    QVERIFY(pressKeys(drop, keys));
    QVERIFY(!drop->isVisibleTo(&window));
    // Return and Escape both close the list; the text of the box tells them apart.
    QCOMPARE(control<QLineEdit>(&window, box)->text(), taken ? highlighted : before);
    QVERIFY(responder.texts().isEmpty());
}

void tst_ManagerGroups::dropDownsOpenOnKeys_data()
{
    QTest::addColumn<QString>("at"); // the box, or the button of a list dropping over a grid
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("list");
    // Both keys are tried on boxes and on buttons, and each must open the list belonging to that
    // control.
    QTest::newRow("department box, alt+down") << "Text1" << "alt+down" << "TreeView1";
    QTest::newRow("department button, f4") << "Command1" << "f4" << "TreeView1";
    QTest::newRow("post box, f4") << "Text3" << "f4" << "List2";
    QTest::newRow("departments managed, f4") << "Command2" << "f4" << "TreeView1";
    QTest::newRow("bill types managed, alt+down") << "Command12" << "alt+down" << "List3";
}

void tst_ManagerGroups::dropDownsOpenOnKeys()
{
    QFETCH(QString, at);
    QFETCH(QString, keys);
    QFETCH(QString, list);
    TestResponder responder;
    frm票据管理人员设置 window;
    window.show(); // keys reach only a control on screen
    QListWidget *members = membersOfFirstGroup(window);
    // A member is chosen first, so that the member panel has someone to show when its lists are
    // opened.
    members->setCurrentRow(1);
    emit members->itemClicked(members->item(1));
    // Looked up as a plain QWidget, since the control may be a box or a button.
    QVERIFY(pressKeys(control<QWidget>(&window, at), keys));
    QVERIFY(control<QWidget>(&window, list)->isVisibleTo(&window));
}

QTEST_MAIN(tst_ManagerGroups)
#include "tst_managergroups.moc"
