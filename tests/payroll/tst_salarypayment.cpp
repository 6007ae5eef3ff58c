/*
 * Tests salary payment at three levels: mergeSalaryLines on plain lines, SalaryDocument against a
 * test database, and frm工资Finora driven through its controls. The document is used in a fixed
 * order: load lists the approved unpaid sheets and the batches, build merges the chosen sheets
 * into a card list and a cash list, and pay stores both as one batch and marks the sheets. init
 * creates the database, the responder that collects messages and the login record anew for each
 * test, and cleanup takes them down, so tests may change rows and login freely.
 */
#include "payroll/core/SalaryDocument.h"
#include "payroll/core/SalaryLists.h"
#include "payroll/frm工资Finora.h"
#include "db/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "reporting/frmToExcel.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "support/Xlsx.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

using SalarySheets::Line;

// Sheets S1 (月度工资) and S2 (加班补贴) are approved and unpaid, S3 is not approved and S4 is
// paid. Staff 1001 张三 and 1002 李四; employee 1003 has no staff row.
class tst_SalaryPayment : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void merge_data();
    void merge();
    void nodeTexts();
    void batchNumbers_data();
    void batchNumbers();
    void payStoresOneBatch();
    void sheetPaidMeanwhileWritesNothing();
    void paidListsAreNotPaidTwice();
    void storedBatchOpens();
    void windowWithoutPermission();
    void windowBuildsAndPaysOneSheet();
    void gridsFollowTheLists();
    void windowReportsThePayment();
    void windowRefusedListsSheetsAndBatchesAgain();
    void longSheetNamesWidenTheTreeColumn();
    void layoutHoldsBetweenClicks_data();
    void layoutHoldsBetweenClicks();
    void tickChangeEmptiesTheLists();
    void exportTitleIsTheBatchNumber();
    void exportKeepsCodesAsText();
    void printTitleFollowsTheListShown();

private:
    frm工资Finora *openWindow();
    void tick(frm工资Finora *window, const QString &sheet);
    // Another desk pays the sheet as batch 202403-00000099, created on `day`.
    void payElsewhere(const QString &sheet, const QDate &day);

    // Declared so that the default destruction order also fits: the window goes first, then the
    // responder, then the database.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm工资Finora> m_window;
};

namespace {

// The employee text fills both the number and the name. The parsed amounts are dereferenced
// unchecked, so pass only text that Money::parse accepts.
Line line(const char *employee, const char *net, const char *onCard, const char *card, bool whole = false)
{
    return Line{QString::fromUtf8(employee), QString::fromUtf8(employee), *Money::parse(QString::fromUtf8(net)),
                *Money::parse(QString::fromUtf8(onCard)), QString::fromUtf8(card), whole};
}

// "employee card amount" per card row, "employee amount" per cash row.
QStringList cardRows(const QList<SalaryListRow> &card)
{
    // Amounts are always written with two decimals, so 1600 is compared as "1600.00". Names are
    // left out of the comparison.
    QStringList rows;
    for (const SalaryListRow &row : card)
        rows << QStringLiteral("%1 %2 %3").arg(row.employee, row.cardNumber, row.amount.toString(2));
    return rows;
}

QStringList cashRows(const QList<SalaryListRow> &cash)
{
    QStringList rows;
    for (const SalaryListRow &row : cash)
        rows << QStringLiteral("%1 %2").arg(row.employee, row.amount.toString(2));
    return rows;
}

// The tests rely on these numbers: 1 builds the lists from the ticked sheets, 3 shows the cash
// list, 4 prints, 5 exports and 6 pays.
QPushButton *button(const QWidget *window, int number)
{
    return control<QPushButton>(window, QStringLiteral("Command%1").arg(number));
}

// Grid 1 holds the card list and grid 2 the cash list. Row 0 is the heading and the last list row
// is the total. The stored id is in the last column, 5 for card and 4 for cash.
FlexGrid *grid(const QWidget *window, int number)
{
    return control<FlexGrid>(window, QStringLiteral("MSFlexGrid%1").arg(number));
}

// Tree 1 lists the sheets still to be paid, tree 2 the batches. A node keeps its sheet or batch
// number in Qt::UserRole of column 0, apart from the text shown.
QTreeWidget *tree(const QWidget *window, int number)
{
    return control<QTreeWidget>(window, QStringLiteral("TreeView%1").arg(number));
}

QStringList rowTexts(const FlexGrid *grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid->cols(); ++c)
        texts << grid->textMatrix(row, c);
    return texts;
}

} // namespace

void tst_SalaryPayment::init()
{
    m_db = std::make_unique<TestDatabase>();
    // P002 does have a permission row, but of another type, so a refusal for that post shows that
    // the type is checked too. The detail lines cover a card shared by two sheets (1001), cash
    // only (1002) and the all-on-card flag with a card amount of 0 (1003).
    m_db->exec(QStringLiteral(
        "INSERT INTO [专项审核权限表] ([类型], [部门代号], [岗位代号]) VALUES ('工资支付', '0101', 'P001'), "
        "('其它', '0101', 'P002');"
        "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张三'), ('1002', '李四');"
        "INSERT INTO [工资单类型] ([类型编号], [类型名称]) VALUES ('01', '月度工资'), ('02', '加班补贴');"
        "INSERT INTO [工资单] ([工资单编号], [工资单类别编号], [年月], [发放日期], [审批日期], [审批通过], [Finora]) VALUES "
        "('S1', '01', '202403', '10', '2024-03-05 00:00:00', 1, 0), ('S2', '02', '202403', '15', '2024-03-06 00:00:00', 1, 0), "
        "('S3', '01', '202404', '10', NULL, 0, 0), ('S4', '01', '202402', '10', '2024-02-05 00:00:00', 1, 1);"
        "INSERT INTO [工资单明细] ([工资单编号], [员工编号], [实发金额], [入卡金额], [卡号], [全部入卡]) VALUES "
        "('S1', '1001', 1000, 800, 'A', 0), ('S2', '1001', 800, 800, 'A', 0), ('S1', '1002', 500, 0, NULL, 0), "
        "('S2', '1003', 300, 0, 'C', 1);"));
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    // The login record is global. Setting it here undoes the post code that
    // windowWithoutPermission changes.
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_SalaryPayment::cleanup()
{
    // The window goes first, while the connection its document works on is still open. The
    // database goes last, after the connection to it is closed.
    m_window.reset();
    m_responder.reset();
    CloseDBConnection();
    m_db.reset();
}

void tst_SalaryPayment::merge_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<QStringList>("cash");
    // Both the card and the cash side add up: 800 + 800 on the card, 200 + 200 in cash.
    QTest::newRow("two sheets, one card")
        << QList<Line>{line("1", "1000", "800", "A"), line("1", "1000", "800", "A")} << QStringList{"1 A 1600.00"}
        << QStringList{"1 400.00"};
    // The flag sends the whole net pay of its own line to the card: 800 + 1000 = 1800. Only the
    // first line leaves cash, 1000 - 800 = 200.
    QTest::newRow("second line all on the card")
        << QList<Line>{line("1", "1000", "800", "A"), line("1", "1000", "800", "A", true)}
        << QStringList{"1 A 1800.00"} << QStringList{"1 200.00"};
    // The flag wins over the card amount, so 900 goes to the card although 0 is entered.
    QTest::newRow("all on the card with nothing on it")
        << QList<Line>{line("1", "900", "0", "A", true)} << QStringList{"1 A 900.00"} << QStringList{};
    // A card number alone makes no card row; without an amount or the flag everything is cash.
    QTest::newRow("nothing on the card") << QList<Line>{line("1", "900", "0", "A")} << QStringList{}
                                         << QStringList{"1 900.00"};
    // 900 - 900 leaves nothing, and a cash remainder of zero gets no row.
    QTest::newRow("card takes the net pay") << QList<Line>{line("1", "900", "900", "A")} << QStringList{"1 A 900.00"}
                                            << QStringList{};
    // The cash side is the plain difference, 900 - 1000 = -100. It is kept as a negative row, so
    // card and cash together still equal the net pay.
    QTest::newRow("card above the net pay") << QList<Line>{line("1", "900", "1000", "A")}
                                            << QStringList{"1 A 1000.00"} << QStringList{"1 -100.00"};
    // Only neighbouring lines with the same card are merged. The second A starts a new row, so the
    // order in which lines arrive decides how many card rows there are.
    QTest::newRow("cards A, B, A")
        << QList<Line>{line("1", "100", "100", "A"), line("1", "200", "200", "B"), line("1", "300", "300", "A")}
        << QStringList{"1 A 100.00", "1 B 200.00", "1 A 300.00"} << QStringList{};
    // A card row belongs to one employee: the same card number under another employee starts a row
    // of its own.
    QTest::newRow("two employees on one card number")
        << QList<Line>{line("1", "100", "100", "A"), line("2", "200", "100", "A")}
        << QStringList{"1 A 100.00", "2 A 100.00"} << QStringList{"2 100.00"};
    QTest::newRow("no lines") << QList<Line>{} << QStringList{} << QStringList{};
}

void tst_SalaryPayment::merge()
{
    QFETCH(QList<Line>, lines);
    const SalaryLists lists = mergeSalaryLines(lines);
    // QTEST compares with the column of that name in the current data row.
    QTEST(cardRows(lists.card), "card");
    QTEST(cashRows(lists.cash), "cash");
}

void tst_SalaryPayment::nodeTexts()
{
    QCOMPARE(SalarySheets::sheetNodeText({"S1", "月度工资", "202403", "10"}), "月度工资 S1(年月：202403 发放日期：10日)");
    QCOMPARE(SalarySheets::batchNodeText({"202403-00000001", QDate(2024, 3, 9), QDate(2024, 3, 9)}),
             "202403-00000001  (生成日期：2024-03-09 支付日期：2024-03-09");
    // A null payment date stands for an unpaid batch and is shown as 未支付.
    QCOMPARE(SalarySheets::batchNodeText({"202403-00000002", QDate(2024, 3, 9), QDate()}),
             "202403-00000002  (生成日期：2024-03-09 支付日期：未支付");
}

void tst_SalaryPayment::batchNumbers_data()
{
    QTest::addColumn<QString>("stored"); // batches already there: number and serial
    QTest::addColumn<QString>("number");
    QTest::newRow("first ever") << QString() << "202403-00000001";
    // The serial does not restart with the month: after 7 in February comes 8, and only the prefix
    // follows the payment date.
    QTest::newRow("serial goes on into the next month") << "('202402-00000007', 7)" << "202403-00000008";
    // The highest serial is 1, so 2 would be next. But 202403-00000002 exists, on a row without a
    // serial, so the search moves on to 3.
    QTest::newRow("taken number is passed over") << "('202402-00000001', 1), ('202403-00000002', NULL)"
                                                 << "202403-00000003";
}

void tst_SalaryPayment::batchNumbers()
{
    QFETCH(QString, stored);
    // An empty text means that no batch is stored before the payment.
    if (!stored.isEmpty())
        m_db->exec(QStringLiteral("INSERT INTO [工资支付表] ([编号], [流水号]) VALUES %1;").arg(stored));
    SalaryDocument document(DBConnection());
    QVERIFY(document.load("0101", "P001", QDate(2024, 3, 9)).isDone());
    QVERIFY(document.build({"S1"}).isDone());
    QVERIFY(document.pay("张敏", QDate(2024, 3, 9)).isDone());
    QTEST(document.batchNumber(), "number");
    // The stored serial has to agree with the last eight digits of the number, 00000008 with 8,
    // since the next number is worked out from it.
    QCOMPARE(DBConnection().scalar("SELECT [流水号] FROM [工资支付表] WHERE [编号] = ?", {document.batchNumber()}).toInt(),
             document.batchNumber().right(8).toInt());
}

void tst_SalaryPayment::payStoresOneBatch()
{
    SalaryDocument document(DBConnection());
    QVERIFY(document.load("0101", "P001", QDate(2024, 3, 9)).isDone());
    // S1 and S2 only: S3 is not approved and S4 is already paid.
    QCOMPARE(document.sheets().size(), 2);
    QVERIFY(document.build({"S1", "S2"}).isDone());
    // 1003 has no staff row: kept, named by number.
    QCOMPARE(cardRows(document.card()), (QStringList{"1001 A 1600.00", "1003 C 300.00"}));
    // The remainders after the card: 1001 has (1000 - 800) + (800 - 800) = 200, and 1002 has all
    // 500 in cash.
    QCOMPARE(cashRows(document.cash()), (QStringList{"1001 200.00", "1002 500.00"}));
    QCOMPARE(document.card().last().name, "1003");
    QVERIFY(document.pay("张敏", QDate(2024, 3, 9)).isDone());

    Connection &db = DBConnection();
    // The total covers both lists: card 1600 + 300 plus cash 200 + 500 = 2600, the net pay of all
    // four lines.
    QCOMPARE(db.scalar("SELECT CONCAT([总金额], '|', [支付人], '|', [流水号]) FROM [工资支付表]").toString(), "2600|张敏|1");
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM [工资支付入卡表] WHERE [支付表编号] = '202403-00000001'").toInt(), 2);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM [工资支付现金表] WHERE [支付表编号] = '202403-00000001'").toInt(), 2);
    Recordset marked = db.query("SELECT [Finora], [Finora日期], [支付表编号] FROM [工资单] WHERE [工资单编号] IN ('S1', 'S2')");
    while (marked.next())
        QCOMPARE(QStringList({marked.text(0), marked.text(1), marked.text(2)}),
                 (QStringList{"1", "2024-03-09", "202403-00000001"}));
    // pay also updates the document itself: the lines take the ids of their stored rows, and
    // sheets and batches are listed afresh.
    QVERIFY(document.card().first().id > 0);
    QVERIFY(document.sheets().isEmpty());
    QCOMPARE(document.batches().size(), 1);
}

void tst_SalaryPayment::sheetPaidMeanwhileWritesNothing()
{
    SalaryDocument document(DBConnection());
    QVERIFY(document.load("0101", "P001", QDate(2024, 3, 9)).isDone());
    QVERIFY(document.build({"S1", "S2"}).isDone());
    // The other payment falls between build and pay, so the lists in the document are out of date
    // when pay runs.
    payElsewhere("S2", QDate(2024, 3, 8));
    const Outcome outcome = document.pay("张敏", QDate(2024, 3, 9));
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QVERIFY(outcome.message().text.contains("S2"));
    Connection &db = DBConnection();
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM [工资支付表]").toInt(), 1); // the other desk's
    // payElsewhere adds no card or cash rows, so any row here would come from the refused payment.
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM [工资支付入卡表]").toInt(), 0);
    QCOMPARE(db.scalar("SELECT COUNT(*) FROM [工资支付现金表]").toInt(), 0);
    // One sheet that is already paid stops the whole batch: S1 must stay unpaid although nobody
    // else touched it.
    QCOMPARE(db.scalar("SELECT [Finora] FROM [工资单] WHERE [工资单编号] = 'S1'").toInt(), 0);
    QVERIFY(document.batchNumber().isEmpty());
    // After the refusal the lists are gone and have to be built again. The sheets and batches are
    // already reloaded, with S1 left to pay and the other desk's batch listed.
    QVERIFY(!document.hasLists());
    QCOMPARE(document.sheets().size(), 1);
    QCOMPARE(document.batches().size(), 1);
    QCOMPARE(document.batches().first().number, "202403-00000099");
}

void tst_SalaryPayment::paidListsAreNotPaidTwice()
{
    SalaryDocument document(DBConnection());
    QVERIFY(document.load("0101", "P001", QDate(2024, 3, 9)).isDone());
    QVERIFY(document.build({"S1"}).isDone());
    QVERIFY(document.pay("张敏", QDate(2024, 3, 9)).isDone());
    // Paying the same lists again reports success but stores nothing, so a repeated call does no
    // harm to the batch count.
    QVERIFY(document.pay("张敏", QDate(2024, 3, 9)).isDone());
    QCOMPARE(DBConnection().scalar("SELECT COUNT(*) FROM [工资支付表]").toInt(), 1);
}

void tst_SalaryPayment::storedBatchOpens()
{
    // The batch has no payment date and no cash rows, so opening it must cope with an empty cash
    // list.
    m_db->exec("INSERT INTO [工资支付表] ([编号], [生成日期], [支付日期], [总金额], [流水号]) VALUES "
               "('202403-00000005', '2024-03-01 00:00:00', NULL, 150.5, 5);"
               "INSERT INTO [工资支付入卡表] ([支付表编号], [员工编号], [姓名], [卡号], [入卡金额]) VALUES "
               "('202403-00000005', '1001', '张三', 'A', 100.25), ('202403-00000005', '1002', '李四', 'B', 50.25);");
    SalaryDocument document(DBConnection());
    QVERIFY(document.load("0101", "P001", QDate(2024, 6, 1)).isDone());
    QCOMPARE(SalarySheets::batchNodeText(document.batches().value(0)), "202403-00000005  (生成日期：2024-03-01 支付日期：未支付");
    QVERIFY(document.openBatch("202403-00000005").isDone());
    // 100.25 + 50.25 = 150.50, the same as the total stored with the batch.
    QCOMPARE(SalaryLists::total(document.card()).toString(2), "150.50");
    QVERIFY(document.cash().isEmpty());
    // An opened batch cannot be paid from here, even though its payment date is empty.
    QVERIFY(!document.canPay());
    QCOMPARE(document.batchNumber(), "202403-00000005");
    SalaryDocument lastYear(DBConnection());
    // The date given to load limits the batches: one created on 2024-03-01 is listed for
    // 2024-06-01 but not for 2025-01-01.
    QVERIFY(lastYear.load("0101", "P001", QDate(2025, 1, 1)).isDone());
    QVERIFY(lastYear.batches().isEmpty());
}

void tst_SalaryPayment::payElsewhere(const QString &sheet, const QDate &day)
{
    // Writes just the batch row and the mark on the sheet, without card or cash rows. Choose `day`
    // close to the date the document is loaded for, or the batch may not be listed.
    m_db->exec(QStringLiteral("INSERT INTO [工资支付表] ([编号], [生成日期], [支付日期], [总金额], [流水号]) "
                              "VALUES ('202403-00000099', '%1 00:00:00', '%1 00:00:00', 800, 99);"
                              "UPDATE [工资单] SET [Finora] = 1, [支付表编号] = '202403-00000099' WHERE [工资单编号] = '%2';")
                   .arg(day.toString(Qt::ISODate), sheet));
}

frm工资Finora *tst_SalaryPayment::openWindow()
{
    m_window = std::make_unique<frm工资Finora>();
    // m_window owns the window. If closing deleted it as well, the unique_ptr would delete it a
    // second time.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->show();
    return m_window.get();
}

void tst_SalaryPayment::tick(frm工资Finora *window, const QString &sheet)
{
    // Finds the node by its stored sheet number, not its text. An unknown number ticks nothing and
    // raises no failure, so check the result where it matters.
    for (int i = 0; i < tree(window, 1)->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree(window, 1)->topLevelItem(i);
        if (node->data(0, Qt::UserRole).toString() == sheet)
            node->setCheckState(0, Qt::Checked);
    }
}

void tst_SalaryPayment::windowWithoutPermission()
{
    // Has to come before openWindow, because the permission is checked while the window opens.
    LoginRecord.LoginPostCode = "P002";
    frm工资Finora *window = openWindow();
    QCOMPARE(m_responder->texts(), QStringList{"你没有处理工资支付的权限"});
    QCOMPARE(tree(window, 1)->topLevelItemCount(), 0);
    QCOMPARE(tree(window, 2)->topLevelItemCount(), 0);
    // Without permission only button 7 remains usable.
    for (int b = 1; b <= 6; ++b)
        QVERIFY(!button(window, b)->isEnabled());
    QVERIFY(button(window, 7)->isEnabled());
}

void tst_SalaryPayment::windowBuildsAndPaysOneSheet()
{
    // Leaves S1 as the only sheet to pay.
    m_db->exec("UPDATE [工资单] SET [Finora] = 1 WHERE [工资单编号] = 'S2';");
    frm工资Finora *window = openWindow();
    QCOMPARE(tree(window, 1)->topLevelItemCount(), 1);
    QVERIFY(button(window, 1)->isEnabled()); // one listed sheet is enough
    // With nothing ticked, the click brings a message and builds no lists.
    button(window, 1)->click();
    QCOMPARE(m_responder->texts(), QStringList{"请选择工资单"});
    tick(window, "S1");
    button(window, 1)->click();
    // The id column stays empty until the payment has stored the row.
    QCOMPARE(rowTexts(grid(window, 1), 1), (QStringList{"1", "1001", "张三", "A", "800.00", ""}));
    QCOMPARE(rowTexts(grid(window, 1), 2), (QStringList{"", "", "", "合计", "800.00", ""}));
    button(window, 3)->click();
    QCOMPARE(control<QLabel>(window, "Label1", 1)->text(), "现金清单");
    QCOMPARE(rowTexts(grid(window, 2), 2), (QStringList{"2", "1002", "李四", "500.00", ""}));
    // 200 for 1001 and 500 for 1002 make 700.
    QCOMPARE(rowTexts(grid(window, 2), 3), (QStringList{"", "", "合计", "700.00", ""}));
    QVERIFY(button(window, 6)->isEnabled());
    button(window, 6)->click();
    QCOMPARE(tree(window, 1)->topLevelItemCount(), 0);
    QCOMPARE(tree(window, 2)->topLevelItemCount(), 1);
    // Payment has filled in the id that was empty in row 1 before.
    QVERIFY(!grid(window, 1)->textMatrix(1, 5).isEmpty());
    QCOMPARE(DBConnection().scalar("SELECT [Finora] FROM [工资单] WHERE [工资单编号] = 'S1'").toInt(), 1);
}

// The grids show the document's card and cash lists as they change: the ids a payment gives
// the lines, without the window handing the lines over again.
void tst_SalaryPayment::gridsFollowTheLists()
{
    frm工资Finora *window = openWindow();
    tick(window, "S1");
    button(window, 1)->click();
    QCOMPARE(grid(window, 1)->textMatrix(1, 5), QString());
    // Pays through the document and not through button 6, so the grids can learn of the ids only
    // from the document itself.
    QVERIFY(window->document().pay(QStringLiteral("出纳"), QDate::currentDate()).isDone());
    QCOMPARE(grid(window, 1)->textMatrix(1, 5), QString::number(window->document().card().first().id));
    QCOMPARE(grid(window, 2)->textMatrix(1, 4), QString::number(window->document().cash().first().id));
    // The total row keeps its place and has no id.
    QCOMPARE(rowTexts(grid(window, 2), 3), (QStringList{"", "", "合计", "700.00", ""}));
}

void tst_SalaryPayment::windowReportsThePayment()
{
    frm工资Finora *window = openWindow();
    tick(window, "S1");
    button(window, 1)->click();
    QVERIFY(control<QStatusBar>(window, "StatusBar1")->currentMessage().isEmpty());
    button(window, 6)->click();
    const QString batch = window->document().batchNumber();
    QVERIFY(!batch.isEmpty());
    QCOMPARE(control<QStatusBar>(window, "StatusBar1")->currentMessage(),
             QStringLiteral("工资支付清单 %1 已保存").arg(batch));
    // Success is reported on the status bar alone; the responder has received no message to
    // answer.
    QVERIFY(m_responder->messages.isEmpty());
    // Paying is switched off for lists already paid, while the other list buttons stay on so that
    // the batch can still be printed or exported.
    QVERIFY(!button(window, 6)->isEnabled());
    for (QPushButton *b : {button(window, 2), button(window, 3), button(window, 4), button(window, 5)})
        QVERIFY(b->isEnabled());
    QCOMPARE(grid(window, 1)->textMatrix(1, 1), "1001"); // the paid lists stay shown

    // A new tick starts the next payment: the old report disappears, and new lists can be built
    // and paid in the same window.
    tick(window, "S2");
    QVERIFY(control<QStatusBar>(window, "StatusBar1")->currentMessage().isEmpty());
    button(window, 1)->click();
    QVERIFY(button(window, 6)->isEnabled());
}

// Another desk paid a ticked sheet: the window lists what is left to pay and that desk's batch.
void tst_SalaryPayment::windowRefusedListsSheetsAndBatchesAgain()
{
    frm工资Finora *window = openWindow();
    tick(window, "S1");
    tick(window, "S2");
    button(window, 1)->click();
    // Uses today's date so that the batch falls among those the window lists.
    payElsewhere("S2", QDate::currentDate());
    button(window, 6)->click();
    QCOMPARE(m_responder->texts().size(), 1);
    QVERIFY(m_responder->texts().first().contains("S2"));
    QCOMPARE(tree(window, 1)->topLevelItemCount(), 1);
    QCOMPARE(tree(window, 1)->topLevelItem(0)->data(0, Qt::UserRole).toString(), "S1");
    QCOMPARE(tree(window, 2)->topLevelItemCount(), 1);
    QCOMPARE(tree(window, 2)->topLevelItem(0)->data(0, Qt::UserRole).toString(), "202403-00000099");
    // One row means the heading alone: the refused lists are emptied, and button 6 stays off until
    // they are built again.
    QCOMPARE(grid(window, 1)->rows(), 1);
    QVERIFY(!button(window, 6)->isEnabled());
}

void tst_SalaryPayment::longSheetNamesWidenTheTreeColumn()
{
    m_db->exec("UPDATE [工资单类型] SET [类型名称] = '月度工资及夜班、高温、交通、通讯、加班等各项补贴合并发放' "
               "WHERE [类型编号] = '01';");
    frm工资Finora *window = openWindow();
    QTreeWidget *sheetTree = tree(window, 1);
    // The tree must be wider than its longest text, as measured in its own font.
    for (int i = 0; i < sheetTree->topLevelItemCount(); ++i)
        QVERIFY(sheetTree->width() > sheetTree->fontMetrics().horizontalAdvance(sheetTree->topLevelItem(i)->text(0)));
    // The grid has to move right along with the wider tree, and the second tree takes the same
    // width.
    QVERIFY(grid(window, 1)->geometry().left() > sheetTree->geometry().right());
    QCOMPARE(tree(window, 2)->width(), sheetTree->width());
}

void tst_SalaryPayment::layoutHoldsBetweenClicks_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("typeName");
    QTest::newRow("narrow") << 874 << "月度工资";
    QTest::newRow("long sheet names") << 874 << "月度工资及夜班、高温、交通、通讯、加班等各项补贴合并发放";
    QTest::newRow("wide") << 1400 << "月度工资";
}

// Building and paying move no control, no button covers another, and a long row of either tree
// is read in full or scrolls sideways.
void tst_SalaryPayment::layoutHoldsBetweenClicks()
{
    QFETCH(int, width);
    QFETCH(QString, typeName);
    m_db->exec(QStringLiteral("UPDATE [工资单类型] SET [类型名称] = '%1' WHERE [类型编号] = '01';").arg(typeName));
    frm工资Finora *window = openWindow();
    window->resize(width, 700);
    // Lets the resize reach the layout before positions are recorded; otherwise the first snapshot
    // could hold the old places.
    QCoreApplication::processEvents();
    // Records positions by object name. The search takes direct children only and so misses the
    // buttons inside Frame1, which are added one by one.
    const auto geometries = [window] {
        QMap<QString, QRect> places;
        for (const QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            places.insert(w->objectName(), w->geometry());
        for (int b = 2; b <= 7; ++b)
            places.insert(button(window, b)->objectName(), button(window, b)->geometry());
        return places;
    };
    const QMap<QString, QRect> opened = geometries();
    tick(window, "S1");
    button(window, 1)->click();
    QCOMPARE(geometries(), opened);
    // After this payment tree 1 still lists S2 and tree 2 has the new batch, so both trees have a
    // row to measure below.
    button(window, 6)->click();
    QCOMPARE(window->size(), QSize(width, 700));
    QCOMPARE(geometries(), opened);

    for (int b = 2; b <= 6; ++b)
        QVERIFY2(!button(window, b)->geometry().intersects(button(window, b + 1)->geometry()), qPrintable(QString::number(b)));
    // rect() and not geometry(): button positions are relative to the frame, so the frame has to
    // be taken in its own coordinates.
    const QRect frame = control<QFrame>(window, "Frame1")->rect();
    QVERIFY(frame.contains(button(window, 7)->geometry()));
    for (int t = 1; t <= 2; ++t) {
        QTreeWidget *list = tree(window, t);
        // Forces the pending item layout, so that visualItemRect returns current positions.
        list->doItemsLayout();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // The right end of the text is the row's left edge, indentation included, plus the
            // text width. It may lie beyond the viewport as long as scrolling reaches it: a
            // viewport of 300 with a scroll range of 120 shows text up to 420.
            const int text = list->visualItemRect(list->topLevelItem(i)).left()
                             + list->fontMetrics().horizontalAdvance(list->topLevelItem(i)->text(0));
            const int reach = list->viewport()->width() + list->horizontalScrollBar()->maximum();
            QVERIFY2(text <= reach, qPrintable(list->topLevelItem(i)->text(0)));
        }
    }
}

void tst_SalaryPayment::tickChangeEmptiesTheLists()
{
    frm工资Finora *window = openWindow();
    tick(window, "S1");
    button(window, 1)->click();
    QVERIFY(button(window, 6)->isEnabled());
    // The lists were built from S1 alone. With S2 ticked they no longer match the selection, so
    // they are emptied and cannot be paid until button 1 is clicked again.
    tick(window, "S2");
    QCOMPARE(grid(window, 1)->rows(), 1);
    QVERIFY(!button(window, 6)->isEnabled());
    button(window, 1)->click();
    QVERIFY(button(window, 6)->isEnabled());
    // Clicking Check1 has the same effect as a tick: both lists go, and the buttons that need them
    // are disabled.
    control<QCheckBox>(window, "Check1")->click();
    QCOMPARE(grid(window, 2)->rows(), 1);
    QVERIFY(!button(window, 2)->isEnabled());
}

void tst_SalaryPayment::exportTitleIsTheBatchNumber()
{
    frm工资Finora *window = openWindow();
    tick(window, "S1");
    button(window, 1)->click();
    button(window, 5)->click();
    // Before payment there is no batch number, so the title stays empty; the second field names
    // the list being shown.
    QCOMPARE(control<QLineEdit>(frmToExcel::instance(), "Text1", 1)->text(), QString());
    QCOMPARE(control<QLineEdit>(frmToExcel::instance(), "Text1", 2)->text(), "入卡清单");
    button(window, 6)->click();
    button(window, 3)->click();
    button(window, 5)->click();
    QCOMPARE(control<QLineEdit>(frmToExcel::instance(), "Text1", 1)->text(), window->document().batchNumber());
    QCOMPARE(control<QLineEdit>(frmToExcel::instance(), "Text1", 2)->text(), "现金清单");
    // The export window is a single shared instance, so it is hidden here and not left open for
    // the tests that follow.
    frmToExcel::instance()->hide();
}

// Employee numbers, names and card numbers go into the workbook as the list shows them; amounts as numbers.
void tst_SalaryPayment::exportKeepsCodesAsText()
{
    if (!openpyxlAvailable())
        QSKIP("python3-openpyxl is needed to read the workbook back");
    // The number 0105, the name 20240 and the card 6217001 all look like numbers and would be
    // turned into them by a careless export; 0105 would lose its zero.
    m_db->exec(QStringLiteral("INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('0105', '20240');"
                              "INSERT INTO [工资单明细] ([工资单编号], [员工编号], [实发金额], [入卡金额], [卡号], [全部入卡]) "
                              "VALUES ('S1', '0105', 200, 200, '6217001', 0);"));
    frm工资Finora *window = openWindow();
    tick(window, "S1");
    button(window, 1)->click();
    button(window, 5)->click();
    const QString path = m_db->folder() + "/salary.xlsx";
    frmToExcel *excel = frmToExcel::instance();
    control<QLineEdit>(excel, "Text1", 0)->setText(path);
    control<QLineEdit>(excel, "Text1", 1)->setText("入卡清单"); // a title the export asks for
    control<QCheckBox>(excel, "Check1")->setChecked(false);
    control<QAction>(excel, "输出")->trigger();
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("清单已导出到 ") + path});

    const QJsonObject cells = readWorkbook(path)["data"].toObject()["入卡清单"].toObject()["cells"].toObject();
    // Gives the stored type with the value, "s" for text and "n" for a number, so that "s 0105"
    // and "n 105" cannot be confused.
    const auto cell = [&](const char *ref) {
        const QJsonObject c = cells[QLatin1String(ref)].toObject();
        return QStringLiteral("%1 %2").arg(c["t"].toString(), c["v"].toVariant().toString());
    };
    // The list rows start at row 5, with 0105 ahead of 1001. Column B holds the employee number, C
    // the name, D the card and E the amount.
    QCOMPARE((QStringList{cell("B5"), cell("C5"), cell("D5"), cell("E5")}),
             (QStringList{"s 0105", "s 20240", "s 6217001", "n 200"}));
    QCOMPARE((QStringList{cell("B6"), cell("C6"), cell("E6")}), (QStringList{"s 1001", "s 张三", "n 800"}));
}

void tst_SalaryPayment::printTitleFollowsTheListShown()
{
    const QString pdf = m_db->folder() + "/list.pdf";
    // The output path is a static setting of Printer, so it is cleared at the end of the test to
    // keep later prints from going to this file.
    Printer::setPdfOutput(pdf);
    frm工资Finora *window = openWindow();
    tick(window, "S1");
    button(window, 1)->click();
    button(window, 4)->click();
    // value(0) gives an empty string when the file has no page, so the check fails with a message
    // and does not crash.
    QString page = pdfPages(pdf).value(0);
    QVERIFY2(page.contains("入卡清单") && page.contains("合计") && page.contains("审核"), qPrintable(page));
    button(window, 3)->click();
    button(window, 4)->click();
    // The second print goes to the same path, so the file is read again; its first page must now
    // show the cash list.
    page = pdfPages(pdf).value(0);
    QVERIFY2(page.contains("现金清单") && page.contains("李四"), qPrintable(page));
    Printer::setPdfOutput({});
    QVERIFY(m_responder->messages.isEmpty());
}

QTEST_MAIN(tst_SalaryPayment)
#include "tst_salarypayment.moc"
