/*
 * Tests the copying of one department's account mapping to other departments in the account
 * mapping window. openPanel() picks the source in Combo2 and presses Command3 to open the target
 * panel, tick() checks the targets, and Command6 asks for confirmation and runs the copy. The
 * results are judged by the stored rows, read with rowsOf() and compared with copiesFor(), and by
 * the messages the responder recorded. Some tests use a zero timer to act while the copy runs,
 * which works because the copy lets the event loop run once its wait panel is up. init() restores
 * the fixture before each test and data row.
 */
#include "MappingTestData.h"
#include "mapping/frm会计科目第三方对照表设置.h"
#include "db/DbError.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>

using namespace MappingTestData;

namespace {

// Each department plays a part: 0101 is the source with four current rows and one ended, 0203 is
// mapped in two packages, 0204 has a package department but no account rows, 0205 has account rows
// but no package department, and 09 has ended. The stored account rows carry user 9000, so copies
// stamped 1002 can be told from them.
const char *const kFixture =
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期]) VALUES ('0101', '财务部', NULL), "
    "('0203', '物业一部', NULL), ('0204', '物业二部', NULL), ('0205', '物业三部', NULL), ('09', '旧部门', '2019-12-31');"
    "INSERT INTO [SystemSetup] ([Code], [Value]) VALUES ('第三方财务软件', '博科财务'), ('第三方财务软件', '用友U8');"
    "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], [对应部门名称]) VALUES "
    "('博科财务', '0203', '物业一部', '05', '一部'), ('用友U8', '0203', '物业一部', '11', '物业一'), "
    "('博科财务', '0204', '物业二部', '06', '二部');"
    "INSERT INTO [财务科目] ([科目代号], [科目名称], [上级科目代号]) VALUES ('6602', '管理费用', NULL), "
    "('660201', '办公费', '6602'), ('660202', '差旅费', '6602'), ('660203', '维修费', '6602');"
    // 财务部's mapping: two accounts on one package account, an ended row and one whose parent is missing.
    "INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [科目代号], [科目名称], [上级科目代号], "
    "[第三方科目代号], [第三方科目名称], [第三方上级科目代号], [备注], [CzyDH], [终止日期]) VALUES "
    "('博科财务', '0101', '财务部', '6602', '管理费用', NULL, '6602', '管理费用', NULL, NULL, '9000', NULL), "
    "('博科财务', '0101', '财务部', '660201', '办公费', '6602', '660299', '其他', '6602', '备注甲', '9000', NULL), "
    "('博科财务', '0101', '财务部', '660202', '差旅费', '6602', '660299', '其他', '6602', NULL, '9000', NULL), "
    "('博科财务', '0101', '财务部', '1001', '现金', NULL, '1001', '现金', NULL, NULL, '9000', '2020-01-01'), "
    "('博科财务', '0101', '财务部', '660203', '维修费', '6602', '5599', '孤立', '55', NULL, '9000', NULL), "
    // The targets' own rows.
    "('博科财务', '0203', '物业一部', '6602', '管理费用', NULL, '5502', '旧', NULL, NULL, '9000', NULL), "
    "('博科财务', '0203', '物业一部', '660201', '办公费', '6602', '550201', '旧', '5502', NULL, '9000', '2020-01-01'), "
    "('用友U8', '0203', '物业一部', '6602', '管理费用', NULL, '6602', '管理', NULL, NULL, '9000', NULL), "
    "('博科财务', '0205', '物业三部', '6602', '管理费用', NULL, '5602', '旧', NULL, NULL, '9000', NULL);";

// A department's rows as the copy leaves them.
QStringList rowsOf(const QString &department, const QString &package = QStringLiteral("博科财务"))
{
    // The column order must match the text built by copiesFor(), and the sorting by account code
    // must match the order of its source rows.
    return rows("SELECT [MIS部门名称], [科目代号], [科目名称], [上级科目代号], [第三方科目代号], [第三方科目名称], "
                "[第三方上级科目代号], [备注], [CzyDH], [对应部门代号], [对应部门名称], [终止日期] "
                "FROM [财务科目第三方软件对照表] WHERE [MIS部门代号] = ? AND [第三方软件名称] = ? ORDER BY [科目代号]",
                {department, package});
}

// The source's current rows as copied to a department of that name and package department.
QStringList copiesFor(const QString &name, const QString &packageDepartment)
{
    // The ended row for 1001 is left out because it must not be copied. The row for 660203 is
    // kept: it is copied although its package parent 55 has no row.
    const QStringList source = {"6602|管理费用|<null>|6602|管理费用|<null>|<null>", "660201|办公费|6602|660299|其他|6602|备注甲",
                                "660202|差旅费|6602|660299|其他|6602|<null>", "660203|维修费|6602|5599|孤立|55|<null>"};
    // packageDepartment carries two columns at once. For 物业二部 and "06|二部" the first line is
    // 物业二部|6602|管理费用|<null>|6602|管理费用|<null>|<null>|1002|06|二部|<null>, twelve values like the
    // query in rowsOf().
    QStringList copies;
    for (const QString &row : source)
        copies << name + u'|' + row + QStringLiteral("|1002|") + packageDepartment + QStringLiteral("|<null>");
    return copies;
}

QWidget *panel(const QWidget *w, const QString &name)
{
    return named<QWidget>(w, name);
}

QListWidget *copyTargets(const QWidget *w)
{
    // Searched for inside Picture7, so that a List1 elsewhere in the window isn't taken for the
    // target list.
    return named<QListWidget>(panel(w, "Picture7"), "List1");
}

QPushButton *button(const QWidget *w, const QString &name)
{
    return named<QPushButton>(w, name);
}

QComboBox *combo(const QWidget *w, const QString &name)
{
    return named<QComboBox>(w, name);
}

} // namespace

class tst_MappingCopy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void targetList_data();
    void targetList();
    void panelNeedsAPackageTree();
    void copy_data();
    void copy();
    void stampIsTheCopiersToTheSecond();
    void targetFailingHalfWayKeepsItsRows();
    void listsAreLockedWhileCopying();
    void clicksWhileCopyingChangeNothingWritten();
    void sourceIsNeverATarget();
    void refusals_data();
    void refusals();
    void sourceWithoutRowsIsRefused();

private:
    frm会计科目第三方对照表设置 *openPanel(const QString &source = QStringLiteral("0101"));
    void tick(const QStringList &entries);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm会计科目第三方对照表设置> m_window;
};

void tst_MappingCopy::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    signIn();
}

void tst_MappingCopy::init()
{
    m_db->exec(freshFixture(QString::fromUtf8(kFixture)));
    m_responder = std::make_unique<TestResponder>();
}

void tst_MappingCopy::cleanup()
{
    m_window.reset();
    m_responder.reset();
}

void tst_MappingCopy::cleanupTestCase()
{
    m_db.reset();
}

frm会计科目第三方对照表设置 *tst_MappingCopy::openPanel(const QString &source)
{
    m_window = std::make_unique<frm会计科目第三方对照表设置>();
    m_window->show();
    // The source comes before the button, since the target list is built without it. With a source
    // that has no account rows the panel stays closed, as panelNeedsAPackageTree() shows.
    choose(combo(m_window.get(), "Combo2"), source + u' ');
    button(m_window.get(), "Command3")->click();
    return m_window.get();
}

void tst_MappingCopy::tick(const QStringList &entries)
{
    QListWidget *list = copyTargets(m_window.get());
    for (const QString &entry : entries) {
        // The whole entry has to match, because a department mapped in two packages is listed
        // twice under the same code.
        const QList<QListWidgetItem *> found = list->findItems(entry, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(entry));
        found.first()->setCheckState(Qt::Checked);
    }
}

void tst_MappingCopy::targetList_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("entries");
    // 0203 appears once for each package it is mapped in, with package code and name in the
    // brackets; 0205 has no mapping and so no brackets. The ended 09 is missing.
    QTest::newRow("from 财务部") << "0101"
                              << QStringList{"0203 物业一部【05_一部】", "0203 物业一部【11_物业一】", "0204 物业二部【06_二部】",
                                             "0205 物业三部"};
    // As the source, 0203 drops out with both of its entries.
    QTest::newRow("from 物业一部") << "0203" << QStringList{"0101 财务部", "0204 物业二部【06_二部】", "0205 物业三部"};
}

void tst_MappingCopy::targetList()
{
    QFETCH(QString, source);
    QFETCH(QStringList, entries);
    frm会计科目第三方对照表设置 *w = openPanel(source);
    QVERIFY(panel(w, "Picture7")->isVisible());
    QStringList listed;
    for (int i = 0; i < copyTargets(w)->count(); ++i) {
        listed << copyTargets(w)->item(i)->text();
        QCOMPARE(copyTargets(w)->item(i)->checkState(), Qt::Unchecked);
    }
    // Sorted first, so the test doesn't depend on the order in which the window lists the
    // departments.
    listed.sort();
    QCOMPARE(listed, entries);
    // The panel stands just above its button.
    const QPoint button = named<QPushButton>(w, "Command3")->mapTo(w, QPoint(0, 0));
    QCOMPARE(panel(w, "Picture7")->x(), button.x());
    QVERIFY(panel(w, "Picture7")->geometry().bottom() < button.y());
    named<QPushButton>(w, "Command3")->click();
    QVERIFY(!panel(w, "Picture7")->isVisible());
}

void tst_MappingCopy::panelNeedsAPackageTree()
{
    // 0204 has no account rows, so there is nothing to copy from it: the tree is empty, the button
    // doesn't open the panel, and the target list isn't filled.
    frm会计科目第三方对照表设置 *w = openPanel("0204");
    QCOMPARE(named<QTreeWidget>(w, "TreeView2")->topLevelItemCount(), 0);
    QVERIFY(!panel(w, "Picture7")->isVisible());
    QCOMPARE(copyTargets(w)->count(), 0);
}

void tst_MappingCopy::copy_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("mapped target") << QStringList{"0204 物业二部【06_二部】"} << "0204" << copiesFor("物业二部", "06|二部");
    // The earlier row of 0205, 6602 to 5602, must be gone afterwards: a copy replaces the target's
    // rows and doesn't add to them.
    QTest::newRow("target without a package department: Null")
        << QStringList{"0205 物业三部"} << "0205" << copiesFor("物业三部", "<null>|<null>");
    // Both entries stand for one department, so four rows are expected and not eight. They carry
    // 05, the department in the chosen package 博科财务, although 11 was ticked too. The ended row of
    // 0203 is replaced as well.
    QTest::newRow("listed twice and ticked twice: the package's own department")
        << QStringList{"0203 物业一部【05_一部】", "0203 物业一部【11_物业一】"} << "0203" << copiesFor("物业一部", "05|一部");
}

void tst_MappingCopy::copy()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, target);
    QFETCH(QStringList, expected);
    // Kept to show that the copy replaces rows of the chosen package alone and leaves the source
    // as it was.
    const QStringList otherPackage = rowsOf("0203", "用友U8");
    const QStringList source = rowsOf("0101");
    frm会计科目第三方对照表设置 *w = openPanel();
    tick(ticked);
    button(w, "Command6")->click();
    QCOMPARE(m_responder->texts(),
             (QStringList{"您确定要将【0101 财务部】部门\n会计科目应用到您所勾选的部门？", "科目复制完成！"}));
    QCOMPARE(rowsOf(target), expected);
    QCOMPARE(rowsOf("0203", "用友U8"), otherPackage);
    QCOMPARE(rowsOf("0101"), source);
    QVERIFY(!panel(w, "Picture7")->isVisible());
    QVERIFY(!panel(w, "Picture10")->isVisible());
    QVERIFY(panel(w, "Picture6")->isEnabled() && combo(w, "Combo1")->isEnabled() && combo(w, "Combo2")->isEnabled());
    // QTRY_VERIFY keeps the event loop running while it waits, so a wait cursor that is taken back
    // slightly later still passes.
    QTRY_VERIFY(!QApplication::overrideCursor());
}

void tst_MappingCopy::stampIsTheCopiersToTheSecond()
{
    frm会计科目第三方对照表设置 *w = openPanel();
    tick({"0205 物业三部"});
    // The stamp has no fractions of a second and may lie before the true time. A copy at
    // 10:00:00.7 is stamped 10:00:00, so the lower bound is moved back by one second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    button(w, "Command6")->click();
    const QStringList stamps = rows("SELECT DISTINCT [CzyDH], [updatedate] FROM [财务科目第三方软件对照表] WHERE [MIS部门代号] = '0205'");
    // One distinct pair for the four copied rows: they share a single user and a single time.
    QCOMPARE(stamps.size(), 1);
    const QDateTime stamped = toDateTime(DBConnection().scalar("SELECT MAX([updatedate]) FROM [财务科目第三方软件对照表]"));
    QVERIFY(stamps.first().startsWith(QStringLiteral("1002|")));
    QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime());
}

void tst_MappingCopy::targetFailingHalfWayKeepsItsRows()
{
    // The trigger lets the 6602 row of 0205 in and fails on 660201. In SQLite, ABORT undoes just
    // the failing statement, so the old rows come back only if the copy itself rolls the target
    // back.
    m_db->exec("CREATE TRIGGER [mapping_fails] BEFORE INSERT ON [财务科目第三方软件对照表] "
               "WHEN NEW.[MIS部门代号] = '0205' AND NEW.[科目代号] = '660201' BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    const QStringList before = rowsOf("0205");
    frm会计科目第三方对照表设置 *w = openPanel();
    tick({"0204 物业二部【06_二部】", "0205 物业三部"});
    button(w, "Command6")->click();
    QCOMPARE(m_responder->messages.size(), 2);
    QVERIFY(m_responder->texts().last().startsWith(QStringLiteral("错误码: ")));
    QVERIFY(m_responder->texts().last().contains(DbError::userText(DbError::Kind::Failure)));
    // The target handled before the failure keeps its copies: each department is saved for itself,
    // not all in one transaction.
    QCOMPARE(rowsOf("0204"), copiesFor("物业二部", "06|二部"));
    QCOMPARE(rowsOf("0205"), before);
    // The wait panel and the locks must be taken back after a failure too, or the window would
    // stay unusable.
    QVERIFY(!panel(w, "Picture10")->isVisible());
    QVERIFY(panel(w, "Picture6")->isEnabled() && combo(w, "Combo1")->isEnabled() && combo(w, "Combo2")->isEnabled());
    QTRY_VERIFY(!QApplication::overrideCursor());
}

void tst_MappingCopy::listsAreLockedWhileCopying()
{
    frm会计科目第三方对照表设置 *w = openPanel();
    tick({"0205 物业三部"});
    QStringList during;
    // Runs at the first pass of the event loop, which the copy makes once it shows its wait panel.
    QTimer::singleShot(0, w, [&] {
        // The values are, in order, Combo1, Combo2, Picture6, Picture10, Picture7, TreeView1,
        // TreeView2 and Picture5. Picture10 is the wait panel and the one expected to be "1".
        during << QString::number(combo(w, "Combo1")->isEnabled()) << QString::number(combo(w, "Combo2")->isEnabled())
               << QString::number(panel(w, "Picture6")->isEnabled()) << QString::number(panel(w, "Picture10")->isVisible())
               << QString::number(panel(w, "Picture7")->isVisible())
               << QString::number(named<QTreeWidget>(w, "TreeView1")->isEnabled())
               << QString::number(named<QTreeWidget>(w, "TreeView2")->isEnabled())
               << QString::number(panel(w, "Picture5")->isEnabled());
    });
    // click() returns when the copy has ended, so the timer has filled the list by the time it is
    // compared.
    button(w, "Command6")->click();
    // Nothing of the window takes input meanwhile: neither the lists, the trees nor the edit panel.
    QCOMPARE(during, (QStringList{"0", "0", "0", "1", "0", "0", "0", "0"}));
    QVERIFY(named<QTreeWidget>(w, "TreeView1")->isEnabled() && panel(w, "Picture5")->isEnabled());
}

// The copy writes what was chosen when it was confirmed: choices and ticks
// that reach the window while it runs change nothing it writes.
void tst_MappingCopy::clicksWhileCopyingChangeNothingWritten()
{
    const QStringList untouched = rowsOf("0203");
    frm会计科目第三方对照表设置 *w = openPanel();
    tick({"0204 物业二部【06_二部】"});
    // Had these choices counted, the copy would have written to the package 用友U8, read from 0205,
    // or taken in all the listed departments.
    QTimer::singleShot(0, w, [&] {
        choose(combo(w, "Combo1"), "用友U8");
        choose(combo(w, "Combo2"), "0205 ");
        named<QCheckBox>(w, "Check1")->click(); // 全选
    });
    button(w, "Command6")->click();
    QCOMPARE(m_responder->texts().last(), QStringLiteral("科目复制完成！"));
    QCOMPARE(rowsOf("0204"), copiesFor("物业二部", "06|二部"));
    QCOMPARE(rowsOf("0203"), untouched);
    QCOMPARE(rowsOf("0204", "用友U8"), QStringList());
    QCOMPARE(rowsOf("0205", "用友U8"), QStringList());
}

void tst_MappingCopy::sourceIsNeverATarget()
{
    const QStringList sourceBefore = rowsOf("0203");
    frm会计科目第三方对照表设置 *w = openPanel();
    // 0203 is ticked while 0101 is still the source; the next line turns it into the source with
    // its tick left in place. Copying it onto itself could cost it its own rows, such as the ended
    // one.
    tick({"0203 物业一部【05_一部】", "0205 物业三部"});
    QVERIFY(choose(combo(w, "Combo2"), "0203 ")); // the ticked department has become the source
    button(w, "Command6")->click();
    QCOMPARE(m_responder->texts().last(), QStringLiteral("科目复制完成！"));
    QCOMPARE(rowsOf("0203"), sourceBefore);
    // 0205 now holds the one current row of 0203, 6602 to 5502. The ended row for 660201 isn't
    // copied, and 0205 has no package department, hence the NULL.
    QCOMPARE(rows("SELECT [MIS部门名称], [科目代号], [第三方科目代号], [对应部门代号] FROM [财务科目第三方软件对照表] "
                  "WHERE [MIS部门代号] = '0205'"),
             QStringList{"物业三部|6602|5502|<null>"});
}

void tst_MappingCopy::refusals_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    // The refusal comes before the question, so the queued Yes stays unused.
    QTest::newRow("nothing ticked") << QStringList() << int(Dialogs::Answer::Yes) << QStringList{"请勾选部门！"};
    QTest::newRow("answered no") << QStringList{"0205 物业三部"} << int(Dialogs::Answer::No)
                                 << QStringList{"您确定要将【0101 财务部】部门\n会计科目应用到您所勾选的部门？"};
}

void tst_MappingCopy::refusals()
{
    QFETCH(QStringList, ticked);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    const QStringList before = rows("SELECT * FROM [财务科目第三方软件对照表] ORDER BY [ID]");
    frm会计科目第三方对照表设置 *w = openPanel();
    tick(ticked);
    m_responder->answers.enqueue(Dialogs::Answer(answer));
    button(w, "Command6")->click();
    QCOMPARE(m_responder->texts(), messages);
    QCOMPARE(rows("SELECT * FROM [财务科目第三方软件对照表] ORDER BY [ID]"), before);
    // The panel stays open after a refusal, so the user can change the ticks and try again.
    QVERIFY(panel(w, "Picture7")->isVisible());
}

void tst_MappingCopy::sourceWithoutRowsIsRefused()
{
    const QStringList before = rows("SELECT * FROM [财务科目第三方软件对照表] ORDER BY [ID]");
    frm会计科目第三方对照表设置 *w = openPanel();
    // Ticks the targets while 0101, which has rows, is the source. The panel wouldn't have opened
    // for 0204.
    named<QCheckBox>(w, "Check1")->click(); // 全选
    QVERIFY(choose(combo(w, "Combo2"), "0204 ")); // a department without rows has become the source
    button(w, "Command6")->click();
    QCOMPARE(m_responder->texts().last(), QStringLiteral("【0204 物业二部】部门没有会计科目对照表，不能复制！"));
    // The targets must keep their rows: replacing them from an empty source would leave them with
    // none.
    QCOMPARE(rows("SELECT * FROM [财务科目第三方软件对照表] ORDER BY [ID]"), before);
}

QTEST_MAIN(tst_MappingCopy)
#include "tst_mappingcopy.moc"
