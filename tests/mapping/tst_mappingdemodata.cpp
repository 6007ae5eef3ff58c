/*
 * Opens the account mapping window and the department mapping window on the demo data and checks
 * the trees, lists and texts they show. One database and one responder, made before the first test
 * and dropped after the last, serve every test, so a test that changed rows would alter what later
 * ones see. Each test builds its own window and ends by checking that no message was raised.
 */
#include "MappingTestData.h"
#include "mapping/frm会计科目第三方对照表设置.h"
#include "mapping/frm财务部门对照表设置.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace MappingTestData;

// The demo rows show both windows at work: two packages, a chart several
// levels deep, one department mapped and another not.
class tst_MappingDemoData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void accountWindow_data();
    void accountWindow();
    void departmentWindow();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

void tst_MappingDemoData::initTestCase()
{
    // No test here inserts rows, so every row the checks count on has to come with this database.
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    signIn();
}

void tst_MappingDemoData::cleanupTestCase()
{
    m_responder.reset();
    m_db.reset();
}

void tst_MappingDemoData::accountWindow_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("packageDepartment");
    QTest::addColumn<QStringList>("packageTree");
    // Two leading blanks stand for one level of depth: 222101 lies under 2221, and 22210101, with
    // four blanks, under 222101.
    QTest::newRow("物业一部 mapped") << "02" << "05 一部"
                                 << QStringList{"2221 应交税费", "  222101 应交增值税", "    22210101 进项税额", "6001 主营业务收入",
                                                "  600101 物业管理费收入", "6602 管理费用", "  660201 办公费", "  660202 差旅费",
                                                "  660203 修理费"};
    // An unmapped department must leave an empty text and an empty tree, not those of another
    // department.
    QTest::newRow("物业二部 not mapped") << "03" << "" << QStringList();
}

void tst_MappingDemoData::accountWindow()
{
    QFETCH(QString, department);
    QFETCH(QString, packageDepartment);
    QFETCH(QStringList, packageTree);
    frm会计科目第三方对照表设置 w;
    QComboBox *packages = named<QComboBox>(&w, "Combo1");
    QCOMPARE(packages->count(), 2);
    QCOMPARE(packages->currentText(), QStringLiteral("博科财务"));
    const QStringList chart = treeLines(named<QTreeWidget>(&w, "TreeView1"));
    QVERIFY(chart.contains(QStringLiteral("    22210101 应交增值税(进项税额)")));
    QVERIFY(chart.contains(QStringLiteral("  660201 办公费")));
    QVERIFY(!chart.contains(QStringLiteral("  660204 业务招待费"))); // ended
    // The blank closes the code, so for 02 the text looked for is "02 " rather than the bare
    // digits.
    QVERIFY(choose(named<QComboBox>(&w, "Combo2"), department + u' '));
    QCOMPARE(named<QLineEdit>(&w, "Text5")->text(), packageDepartment);
    QCOMPARE(treeLines(named<QTreeWidget>(&w, "TreeView2")), packageTree);
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_MappingDemoData::departmentWindow()
{
    frm财务部门对照表设置 w;
    QCOMPARE(w.document().package(), QStringLiteral("博科财务"));
    QListWidget *packageDepartments = named<QListWidget>(&w, "List2");
    QCOMPARE(packageDepartments->count(), 2);
    QCOMPARE(packageDepartments->item(0)->text(), QStringLiteral("01 财务部"));
    QVERIFY(m_responder->messages.isEmpty());
}

QTEST_MAIN(tst_MappingDemoData)
#include "tst_mappingdemodata.moc"
