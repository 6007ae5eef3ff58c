/*
 * Opens the contract card and the purchase detail window on a test database and reads the results
 * from their controls by name. init() gives each test a newly seeded database and a TestResponder
 * that records messages. The contract tests go through card(), which enters a number and activates
 * the window; the purchase tests make a window of their own and set its claim first. Expected
 * amounts, row counts and colours follow from the two seed texts, so a change to a seed shifts
 * them.
 */
#include "documents/Frm物资采购报销详细信息.h"
#include "documents/frm合同信息浏览.h"
#include "ui/FlexGrid.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// HT-1 is a payment contract with a supplier, HT-2 a receipt contract with most fields NULL, HT-3
// one whose type and supplier have no row. Instalment 1 has two valid payment records and
// instalment 2 a void one, which tells joined rows apart from instalments.
const QString kContracts = QStringLiteral(
    "INSERT INTO [合同类型] VALUES ('FK', '服务合同', '付款合同'), ('SK', '租赁合同', '收款合同');"
    "INSERT INTO [供方信息] VALUES ('S1', '绿洁保洁', NULL), ('S2', '已停用', '2020-01-01 00:00:00');"
    "INSERT INTO [供方对应部门] VALUES ('S1', '02'), ('S2', '02');"
    "INSERT INTO [合同信息] ([合同编号], [合同名称], [合同类型], [合同生效日期], [合同期限], [字], [合同状态], "
    "[是否是合格供方], [合格供方代码], [合同金额]) VALUES "
    "('HT-1', '保洁合同', 'FK', '2010-01-31 00:00:00', 3, '月', '履行中', 1, 'S1', 0.5), "
    "('HT-2', '租赁合同', 'SK', NULL, NULL, NULL, NULL, 0, NULL, NULL), "
    "('HT-3', '类型已删', 'ZZ', NULL, NULL, NULL, NULL, 1, 'S9', 1234.5);"
    "INSERT INTO [合同付款计划表] ([ID], [合同编号], [付款日期], [付款金额], [余额]) VALUES "
    "(1, 'HT-1', '2010-03-31 00:00:00', 1000, 300), (2, 'HT-1', '2099-06-30 00:00:00', 200, NULL);"
    "INSERT INTO [合同付款记录] ([合同付款计划ID], [科目代号], [作废]) VALUES (1, '6602', 0), (1, '6603', 0), (2, '9999', 1);"
    "INSERT INTO [合同收款计划表] ([ID], [合同编号], [收款日期], [收款金额], [余额]) VALUES (1, 'HT-2', '2099-01-01 00:00:00', 50, 20);"
    "INSERT INTO [合同履行计划表] ([合同编号], [阶段], [要求]) VALUES ('HT-1', '进场', '第一行' || char(13, 10) || '第二行');");

QStringList rowTexts(const FlexGrid *grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid->cols(); ++c)
        texts << grid->textMatrix(row, c);
    return texts;
}

} // namespace

class tst_ContractWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paymentContract();
    void receiptContractAndOtherCategory_data();
    void receiptContractAndOtherCategory();
    void notFound();
    void everyFieldIsClearedBeforeALoad();
    void unitChoiceComputesTheEndDate();
    void dateEmptiedByKeys_data();
    void dateEmptiedByKeys();
    void purchaseDetails();
    void purchaseDetailsWithoutClaim();
    void keysChooseThePurchaseLine();

private:
    frm合同信息浏览 *card(const QString &number);

    // Members are destroyed in reverse order, so the card goes before the responder and the
    // database, as in cleanup().
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm合同信息浏览> m_card;
};

namespace {

// Two lines of purchase CG-1 paid by claim 9, with the purchase's payment plan.
const QString kPurchaseOfClaim9 = QStringLiteral(
    "INSERT INTO [报销单表] ([报销单ID], [报销单编号]) VALUES (9, 'BX9');"
    "INSERT INTO [KC采购单] ([ID], [采购单编号]) VALUES (1, 'CG-1');"
    "INSERT INTO [KC采购单清单] VALUES (1, 1, 'A1', '打印纸', '箱', 20, 160, 3200), (2, 1, 'A2', '硒鼓', '个', 1, 95, 95);"
    "INSERT INTO [KC采购付款计划] VALUES (1, 1, '2026-01-31 00:00:00', 2000, 1500), (2, 1, '2026-03-31 00:00:00', 1200, 0);"
    "INSERT INTO [KC采购付款记录] ([计划ID], [报销单ID], [付款日期], [金额], [发票编号], [供应商], [处理结果]) VALUES "
    "(1, 9, '2026-02-01 00:00:00', 1000, 'FP1', '晨光', NULL), (1, 9, '2026-02-05 00:00:00', 500, 'FP2', '晨光', '已支付'), "
    "(1, 77, '2026-02-06 00:00:00', 1, NULL, NULL, '已退回');");

} // namespace

void tst_ContractWindows::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(kContracts);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
}

void tst_ContractWindows::cleanup()
{
    // QtTest runs all tests on one object, so the window must be dropped here or the next test
    // would reuse it; it goes first, while its database is still there.
    m_card.reset();
    m_responder.reset();
    m_db.reset();
}

// A second call within a test reuses the window, which lets a test see what one load leaves for
// the next. The pointer returned stays owned by m_card.
frm合同信息浏览 *tst_ContractWindows::card(const QString &number)
{
    if (!m_card)
        m_card = std::make_unique<frm合同信息浏览>();
    m_card->setDepartment(QStringLiteral("02"));
    control<QLineEdit>(m_card.get(), "Text1")->setText(number);
    m_card->activate();
    return m_card.get();
}

void tst_ContractWindows::paymentContract()
{
    card(QStringLiteral("HT-1"));
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(control<QLineEdit>(m_card.get(), "nameEdit")->text(), QStringLiteral("保洁合同"));
    QCOMPARE(control<QComboBox>(m_card.get(), "typeBox")->currentText(), QStringLiteral("FK 服务合同"));
    // An amount below one is shown without its leading zero; a missing amount shows as 0.00, as
    // the HT-2 row below expects.
    QCOMPARE(control<QLineEdit>(m_card.get(), "Text10")->text(), QStringLiteral(".50"));
    QCOMPARE(control<QComboBox>(m_card.get(), "supplierBox")->count(), 2); // "无" and the current supplier
    QCOMPARE(control<QComboBox>(m_card.get(), "supplierBox")->currentText(), QStringLiteral("S1 绿洁保洁"));
    QCOMPARE(control<QComboBox>(m_card.get(), "stateBox")->currentText(), QStringLiteral("履行中"));
    const FlexGrid *plan = control<FlexGrid>(m_card.get(), "MSFlexGrid1");
    QCOMPARE(plan->rows(), 4); // instalment 1 once per valid record, instalment 2 without its void one
    // Paid is planned less balance: 1000 - 300 = 700.
    QCOMPARE(rowTexts(plan, 1).mid(2), QStringList({"1000.00", "700.00", "300.00", "6602", "1"}));
    // The NULL balance counts as 0, so the whole 200 shows as paid, and the subject 9999 of the
    // void record does not appear.
    QCOMPARE(rowTexts(plan, 3).mid(2), QStringList({"200.00", "200.00", "0.00", "", "2"}));
    // Instalment 1 fills two grid rows but counts once: 1000 + 200 = 1200 and 300 + 0 = 300.
    // Adding up the grid rows would give 2200 and 600.
    QCOMPARE(control<QLabel>(m_card.get(), "Label20")->text(), QStringLiteral("合同总金额：1200.00   应付余额：300.00"));
    // Instalment 1 was due in 2010 and still has a balance; the other is due in 2099.
    QVERIFY(plan->cellBackColor(1, 1).isValid()); // overdue
    QVERIFY(!plan->cellBackColor(3, 1).isValid());
    QCOMPARE(control<FlexGrid>(m_card.get(), "MSFlexGrid2")->rows(), 2);
    // The requirement text holds a line break, so its row has to be taller than the heading.
    QVERIFY(control<FlexGrid>(m_card.get(), "MSFlexGrid2")->rowHeight(1) > control<FlexGrid>(m_card.get(), "MSFlexGrid2")->rowHeight(0));
}

void tst_ContractWindows::receiptContractAndOtherCategory_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("amount");
    QTest::newRow("receipt contract") << "HT-2" << "计划收款日期" << "合同总金额：50.00   应收余额：20.00" << "0.00";
    QTest::newRow("type without a row: loaded, plan left as it was") << "HT-3" << "计划付款日期" << "合计" << "1234.50";
}

void tst_ContractWindows::receiptContractAndOtherCategory()
{
    QFETCH(QString, number);
    QFETCH(QString, heading);
    QFETCH(QString, totals);
    QFETCH(QString, amount);
    card(number);
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(control<FlexGrid>(m_card.get(), "MSFlexGrid1")->textMatrix(0, 1), heading);
    QCOMPARE(control<QLabel>(m_card.get(), "Label20")->text(), totals);
    QCOMPARE(control<QLineEdit>(m_card.get(), "Text10")->text(), amount);
    // HT-2 names no supplier, and HT-3 names S9, which is not in the supplier table; both fall
    // back to 无.
    QCOMPARE(control<QComboBox>(m_card.get(), "supplierBox")->currentText(), QStringLiteral("无"));
}

void tst_ContractWindows::notFound()
{
    card(QStringLiteral("HT-1"));
    card(QStringLiteral("HT-404"));
    QCOMPARE(m_responder->texts(), QStringList{"未找到HT-404编号的合同信息"});
    QCOMPARE(control<QLineEdit>(m_card.get(), "nameEdit")->text(), QStringLiteral("保洁合同")); // every field keeps what it showed
    m_card->activate(); // the same number is not asked for again
    QCOMPARE(m_responder->messages.size(), 1);
}

void tst_ContractWindows::everyFieldIsClearedBeforeALoad()
{
    card(QStringLiteral("HT-1"));
    // HT-1 has no values for these two fields, so they are filled by hand. HT-2 has none either: a
    // load that merely skipped NULL columns would leave the typed texts standing.
    control<QLineEdit>(m_card.get(), "renewalEdit")->setText(QStringLiteral("HT-0"));
    control<QLineEdit>(m_card.get(), "departmentEdit")->setText(QStringLiteral("物业一部"));
    card(QStringLiteral("HT-2"));
    QCOMPARE(control<QLineEdit>(m_card.get(), "nameEdit")->text(), QStringLiteral("租赁合同"));
    QCOMPARE(control<QLineEdit>(m_card.get(), "renewalEdit")->text(), QString());
    QCOMPARE(control<QLineEdit>(m_card.get(), "departmentEdit")->text(), QString());
    QCOMPARE(control<QLineEdit>(m_card.get(), "termEdit")->text(), QString());
    // 1 January 1000 is the date that stands for an unknown day; HT-1's 31 January 2010 must not
    // remain.
    QCOMPARE(control<QDateEdit>(m_card.get(), "effectivePicker")->date(), QDate(1000, 1, 1));
}

void tst_ContractWindows::unitChoiceComputesTheEndDate()
{
    card(QStringLiteral("HT-1"));
    // Loading leaves the end date unknown even though start and term are there; it is worked out
    // on request.
    QCOMPARE(control<QDateEdit>(m_card.get(), "endPicker")->date(), QDate(1000, 1, 1));
    m_card->computeEndDate();
    // Three months after 31 January would be 31 April, so the last day of April is taken.
    QCOMPARE(control<QDateEdit>(m_card.get(), "endPicker")->date(), QDate(2010, 4, 30));
}

void tst_ContractWindows::dateEmptiedByKeys_data()
{
    QTest::addColumn<QString>("gesture"); // "double-click", or the keys pressed in the date box
    QTest::addColumn<bool>("emptied");
    QTest::newRow("double-click") << "double-click" << true;
    QTest::newRow("ctrl+a delete") << "ctrl+a delete" << true;
    QTest::newRow("ctrl+a backspace") << "ctrl+a backspace" << true;
    // Without the whole text selected, Delete must leave the date known.
    QTest::newRow("delete alone") << "delete" << false;
}

// Delete or Backspace on the whole date leaves the day unknown, as a double-click on it does.
void tst_ContractWindows::dateEmptiedByKeys()
{
    QFETCH(QString, gesture);
    QFETCH(bool, emptied);
    card(QStringLiteral("HT-1"));
    m_card->show();
    // The window has to be on screen before mouse and key events are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(m_card.get()));
    auto *picker = control<QDateEdit>(m_card.get(), "effectivePicker");
    QCOMPARE(picker->date(), QDate(2010, 1, 31));
    // The double-click is sent to the line edit inside the date box, which is the widget that lies
    // under the mouse there.
    if (gesture == QStringLiteral("double-click"))
        QTest::mouseDClick(picker->findChild<QLineEdit *>(), Qt::LeftButton);
    const QHash<QString, std::pair<Qt::Key, Qt::KeyboardModifier>> keys{
        {QStringLiteral("ctrl+a"), {Qt::Key_A, Qt::ControlModifier}},
        {QStringLiteral("delete"), {Qt::Key_Delete, Qt::NoModifier}},
        {QStringLiteral("backspace"), {Qt::Key_Backspace, Qt::NoModifier}}};
    // "double-click" is not among the keys, so that gesture sends none.
    for (const QString &name : gesture.split(u' ')) {
        if (keys.contains(name))
            QTest::keyClick(picker, keys[name].first, keys[name].second);
    }
    QCOMPARE(picker->date() == QDate(1000, 1, 1), emptied);
}

void tst_ContractWindows::purchaseDetails()
{
    m_db->exec(kPurchaseOfClaim9);
    Frm物资采购报销详细信息 window;
    window.setClaimTag(QStringLiteral("9"));
    window.activate();
    const FlexGrid *list = control<FlexGrid>(&window, "MSFlexGrid1");
    // The heading plus two rows; the payment of claim 77 on the same instalment is not listed.
    QCOMPARE(list->rows(), 3); // the line is listed once per payment of the claim
    QCOMPARE(rowTexts(list, 1).mid(0, 12), QStringList({"1", "CG-1", "A1 打印纸", "箱", "160.00", "20", "3200.00", "2000.00",
                                                         "1000.00", "2026-02-01", "FP1", "晨光"}));
    // Choosing a second row must take the highlight off the first.
    window.chooseRow(1);
    window.chooseRow(2);
    QVERIFY(!list->cellBackColor(1, 3).isValid());
    QCOMPARE(list->cellBackColor(2, 3), QColor(190, 222, 228));
    QVERIFY(control<QPushButton>(&window, "Command2")->isEnabled());
    window.showPlan();
    const FlexGrid *plan = control<FlexGrid>(&window, "MSFlexGrid2");
    // The heading, three payments of instalment 1 and one row for instalment 2, which has none.
    // Unlike the list, the plan includes the payment of claim 77.
    QCOMPARE(plan->rows(), 5);
    // The last column is what the instalment still lacks: 2000 - 1500 = 500.
    QCOMPARE(rowTexts(plan, 3).mid(1), QStringList({"2026-01-31", "2000.00", "2026-02-06", "1.00", " 已退回", "500.00"}));
    QCOMPARE(rowTexts(plan, 4).mid(1), QStringList({"2026-03-31", "1200.00", "", "", "", "1200.00"}));
    // 500 + 1200, with instalment 1 counted once although it fills three rows.
    QCOMPARE(control<QLabel>(&window, "Label2(1)")->text(), QStringLiteral("余额合计：1700.00"));
    QVERIFY(!control<QWidget>(&window, "Picture1")->isHidden());
}

void tst_ContractWindows::purchaseDetailsWithoutClaim()
{
    Frm物资采购报销详细信息 window;
    window.activate();
    // Without a claim there is just the heading row and no plan to ask for.
    QCOMPARE(control<FlexGrid>(&window, "MSFlexGrid1")->rows(), 1);
    QVERIFY(!control<QPushButton>(&window, "Command2")->isEnabled());
}

// The line the keys move to is the one highlighted as chosen: the one 付款计划 shows the plan of.
void tst_ContractWindows::keysChooseThePurchaseLine()
{
    m_db->exec(kPurchaseOfClaim9);
    Frm物资采购报销详细信息 window;
    window.setClaimTag(QStringLiteral("9"));
    window.activate();
    FlexGrid *list = control<FlexGrid>(&window, "MSFlexGrid1");
    list->setRow(1);
    // setRow() and the signal together act as a click on row 1; the Down key then has to move both
    // the current row and the highlight to row 2.
    emit list->clicked();
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(!list->cellBackColor(1, 3).isValid());
    QCOMPARE(list->cellBackColor(2, 3), QColor(190, 222, 228));
}

// Widgets need a QApplication, which this macro creates because the Qt Widgets module is in use.
QTEST_MAIN(tst_ContractWindows)
#include "tst_contractwindows.moc"
