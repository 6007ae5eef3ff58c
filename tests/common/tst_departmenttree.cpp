/*
 * Checks how department links become a tree, in two stages: readCurrent() turns the database rows
 * into one row per current department with its parent code, and fill() places such rows in a
 * QTreeWidget. tree() runs both stages and compares the dumped widget, oneRowPerDepartment() looks
 * at the rows alone, and keysCarryTheCode() hands fill() its rows directly, without a database. In
 * the first two, each data row gets a TestDatabase of its own.
 */
#include "common/DepartmentTreeWidget.h"
#include "session/core/DbConnection.h"
#include "support/TestDatabase.h"

#include <QTest>
#include <QTreeWidget>

namespace {

// The tree as lines, depth first, two blanks per level: "01 总部", "  0101 财务部".
QStringList dump(const QTreeWidget &tree)
{
    QStringList lines;
    // A std::function captured by reference lets the lambda call itself for the children.
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item, int depth) {
        lines << QString(depth * 2, u' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

} // namespace

class tst_DepartmentTree : public QObject
{
    Q_OBJECT
private slots:
    void tree_data();
    void tree();
    void oneRowPerDepartment_data();
    void oneRowPerDepartment();
    void keysCarryTheCode();
};

void tst_DepartmentTree::tree_data()
{
    QTest::addColumn<QString>("links");
    QTest::addColumn<QStringList>("expected");
    // Departments A, B, C, D in use; E ended.
    QTest::newRow("no links: all roots") << "" << QStringList{"A 甲", "B 乙", "C 丙", "D 丁"};
    // B is linked to A from 2010 and to C from 2020, so it hangs under C. The NULL parent leaves C
    // a root.
    QTest::newRow("latest link wins") << "('B', 'A', '2010-01-01'), ('B', 'C', '2020-01-01'), ('C', NULL, '2010-01-01')"
                                      << QStringList{"A 甲", "C 丙", "  B 乙", "D 丁"};
    QTest::newRow("depth first in list order")
        << "('B', 'A', '2010-01-01'), ('C', 'B', '2010-01-01'), ('D', 'A', '2010-01-01')"
        << QStringList{"A 甲", "  B 乙", "    C 丙", "  D 丁"};
    // B hangs on the ended E and D on the unknown X, so neither is placed, and C goes missing with
    // its parent B. They are left out, not raised to roots.
    QTest::newRow("parent ended or unknown") << "('B', 'E', '2010-01-01'), ('C', 'B', '2010-01-01'), ('D', 'X', '2010-01-01')"
                                             << QStringList{"A 甲"};
    // B and C name each other and D names itself, so no root leads down to them and they do not
    // appear.
    QTest::newRow("cycle does not hang") << "('B', 'C', '2010-01-01'), ('C', 'B', '2010-01-01'), ('D', 'D', '2010-01-01')"
                                         << QStringList{"A 甲"};
    // C's two links share one date; it appears under A, the smaller code, and not again under B.
    QTest::newRow("two latest links: placed once")
        << "('C', 'A', '2010-01-01'), ('C', 'B', '2010-01-01')"
        << QStringList{"A 甲", "  C 丙", "B 乙", "D 丁"};
}

void tst_DepartmentTree::tree()
{
    QFETCH(QString, links);
    QFETCH(QStringList, expected);
    TestDatabase db;
    // E ended in 2019, so it is past on any day the test runs, while the NULL end dates keep A to
    // D current.
    db.exec(QStringLiteral("INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期]) VALUES "
                           "('A', '甲', NULL), ('B', '乙', NULL), ('C', '丙', NULL), ('D', '丁', NULL), "
                           "('E', '戊', '2019-12-31 00:00:00');"));
    // Without links the statement would end in an empty VALUES list, which is not valid SQL.
    if (!links.isEmpty())
        db.exec(QStringLiteral("INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES ") + links + u';');
    QVERIFY(db.connect());
    QTreeWidget tree;
    DepartmentTree::fill(&tree, DepartmentTree::readCurrent(DBConnection(), DepartmentTree::Order::ByCode));
    QCOMPARE(dump(tree), expected);
}

void tst_DepartmentTree::oneRowPerDepartment_data()
{
    QTest::addColumn<QString>("links"); // of department C
    QTest::addColumn<QString>("parent"); // the one row of C
    QTest::newRow("two latest links: the smaller parent code")
        << "('C', 'B', '2010-01-01'), ('C', 'A', '2010-01-01')" << "A";
    // A is the smallest code, but its link dates from 2010. The two links of 2020 compete alone,
    // and B comes before D.
    QTest::newRow("an earlier link does not take part")
        << "('C', 'A', '2010-01-01'), ('C', 'D', '2020-01-01'), ('C', 'B', '2020-01-01')" << "B";
    // NULL comes out as an empty parent code, so C is a root although B was given for the same
    // date.
    QTest::newRow("a link without a parent wins the tie")
        << "('C', 'B', '2010-01-01'), ('C', NULL, '2010-01-01')" << "";
    QTest::newRow("an empty parent wins the tie") << "('C', 'B', '2010-01-01'), ('C', '', '2010-01-01')" << "";
    QTest::newRow("the same link twice") << "('C', 'A', '2010-01-01'), ('C', 'A', '2010-01-01')" << "A";
}

void tst_DepartmentTree::oneRowPerDepartment()
{
    QFETCH(QString, links);
    QFETCH(QString, parent);
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期]) VALUES "
                           "('A', '甲', NULL), ('B', '乙', NULL), ('C', '丙', NULL), ('D', '丁', NULL);"
                           "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES ")
            + links + u';');
    QVERIFY(db.connect());
    QStringList rows;
    for (const DepartmentTree::Row &row : DepartmentTree::readCurrent(DBConnection(), DepartmentTree::Order::ByCode))
        rows << row.code + u'|' + row.parent;
    // Comparing the whole list also catches a second row for C; departments without a link must
    // show an empty parent.
    QCOMPARE(rows, (QStringList{"A|", "B|", "C|" + parent, "D|"}));
}

void tst_DepartmentTree::keysCarryTheCode()
{
    QTreeWidget tree;
    int roots = 0;
    DepartmentTree::fill(&tree, {{"01", "总部", ""}, {"0101", "财务部", "01"}},
                         [&](QTreeWidgetItem *, int depth) { roots += depth == 0; });
    QTreeWidgetItem *child = tree.topLevelItem(0)->child(0);
    // The stored key is the code with a `$` in front, and codeOf() gives the code back without it.
    // Code that reads the item data directly has to allow for the prefix.
    QCOMPARE(child->data(0, Qt::UserRole).toString(), QStringLiteral("$0101"));
    QCOMPARE(DepartmentTree::codeOf(child), QStringLiteral("0101"));
    QCOMPARE(child->text(0), QStringLiteral("0101 财务部"));
    QCOMPARE(roots, 1);
}

QTEST_MAIN(tst_DepartmentTree)
#include "tst_departmenttree.moc"
