#include "payment/core/PaidListsDocument.h"
#include "payment/frm报销清单.h"
#include "db/DbError.h"
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "ui/Twips.h"
#include "reporting/frmToExcel.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "shell/MDIForm1.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/PdfText.h"
#include "support/StatusPanels.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "support/Xlsx.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Departments, in display order: D0 总公司, D1 物业一部 under D0, D2 客服中心 under D1,
// D3 保安部 (first under D1, now under D0), D4 ended, D5 under a department that is not
// current, D6 under D5, D7 with an empty parent link. 张三 (1001) holds posts P1 and P3
// of D1, 李四 (1002) P2, and a second 张三 (1003) P4.
class tst_PaidLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadDefaults();
    void departmentTrees();
    void claimantList();
    void firstDownChoosesTheFirstClaimant();
    void pageSwitch();
    void refusals_data();
    void refusals();
    void cashListing_data();
    void cashListing();
    void cashColumns();
    void cashWithoutClaims();
    void bankListing();
    void bankContractGroups();
    void columnsNeverNarrow();
    void failureKeepsTheGrid();
    void documentRefusals_data();
    void documentRefusals();
    void documentRowsAndTotals();
    void documentKeepsTheListWhenTheReadFails();
    void print();
    void exportHandsOverTheGrid();
    void exitCloses();
    void resizing();

private:
    frm报销清单 *openWindow();
    void chooseDepartment(QTreeWidget *tree, const QString &code);
    void chooseClaimant(const QString &item);
    QStringList rowTexts(const FlexGrid *grid, int row) const;
    QStringList column(const FlexGrid *grid, int col) const;

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm报销清单> m_window;
};

namespace {

// A paid claim of D1 by 张三 dated 2024-03-10 with one line of 100; `changes` overrides columns.
QString claimSql(int id, const QString &method, const QString &changes = {})
{
    return QStringLiteral(
               "INSERT INTO [报销单表] ([报销单ID], [凭证编号], [部门代号], [报销人], [付款方式], [报销日期], [审批日期], "
               "[审批通过], [财务支付确认日期], [金额], [制单人], [银行卡号], [对方单位名称], [出纳退回]) VALUES "
               "(%1, 'o%1', 'D1', '张三', '%2', '2024-03-10 00:00:00', '2024-03-11 00:00:00', 1, "
               "'2024-03-12 00:00:00', 100, '王五', '621700%1', '单位%1', 0);"
               "INSERT INTO [报销单明细] ([ID], [报销单ID], [摘要], [金额]) VALUES (%1, %1, '摘要%1', 100);")
               .arg(id)
               .arg(method)
           + (changes.isEmpty() ? QString() : QStringLiteral("UPDATE [报销单表] SET %1 WHERE [报销单ID] = %2;").arg(changes).arg(id));
}

QString itemTexts(const QTreeWidgetItem *item, int depth)
{
    QString text = QString(depth * 2, u' ') + item->text(0) + u'\n';
    for (int i = 0; i < item->childCount(); ++i)
        text += itemTexts(item->child(i), depth + 1);
    return text;
}

QString treeText(const QTreeWidget *tree)
{
    QString text;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        text += itemTexts(tree->topLevelItem(i), 0);
    return text;
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &code)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == u'$' + code)
            return *it;
    }
    return nullptr;
}

} // namespace

void tst_PaidLists::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期], [显示协调位置]) VALUES "
        "('D1', '物业一部', NULL, 2), ('D0', '总公司', NULL, 1), ('D2', '客服中心', NULL, 3), ('D3', '保安部', NULL, 4), "
        "('D4', '原部门', '2019-12-31 00:00:00', 5), ('D5', '孤儿部', NULL, 6), ('D6', '孤儿部下属', NULL, 7), "
        "('D7', '新部门', NULL, 8);"
        "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES "
        "('D1', 'D0', '2010-01-01 00:00:00'), ('D2', 'D1', '2010-01-01 00:00:00'), "
        "('D3', 'D1', '2010-01-01 00:00:00'), ('D3', 'D0', '2018-01-01 00:00:00'), "
        "('D4', 'D0', '2010-01-01 00:00:00'), ('D5', 'DX', '2010-01-01 00:00:00'), "
        "('D6', 'D5', '2010-01-01 00:00:00'), ('D7', '', '2010-01-01 00:00:00');"
        "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张三'), ('1002', '李四'), ('1003', '张三');"
        "INSERT INTO [岗位信息new] ([岗位代号], [岗位名称], [职能部门代号], [工号]) VALUES "
        "('P2', '出纳', 'D1', '1002'), ('P3', '会计', 'D1', '1001'), ('P1', '主管', 'D1', '1001'), "
        "('P4', '管理员', 'D1', '1003'), ('P5', '队长', 'D3', '1002');"));
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_PaidLists::cleanup()
{
    m_window.reset();
    MDIForm1::destroy();
    m_responder.reset();
    m_db.reset();
}

frm报销清单 *tst_PaidLists::openWindow()
{
    m_window = std::make_unique<frm报销清单>();
    m_window->show();
    for (QDateEdit *picker : {control<QDateEdit>(m_window.get(), "DTPicker1"), control<QDateEdit>(m_window.get(), "DTPicker3")})
        picker->setDate(QDate(2024, 3, 1));
    for (QDateEdit *picker : {control<QDateEdit>(m_window.get(), "DTPicker2"), control<QDateEdit>(m_window.get(), "DTPicker4")})
        picker->setDate(QDate(2024, 3, 31));
    return m_window.get();
}

void tst_PaidLists::chooseDepartment(QTreeWidget *tree, const QString &code)
{
    QTreeWidgetItem *node = findNode(tree, code);
    QVERIFY(node);
    tree->setCurrentItem(node);
    if (tree == control<QTreeWidget>(m_window.get(), "TreeView1"))
        emit tree->itemClicked(node, 0);
}

void tst_PaidLists::chooseClaimant(const QString &item)
{
    const QList<QListWidgetItem *> found = control<QListWidget>(m_window.get(), "List1")->findItems(item, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    control<QListWidget>(m_window.get(), "List1")->setCurrentItem(found.first());
}

QStringList tst_PaidLists::rowTexts(const FlexGrid *grid, int row) const
{
    QStringList texts;
    for (int c = 0; c < grid->cols(); ++c)
        texts << grid->textMatrix(row, c);
    return texts;
}

QStringList tst_PaidLists::column(const FlexGrid *grid, int col) const
{
    QStringList texts;
    for (int r = 1; r < grid->rows(); ++r)
        texts << grid->textMatrix(r, col);
    return texts;
}

void tst_PaidLists::loadDefaults()
{
    m_window = std::make_unique<frm报销清单>();
    frm报销清单 *w = m_window.get();
    w->show();
    for (QDateEdit *picker : {control<QDateEdit>(w, "DTPicker1"), control<QDateEdit>(w, "DTPicker2"), control<QDateEdit>(w, "DTPicker3"), control<QDateEdit>(w, "DTPicker4")})
        QCOMPARE(picker->date(), QDate::currentDate());
    QCOMPARE(control<QTabBar>(w, "TabStrip1")->count(), 2);
    QCOMPARE(control<QTabBar>(w, "TabStrip1")->tabText(0), QStringLiteral("现金报销确定"));
    QCOMPARE(control<QTabBar>(w, "TabStrip1")->tabText(1), QStringLiteral("银行报销确定"));
    QVERIFY(control<QWidget>(w, "Picture1", 0)->isVisible());
    QVERIFY(!control<QWidget>(w, "Picture1", 1)->isVisible());
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->cols(), 10);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->colWidth(9), 0);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->cols(), 7);
    for (FlexGrid *grid : {control<FlexGrid>(w, "MSFlexGrid1"), control<FlexGrid>(w, "MSFlexGrid2")}) {
        QCOMPARE(grid->rows(), 1); // the heading alone until the first refresh
        for (int c = 0; c < grid->cols(); ++c)
            QCOMPARE(grid->fixedAlignment(c), FlexGrid::CenterCenter);
    }
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->textMatrix(0, 2).trimmed(), QStringLiteral("金额"));
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->colAlignment(2), FlexGrid::RightCenter);
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->textMatrix(0, 5).trimmed(), QStringLiteral("合同编号"));
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->colAlignment(3), FlexGrid::RightCenter);
    QCOMPARE(statusPanelTexts(control<QStatusBar>(w, "StatusBar1")), (QStringList{"操作员", "张敏", "部门", "财务部", "岗位", "出纳"}));
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_PaidLists::departmentTrees()
{
    frm报销清单 *w = openWindow();
    const QString expected = QStringLiteral("D0 总公司\n  D1 物业一部\n    D2 客服中心\n  D3 保安部\nD7 新部门\n");
    QCOMPARE(treeText(control<QTreeWidget>(w, "TreeView1")), expected);
    QCOMPARE(treeText(control<QTreeWidget>(w, "TreeView2")), expected);
    QCOMPARE(findNode(control<QTreeWidget>(w, "TreeView2"), QStringLiteral("D2"))->data(0, Qt::UserRole).toString(), QStringLiteral("$D2"));
    QVERIFY(!findNode(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D1"))->icon(0).isNull());
}

void tst_PaidLists::claimantList()
{
    frm报销清单 *w = openWindow();
    chooseDepartment(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D1"));
    QStringList claimants;
    for (int i = 0; i < control<QListWidget>(w, "List1")->count(); ++i)
        claimants << control<QListWidget>(w, "List1")->item(i)->text();
    QCOMPARE(claimants, (QStringList{"1001 张三", "1002 李四", "1001 张三", "1003 张三"}));
    QVERIFY(control<QListWidget>(w, "List1")->selectedItems().isEmpty());
    // The bank page's tree changes nothing but its own selection.
    chooseDepartment(control<QTreeWidget>(w, "TreeView2"), QStringLiteral("D3"));
    QCOMPARE(control<QListWidget>(w, "List1")->count(), 4);
    chooseDepartment(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D2")); // a department without posts
    QCOMPARE(control<QListWidget>(w, "List1")->count(), 0);
}

// The list frames its first claimant, unhighlighted, as Tab brings the focus in: the first Down
// highlights that claimant, whom 刷新 then lists, and not the second.
void tst_PaidLists::firstDownChoosesTheFirstClaimant()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")));
    frm报销清单 *w = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    chooseDepartment(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D1"));
    auto *claimants = control<QListWidget>(w, "List1");
    claimants->setFocus(Qt::TabFocusReason);
    QVERIFY(claimants->selectedItems().isEmpty());

    QVERIFY(pressKeys(claimants, "down"));

    QCOMPARE(claimants->selectedItems(), QList<QListWidgetItem *>{claimants->item(0)});
    control<QPushButton>(w, "Command1")->click();
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(column(control<FlexGrid>(w, "MSFlexGrid1"), 1), (QStringList{"o1", "总计"}));
}

void tst_PaidLists::pageSwitch()
{
    frm报销清单 *w = openWindow();
    control<QTabBar>(w, "TabStrip1")->setCurrentIndex(1);
    QVERIFY(control<QWidget>(w, "Picture1", 1)->isVisible());
    QVERIFY(!control<QWidget>(w, "Picture1", 0)->isVisible());
    control<QTabBar>(w, "TabStrip1")->setCurrentIndex(0);
    QVERIFY(control<QWidget>(w, "Picture1", 0)->isVisible());
    QVERIFY(!control<QWidget>(w, "Picture1", 1)->isVisible());
}

void tst_PaidLists::refusals_data()
{
    QTest::addColumn<bool>("cash");
    QTest::addColumn<bool>("department");
    QTest::addColumn<QString>("message");
    QTest::newRow("cash, no department") << true << false << "请选择部门！";
    QTest::newRow("cash, no claimant") << true << true << "请选择报销人！";
    QTest::newRow("bank, no department") << false << false << "请选择部门！";
}

void tst_PaidLists::refusals()
{
    QFETCH(bool, cash);
    QFETCH(bool, department);
    QFETCH(QString, message);
    m_db->exec(claimSql(1, cash ? QStringLiteral("现金") : QStringLiteral("银行-网上银行")));
    frm报销清单 *w = openWindow();
    if (department)
        chooseDepartment(cash ? control<QTreeWidget>(w, "TreeView1") : control<QTreeWidget>(w, "TreeView2"), QStringLiteral("D1"));
    (cash ? control<QPushButton>(w, "Command1") : control<QPushButton>(w, "Command4"))->click();
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(m_responder->messages[0].icon, Dialogs::Icon::Information);
    QCOMPARE(m_responder->messages[0].title, Dialogs::programTitle());
    QCOMPARE((cash ? control<FlexGrid>(w, "MSFlexGrid1") : control<FlexGrid>(w, "MSFlexGrid2"))->rows(), 1);
}

void tst_PaidLists::cashListing_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<bool>("listed");
    QTest::newRow("paid cash claim") << "" << true;
    QTest::newRow("dated on the first day") << "[报销日期] = '2024-03-01 00:00:00'" << true;
    QTest::newRow("dated on the last day") << "[报销日期] = '2024-03-31 00:00:00'" << true;
    QTest::newRow("late on the last day") << "[报销日期] = '2024-03-31 23:30:00'" << true;
    QTest::newRow("the day after") << "[报销日期] = '2024-04-01 00:00:00'" << false;
    QTest::newRow("before the range") << "[报销日期] = '2024-02-29 00:00:00'" << false;
    QTest::newRow("not yet paid") << "[财务支付确认日期] = NULL" << false;
    QTest::newRow("not approved") << "[审批通过] = 0" << false;
    QTest::newRow("approval pending") << "[审批日期] = NULL" << false;
    QTest::newRow("voided") << "[作废日期] = '2024-03-13 00:00:00'" << false;
    QTest::newRow("sub-department") << "[部门代号] = 'D2'" << false;
    QTest::newRow("another claimant") << "[报销人] = '李四'" << false;
    QTest::newRow("online bank") << "[付款方式] = '银行-网上银行'" << false;
    QTest::newRow("cheque") << "[付款方式] = '银行--支票'" << false;
}

void tst_PaidLists::cashListing()
{
    QFETCH(QString, changes);
    QFETCH(bool, listed);
    m_db->exec(claimSql(1, QStringLiteral("现金"), changes));
    frm报销清单 *w = openWindow();
    chooseDepartment(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D1"));
    chooseClaimant(QStringLiteral("1002 李四"));
    chooseClaimant(QStringLiteral("1001 张三"));
    control<QPushButton>(w, "Command1")->click();
    const QStringList expected = listed ? QStringList{"o1", "总计"} : QStringList();
    QCOMPARE(column(control<FlexGrid>(w, "MSFlexGrid1"), 1), expected);
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_PaidLists::cashColumns()
{
    m_db->exec(claimSql(1, QStringLiteral("现金"), QStringLiteral("[金额] = 30"))
               + QStringLiteral("UPDATE [报销单明细] SET [金额] = 12.5, [摘要] = '第一行' WHERE [ID] = 1;"
                                "INSERT INTO [报销单明细] ([ID], [报销单ID], [摘要], [金额]) VALUES (11, 1, '第二行', 7.5);")
               + claimSql(2, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-03-20 00:00:00', [金额] = 45.5, "
                                                                  "[银行卡号] = NULL, [制单人] = NULL"))
               + QStringLiteral("DELETE FROM [报销单明细] WHERE [报销单ID] = 2;")
               + claimSql(3, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-03-25 00:00:00', [金额] = NULL, "
                                                                  "[报销人] = '张三'")));
    frm报销清单 *w = openWindow();
    chooseDepartment(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D1"));
    chooseClaimant(QStringLiteral("1003 张三")); // a namesake sees the same claims
    control<QPushButton>(w, "Command1")->click();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid1");
    QCOMPARE(grid->rows(), 5);
    // The rows show the lines' sums and the total adds what is shown, not the claims' own amounts.
    QCOMPARE(rowTexts(grid, 1), (QStringList{"1", "o1", "20.00", "王五", "2024-03-10", "第一行", "2024-03-12", "张三", "6217001", ""}));
    QCOMPARE(rowTexts(grid, 2), (QStringList{"2", "o2", "", "", "2024-03-20", "", "2024-03-12", "张三", "", ""}));
    QCOMPARE(rowTexts(grid, 3), (QStringList{"3", "o3", "100.00", "王五", "2024-03-25", "摘要3", "2024-03-12", "张三", "6217003", ""}));
    QCOMPARE(rowTexts(grid, 4), (QStringList{"", "总计", "120.00", "", "", "", "", "", "", ""}));
    QCOMPARE(grid->row(), 4);
    QCOMPARE(grid->colWidth(9), 0);
    QVERIFY(grid->isVisible());

    // Row numbers start again at every refresh.
    control<QPushButton>(w, "Command1")->click();
    QCOMPARE(column(grid, 0), (QStringList{"1", "2", "3", ""}));
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_PaidLists::cashWithoutClaims()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")));
    frm报销清单 *w = openWindow();
    chooseDepartment(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D1"));
    chooseClaimant(QStringLiteral("1002 李四"));
    control<QPushButton>(w, "Command1")->click();
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 1); // no total row either
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_PaidLists::bankListing()
{
    m_db->exec(claimSql(1, QStringLiteral("银行-网上银行"))
               + claimSql(2, QStringLiteral("内部结算")) + claimSql(3, QStringLiteral("银行--支票"))
               + claimSql(4, QStringLiteral("现金")) + claimSql(5, QStringLiteral("银行-网上银行"), QStringLiteral("[部门代号] = 'D2'"))
               + claimSql(6, QStringLiteral("银行-网上银行"), QStringLiteral("[财务支付确认日期] = NULL"))
               + claimSql(7, QStringLiteral("银行-网上银行"), QStringLiteral("[报销人] = '李四', [报销日期] = '2024-03-31 00:00:00'")));
    frm报销清单 *w = openWindow();
    control<QTabBar>(w, "TabStrip1")->setCurrentIndex(1);
    chooseDepartment(control<QTreeWidget>(w, "TreeView2"), QStringLiteral("D1"));
    control<QPushButton>(w, "Command4")->click();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid2");
    QCOMPARE(column(grid, 1), (QStringList{"o1", "o7", "总计"}));
    QCOMPARE(rowTexts(grid, 1), (QStringList{"1", "o1", "单位1", "100.00", "王五", "", "2024-03-12"}));
    QCOMPARE(rowTexts(grid, 3), (QStringList{"", "总计", "", "200.00", "", "", ""}));
    QCOMPARE(grid->row(), 3);
    // The cash page's grid is left alone.
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid1")->rows(), 1);
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_PaidLists::bankContractGroups()
{
    m_db->exec(
        claimSql(1, QStringLiteral("银行-网上银行"))
        + QStringLiteral(
            "UPDATE [报销单明细] SET [金额] = 10 WHERE [ID] = 1;"
            "INSERT INTO [报销单明细] ([ID], [报销单ID], [摘要], [金额]) VALUES (11, 1, '二', 20);"
            // one line, three documents of one contract: counted once
            "INSERT INTO [报销附件] ([报销单明细ID], [合同编号]) VALUES (1, 'A'), (1, 'A'), (1, 'A'), (11, 'B');")
        + claimSql(2, QStringLiteral("银行-网上银行"), QStringLiteral("[报销日期] = '2024-03-11 00:00:00'"))
        + QStringLiteral(
            "UPDATE [报销单明细] SET [金额] = 5 WHERE [ID] = 2;"
            "INSERT INTO [报销单明细] ([ID], [报销单ID], [摘要], [金额]) VALUES (12, 2, '二', 7), (13, 2, '三', NULL);"
            "INSERT INTO [报销附件] ([报销单明细ID], [合同编号]) VALUES (2, NULL), (12, 'C');")
        + claimSql(3, QStringLiteral("银行-网上银行"), QStringLiteral("[报销日期] = '2024-03-12 00:00:00'"))
        + QStringLiteral("DELETE FROM [报销单明细] WHERE [报销单ID] = 3;"));
    frm报销清单 *w = openWindow();
    chooseDepartment(control<QTreeWidget>(w, "TreeView2"), QStringLiteral("D1"));
    control<QPushButton>(w, "Command4")->click();
    FlexGrid *grid = control<FlexGrid>(w, "MSFlexGrid2");
    QCOMPARE(column(grid, 1), (QStringList{"o1", "o2", "o3", "总计"}));
    QCOMPARE(column(grid, 3), (QStringList{"30.00", "12.00", "", "42.00"}));
    QCOMPARE(column(grid, 5), (QStringList{"A,B", "C", "", ""}));
}

void tst_PaidLists::columnsNeverNarrow()
{
    m_db->exec(claimSql(1, QStringLiteral("银行-网上银行"),
                        QStringLiteral("[对方单位名称] = '深圳市星河物业管理有限公司第一分公司客服中心'")));
    frm报销清单 *w = openWindow();
    chooseDepartment(control<QTreeWidget>(w, "TreeView2"), QStringLiteral("D1"));
    const int design = control<FlexGrid>(w, "MSFlexGrid2")->colWidth(2);
    control<QPushButton>(w, "Command4")->click();
    const int widened = control<FlexGrid>(w, "MSFlexGrid2")->colWidth(2);
    QVERIFY(widened > design);
    m_db->exec(QStringLiteral("UPDATE [报销单表] SET [对方单位名称] = '甲' WHERE [报销单ID] = 1;"));
    control<QPushButton>(w, "Command4")->click();
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->colWidth(2), widened);
    // The total row measures with 120 twips to spare.
    const QFontMetrics metrics(w->font());
    QVERIFY(control<FlexGrid>(w, "MSFlexGrid2")->colWidth(1) >= pixelsToTwips(metrics.horizontalAdvance(QStringLiteral("总计"))) + 120);
}

void tst_PaidLists::failureKeepsTheGrid()
{
    m_db->exec(claimSql(1, QStringLiteral("银行-网上银行")));
    frm报销清单 *w = openWindow();
    control<QTabBar>(w, "TabStrip1")->setCurrentIndex(1);
    chooseDepartment(control<QTreeWidget>(w, "TreeView2"), QStringLiteral("D1"));
    control<QPushButton>(w, "Command4")->click();
    QCOMPARE(control<FlexGrid>(w, "MSFlexGrid2")->rows(), 3);
    m_db->exec(QStringLiteral("DROP TABLE [报销附件];"));
    control<QPushButton>(w, "Command4")->click();
    QCOMPARE(m_responder->messages.size(), 1);
    QVERIFY(m_responder->messages[0].text.contains(DbError::userText(DbError::Kind::Failure)));
    QCOMPARE(m_responder->messages[0].icon, Dialogs::Icon::Information);
    QCOMPARE(column(control<FlexGrid>(w, "MSFlexGrid2"), 1), (QStringList{"o1", "总计"}));
    QVERIFY(control<FlexGrid>(w, "MSFlexGrid2")->isVisible());
}

void tst_PaidLists::documentRefusals_data()
{
    refusals_data();
}

void tst_PaidLists::documentRefusals()
{
    QFETCH(bool, cash);
    QFETCH(bool, department);
    QFETCH(QString, message);
    m_db->exec(claimSql(1, cash ? QStringLiteral("现金") : QStringLiteral("银行-网上银行")));
    PaidListsDocument document(DBConnection());
    document.listClaimants(QStringLiteral("D1"));
    const std::optional<QString> code = department ? std::optional<QString>(QStringLiteral("D1")) : std::nullopt;
    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 31);
    const Outcome outcome = cash ? document.listCash(code, std::nullopt, from, to) : document.listBank(code, from, to);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, message);
    QCOMPARE(outcome.message().icon, Dialogs::Icon::Information);
    QVERIFY(document.cashClaims().isEmpty());
    QVERIFY(document.bankClaims().isEmpty());
}

// The rows carry their claims' ids and amounts; the total adds the amounts shown.
void tst_PaidLists::documentRowsAndTotals()
{
    m_db->exec(claimSql(1, QStringLiteral("现金"), QStringLiteral("[金额] = 30"))
               + QStringLiteral("UPDATE [报销单明细] SET [金额] = 12.5 WHERE [ID] = 1;"
                                "INSERT INTO [报销单明细] ([ID], [报销单ID], [摘要], [金额]) VALUES (11, 1, '第二行', 7.5);")
               + claimSql(2, QStringLiteral("现金"), QStringLiteral("[报销日期] = '2024-03-20 00:00:00'"))
               + QStringLiteral("DELETE FROM [报销单明细] WHERE [报销单ID] = 2;")
               + claimSql(3, QStringLiteral("银行-网上银行")) + claimSql(4, QStringLiteral("银行-网上银行")));
    PaidListsDocument document(DBConnection());
    document.listClaimants(QStringLiteral("D1"));
    QCOMPARE(document.claimants().size(), 4);
    QCOMPARE(document.claimants()[3].name, QStringLiteral("张三"));
    QVERIFY(document.listCash(QStringLiteral("D1"), 3, QDate(2024, 3, 1), QDate(2024, 3, 31)).isDone());
    const QList<PaidClaimLists::CashClaim> &cash = document.cashClaims();
    QCOMPARE(cash.size(), 2);
    QCOMPARE(cash[0].id, 1);
    QCOMPARE(cash[0].lineSum, Money::fromInt(20));
    QCOMPARE(cash[0].claimDate, QDate(2024, 3, 10));
    QCOMPARE(cash[1].id, 2);
    QCOMPARE(cash[1].lineSum, std::nullopt);
    QCOMPARE(document.cashTotal(), Money::fromInt(20));

    QVERIFY(document.listBank(QStringLiteral("D1"), QDate(2024, 3, 1), QDate(2024, 3, 31)).isDone());
    QCOMPARE(document.bankClaims().size(), 2);
    QCOMPARE(document.bankClaims()[1].id, 4);
    QCOMPARE(document.bankTotal(), Money::fromInt(200));
    QCOMPARE(document.cashClaims().size(), 2); // the other page's list is left alone
}

void tst_PaidLists::documentKeepsTheListWhenTheReadFails()
{
    m_db->exec(claimSql(1, QStringLiteral("银行-网上银行")));
    PaidListsDocument document(DBConnection());
    QVERIFY(document.listBank(QStringLiteral("D1"), QDate(2024, 3, 1), QDate(2024, 3, 31)).isDone());
    m_db->exec(QStringLiteral("DROP TABLE [报销附件];"));
    QVERIFY_THROWS_EXCEPTION(DbError, document.listBank(QStringLiteral("D1"), QDate(2024, 3, 1), QDate(2024, 3, 31)));
    QCOMPARE(document.bankClaims().size(), 1);
    QCOMPARE(document.bankTotal(), Money::fromInt(100));
}

void tst_PaidLists::print()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")) + claimSql(2, QStringLiteral("银行-网上银行")));
    const QString pdf = m_db->folder() + QStringLiteral("/report.pdf");
    Printer::setPdfOutput(pdf);
    frm报销清单 *w = openWindow();
    chooseDepartment(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D1"));
    chooseClaimant(QStringLiteral("1001 张三"));
    control<QPushButton>(w, "Command1")->click();
    control<QDateEdit>(w, "DTPicker2")->setDate(QDate(2024, 4, 30)); // the subtitle takes the pickers as they stand
    control<QPushButton>(w, "Command2")->click();
    QString page = pdfPages(pdf).value(0);
    QVERIFY2(page.contains(QStringLiteral("现金报销清单")), qPrintable(page));
    // One date form on the sheet: the range as the rows' days and the print date.
    QVERIFY2(page.contains(QStringLiteral("日期范围：2024-03-01至2024-04-30")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("2024-03-12")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("打印日期 ") + QDate::currentDate().toString(Qt::ISODate)), qPrintable(page));
    QVERIFY2(!page.contains(u'/'), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("总计")));
    QVERIFY(page.contains(QStringLiteral("o1")));
    QVERIFY(page.contains(QStringLiteral("审核")));

    // Before any refresh the bank grid prints as designed.
    control<QPushButton>(w, "Command3")->click();
    page = pdfPages(pdf).value(0);
    QVERIFY2(page.contains(QStringLiteral("银行报销清单")), qPrintable(page));
    QVERIFY(page.contains(QStringLiteral("合同编号")));
    QVERIFY(!page.contains(QStringLiteral("总计")));
    Printer::setPdfOutput({});
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_PaidLists::exportHandsOverTheGrid()
{
    m_db->exec(claimSql(1, QStringLiteral("现金")));
    frm报销清单 *w = openWindow();
    chooseDepartment(control<QTreeWidget>(w, "TreeView1"), QStringLiteral("D1"));
    chooseClaimant(QStringLiteral("1001 张三"));
    control<QPushButton>(w, "Command1")->click();
    const QString path = m_db->folder() + QStringLiteral("/清单.xlsx");
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *window = dynamic_cast<frmToExcel *>(QApplication::activeModalWidget());
        QVERIFY(window);
        seen = true;
        QCOMPARE(control<QLineEdit>(window, "Text1", 1)->text(), QStringLiteral("现金报销清单"));
        QCOMPARE(control<QLineEdit>(window, "Text1", 2)->text(), QStringLiteral("现金报销清单"));
        QCOMPARE(window->tag(), QString());
        // The cash grid's empty last column is neither offered nor exported.
        QCOMPARE(control<FlexGrid>(window, "Grid1")->cols(), 10);
        QCOMPARE(control<FlexGrid>(window, "Grid1")->colWidth(9), 0);
        QCOMPARE(control<FlexGrid>(window, "Grid1")->textMatrix(1, 9), QString());
        QCOMPARE(control<FlexGrid>(window, "Grid1")->textMatrix(1, 1), QStringLiteral("√"));
        control<QLineEdit>(window, "Text1", 0)->setText(path);
        control<QAction>(window, "输出")->trigger();
        if (window->isVisible())
            window->reject();
    });
    control<QPushButton>(w, "Command7")->click();
    QVERIFY(seen);
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("清单已导出到 ") + path});
    if (!openpyxlAvailable())
        return;
    const QJsonObject cells = readWorkbook(path)[QStringLiteral("data")]
                                  .toObject()[QStringLiteral("现金报销清单")]
                                  .toObject()[QStringLiteral("cells")]
                                  .toObject();
    QCOMPARE(cells[QStringLiteral("A1")].toObject()[QStringLiteral("v")].toString(), QStringLiteral("现金报销清单"));
    QCOMPARE(cells[QStringLiteral("B5")].toObject()[QStringLiteral("v")].toString(), QStringLiteral("o1"));
    QCOMPARE(cells[QStringLiteral("B6")].toObject()[QStringLiteral("v")].toString(), QStringLiteral("总计"));
}

void tst_PaidLists::exitCloses()
{
    LoginRecord.LoginUserID = kSuperUserId;
    MDIForm1::showAfterLogin();
    MDIForm1 *main = MDIForm1::existing();
    for (const char *exitButton : {"Command5", "Command6"}) {
        main->command(QStringLiteral("报销支付清单"))->trigger();
        QCOMPARE(main->clientArea()->subWindowList().size(), 1);
        auto *w = dynamic_cast<frm报销清单 *>(main->clientArea()->activeSubWindow()->widget());
        QVERIFY(w);
        w->findChild<QPushButton *>(QLatin1String(exitButton))->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(main->clientArea()->subWindowList().isEmpty());
    }
}

void tst_PaidLists::resizing()
{
    frm报销清单 *w = openWindow();
    w->resize(1200, 700);
    for (int i = 0; i < 2; ++i) {
        control<QTabBar>(w, "TabStrip1")->setCurrentIndex(i); // a hidden page is laid out when it shows
        QWidget *page = control<QWidget>(w, "Picture1", i);
        QCOMPARE(page->pos(), QPoint(6, 36));
        // 60 twips off the window's right edge for the strip, 120 less for the page.
        QCOMPARE(page->width(), 1200 - 2 - 4 - 8);
        QWidget *bar = control<QWidget>(w, "Picture2", i);
        QCOMPARE(bar->geometry().bottom() + 1, page->height());
        QCOMPARE(bar->geometry().right() + 1, page->width());
        FlexGrid *grid = i == 0 ? control<FlexGrid>(w, "MSFlexGrid1") : control<FlexGrid>(w, "MSFlexGrid2");
        QCOMPARE(grid->height(), bar->y());
        QCOMPARE(grid->geometry().right() + 1, page->width());
        QPushButton *exit = i == 0 ? control<QPushButton>(w, "Command5") : control<QPushButton>(w, "Command6");
        QCOMPARE(exit->geometry().right() + 1, bar->width() - 8);
    }
    QCOMPARE(control<QListWidget>(w, "List1")->geometry().bottom() + 1, control<QWidget>(w, "Picture1", 0)->height());
    QCOMPARE(control<QTreeWidget>(w, "TreeView1")->geometry().bottom() + 1, control<QListWidget>(w, "List1")->y() - 3);
    QCOMPARE(control<QTreeWidget>(w, "TreeView2")->height(), control<QWidget>(w, "Picture1", 1)->height());

    // Narrow: the exit buttons stop at 7590 twips.
    w->resize(500, 300);
    QCOMPARE(control<QPushButton>(w, "Command6")->x(), twipsToPixels(7590));
    control<QTabBar>(w, "TabStrip1")->setCurrentIndex(0);
    QCOMPARE(control<QPushButton>(w, "Command5")->x(), twipsToPixels(7590));
    w->resize(30, 20); // too small for most steps; nothing fails
    QVERIFY(m_responder->messages.isEmpty());
}

QTEST_MAIN(tst_PaidLists)
#include "tst_paidlists.moc"
