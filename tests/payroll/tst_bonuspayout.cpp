/*
 * Checks how approved bonus sheets are listed, merged into one payment line per employee, paid by
 * card or in cash, and looked up afterwards. One group of tests drives BonusDocument directly and
 * compares its lists and outcomes with the rows in the database; the other drives the window
 * through its buttons, grids, keys and dates. Both groups and the direct queries share the global
 * connection that init opens on a fresh TestDatabase. A payout needs build with the same sheets
 * first. Window tests queue their dialog answers and file names in the responder before the click
 * that asks for them, then read back the messages it collected.
 */
#include "payroll/core/BonusDocument.h"
#include "payroll/frm奖金Finora.h"
#include "db/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "support/Xlsx.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// Unpaid approved sheets 10, 9 and B1 (no title); N1 is not approved, N2 sent back, N3 paid.
// 10 pays 1001 张三 100 and 1002 李四 200; 9 pays 1001 张三 50 and 1003 王五 30. 1001 and 1002
// have remembered cards, 1003 none. Sheet 10 is drawn up by 0101 财务部, 9 by a department
// that no longer exists.
class tst_BonusPayout : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init before and cleanup after each test function, and again for each row of its
    // data, so a test can change the stored rows without the next one seeing it.
    void init();
    void cleanup();
    void unpaidSheets();
    void paymentList();
    // A slot named after a test with _data added supplies that test's rows. The link is by name
    // alone, so both have to be renamed together, and the QFETCH names have to match the added
    // columns.
    void payoutNumbers_data();
    void payoutNumbers();
    void missingCardRefusesACardPayout();
    void cardPayoutSavesChangedCards_data();
    void cardPayoutSavesChangedCards();
    void cashPayout();
    void sheetPaidMeanwhileWritesNothing();
    void cardPastItsColumnWritesNothing_data();
    void cardPastItsColumnWritesNothing();
    void budgetSources_data();
    void budgetSources();
    void history();
    void windowPaysByCard();
    void windowReportsThePayout();
    void windowTicksAndEditor();
    void cardCellOpensOnKeys_data();
    void cardCellOpensOnKeys();
    void missingCardIsTypedByKeysAlone();
    void paymentListFollowsItsLines();
    void windowExportsBothLists();
    void exportedNameIsChecked_data();
    void exportedNameIsChecked();
    void rollLeavesOutTheCardId();
    void keysChooseThePayout();
    void sheetNamesOpenOnKeys_data();
    void sheetNamesOpenOnKeys();
    void calendarTakesTheDayOnKeys_data();
    void calendarTakesTheDayOnKeys();
    void calendarOpensInsideTheWindow_data();
    void calendarOpensInsideTheWindow();
    void payDateRefusedOnLeaving_data();
    void payDateRefusedOnLeaving();

private:
    // The returned pointer is borrowed from m_window. It is valid until cleanup or the next
    // openWindow call.
    frm奖金Finora *openWindow();
    void tick(const QString &sheet);
    int count(const char *sql);

    // Declared in the order init creates them, so that even without cleanup the window is
    // destroyed first and the database last.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm奖金Finora> m_window;
};

namespace {

// Builds the INSERT for one sheet that is approved, not sent back and not yet paid. A null title
// is stored as NULL, not as an empty text. The changes text, if given, becomes an UPDATE of that
// same sheet run right after the INSERT, so N1, N2 and N3 differ from a payable sheet in one
// column each. The texts go into the SQL unescaped, so they must not contain an apostrophe.
QString sheetSql(const char *number, const char *title, const char *department, const char *changes = "")
{
    return QStringLiteral("INSERT INTO [奖金单] ([编号], [标题], [制单部门], [日期], [退回], [同意], [审批日期], [总金额], "
                          "[总人数], [奖金项目], [计税方式], [额度], [基数], [预算], [预算科目]) VALUES "
                          "('%1', %2, '%3', '2024-03-01 00:00:00', 0, 1, '2024-03-02 00:00:00', 300, 2, 'J1', '单独', "
                          "500, 100, 1, 'K1');%4")
        .arg(QString::fromUtf8(number), title ? QStringLiteral("'%1'").arg(QString::fromUtf8(title)) : "NULL",
             QString::fromUtf8(department),
             *changes ? QStringLiteral("UPDATE [奖金单] SET %1 WHERE [编号] = '%2';")
                            .arg(QString::fromUtf8(changes), QString::fromUtf8(number))
                      : QString());
}

// The number is part of the control's object name: 3 finds Command3. Indexed controls such as
// Text3 or Command7 are fetched with control and an index instead.
QPushButton *button(const QWidget *window, int number)
{
    return control<QPushButton>(window, QStringLiteral("Command%1").arg(number));
}

FlexGrid *grid(const QWidget *window, int number)
{
    return control<FlexGrid>(window, QStringLiteral("MSFlexGrid%1").arg(number));
}

// 已支付情况, then the payouts of every day from 2024 listed.
void listPayouts(frm奖金Finora *window)
{
    button(window, 2)->click();
    control<QLineEdit>(window, "Text3", 0)->setText("2024-01-01");
    control<QLineEdit>(window, "Text3", 1)->setText("2099-12-31");
    button(window, 8)->click();
}

// Puts each line into one text, so that a failed comparison shows the whole line. The last figure
// is 1 while the card is still the remembered one and 0 once it counts as changed or was missing.
// An empty bank and card leave their separators standing, as in "1003 王五 30.00   0" with three
// spaces.
QStringList lineTexts(const QList<BonusPayLine> &lines)
{
    QStringList texts;
    for (const BonusPayLine &l : lines) {
        // The first arg call takes texts alone and fills %1 to %5; the flag is a number and needs
        // a call of its own for %6.
        texts << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(l.employee, l.name, l.amount.toString(2), l.bank, l.cardNumber)
                     .arg(l.cardKept ? 1 : 0);
    }
    return texts;
}

} // namespace

// Gives the test a new database, the open connection, a responder for dialogs and a logged-in
// user. The connection comes before any document or window, since both work on it.
void tst_BonusPayout::init()
{
    m_db = std::make_unique<TestDatabase>();
    // The rows carry deliberate gaps that later tests rely on: 1002 has no category or identity
    // number, department 0999 has no row, and 1003 has neither a staff record nor a card. Employee
    // 1001 has two remembered cards, and paymentList expects the one inserted first. That makes
    // three card rows, the count several tests compare with.
    m_db->exec(
        "INSERT INTO [员工档案] ([工号], [姓名], [员工类别], [身份证号码]) VALUES ('1001', '张三', '正式', '11010119900101123X'), "
        "('1002', '李四', NULL, NULL);"
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('0101', '财务部');"
        "INSERT INTO [工资项目] ([项目编号], [项目名称]) VALUES ('J1', '绩效奖');"
        "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('K1', '应付职工薪酬');"
        + sheetSql("10", "十号", "0101") + sheetSql("9", "九号", "0999") + sheetSql("B1", nullptr, "0101")
        + sheetSql("N1", "未审批", "0101", "[审批日期] = NULL") + sheetSql("N2", "退回", "0101", "[退回] = 1")
        + sheetSql("N3", "已发", "0101", "[财务发放日期] = '2024-03-05 00:00:00'")
        + "INSERT INTO [奖金单详细] ([奖金单编号], [员工编号], [姓名], [金额], [岗位编号], [岗位名称], [部门编号], [部门名称]) "
          "VALUES ('10', '1001', '张三', 100, 'P1', '出纳', '0101', '财务部'), ('10', '1002', '李四', 200, 'P2', '会计', "
          "NULL, '财务部'), ('9', '1001', '张三', 50, 'P1', '出纳', '0101', '财务部'), ('9', '1003', '王五', 30, NULL, NULL, "
          "'0101', '财务部');"
          "INSERT INTO [银行卡设置] ([员工编号], [银行], [卡号]) VALUES ('1001', '工行', '6222020200012345678'), "
          "('1002', '建行', '6217000010001234567'), ('1001', '农行', '99');");
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    // The second field is the name windowPaysByCard expects to find in Text1, so a change here has
    // to be made there too.
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

// Undoes init in reverse: the window goes while the responder and the connection are still there,
// and the connection is closed before the database object behind it is released.
void tst_BonusPayout::cleanup()
{
    m_window.reset();
    m_responder.reset();
    CloseDBConnection();
    m_db.reset();
}

// Reads one number straight from the tables, past the document and the window, so the tests check
// what was stored and not what those two believe. The text is converted from UTF-8 because the
// table and column names are Chinese.
int tst_BonusPayout::count(const char *sql)
{
    return DBConnection().scalar(QString::fromUtf8(sql)).toInt();
}

void tst_BonusPayout::unpaidSheets()
{
    BonusDocument document(DBConnection());
    document.listUnpaidSheets();
    QStringList texts;
    for (const BonusSheets::Sheet &sheet : document.sheets())
        texts << BonusSheets::nodeText(sheet);
    // Of the six stored sheets the three N ones must be missing. 10 stands before 9 as it would in
    // text order, not by number, and a sheet without a title keeps its empty brackets.
    QCOMPARE(texts, (QStringList{"10 [十号]", "9 [九号]", "B1 []"}));
}

void tst_BonusPayout::paymentList()
{
    BonusDocument document(DBConnection());
    QCOMPARE(document.build({}).message().text, "没有选择任何奖金单，请选择奖金单");
    QVERIFY(document.build({"10", "9"}).isDone());
    // Employee 1001 is on both sheets and gets one line of 100 + 50 = 150. With 200 for 1002 and
    // 30 for 1003 the total is 380.
    QCOMPARE(lineTexts(document.lines()), (QStringList{"1001 张三 150.00 工行 6222020200012345678 1",
                                                   "1002 李四 200.00 建行 6217000010001234567 1", "1003 王五 30.00   0"}));
    QCOMPARE(document.total().toString(2), "380.00");
    // The line of 1003 has no remembered card, which already counts as unsaved before anything is
    // typed. lineWithoutCard gives the index in the list counted from 0, so 2 is the third line.
    QVERIFY(document.hasUnsavedCards());
    QCOMPARE(document.lineWithoutCard(), 2);
}

void tst_BonusPayout::payoutNumbers_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("number");
    const QString year = QString::number(QDate::currentDate().year());
    QTest::newRow("first payout") << QString() << "JF-" + year + "-00000001";
    // The serial does not start again with a new year: the highest stored one is 5, from 2020, so
    // the next payout gets 6 under the current year.
    QTest::newRow("serial over every year") << "('JF-2020-00000005', 5)" << "JF-" + year + "-00000006";
    // The highest serial is 1, which would give 2, but that number is already stored for this year
    // in a row whose serial is NULL. The next free one is therefore 3. A payout that looked at the
    // serial column alone would repeat an existing number.
    QTest::newRow("taken number is passed over")
        << "('JF-2020-00000001', 1), ('JF-" + year + "-00000002', NULL)" << "JF-" + year + "-00000003";
}

void tst_BonusPayout::payoutNumbers()
{
    QFETCH(QString, stored);
    // The first row stores nothing. The INSERT has to be left out then, since VALUES with nothing
    // after it is not valid SQL.
    if (!stored.isEmpty())
        m_db->exec(QStringLiteral("INSERT INTO [奖金出纳记录] ([发放编号], [流水号]) VALUES %1;").arg(stored));
    BonusDocument document(DBConnection());
    QVERIFY(document.build({"10"}).isDone());
    // The year is today's, whatever the payout date.
    QVERIFY(document.payOut({"10"}, BonusDocument::Method::Cash, QDate(2019, 12, 31), "张敏", false, QDate::currentDate())
                .isDone());
    QTEST(document.lastPayoutNumber(), "number");
    // Three characters for "JF-", four for the year, one dash and eight digits make 16. The zero
    // padding fixes the length, which is what lets the next check cut the serial off the right
    // end.
    QCOMPARE(document.lastPayoutNumber().size(), 16);
    // The serial is stored in its own column as well, and must equal the last eight digits of the
    // number: "00000006" is stored as 6.
    QCOMPARE(DBConnection().scalar("SELECT [流水号] FROM [奖金出纳记录] WHERE [发放编号] = ?", {document.lastPayoutNumber()})
                 .toInt(),
             document.lastPayoutNumber().right(8).toInt());
}

void tst_BonusPayout::missingCardRefusesACardPayout()
{
    BonusDocument document(DBConnection());
    QVERIFY(document.build({"10", "9"}).isDone());
    const Outcome outcome = document.payOut({"10", "9"}, BonusDocument::Method::Card, QDate(2024, 3, 9), "张敏", true,
                                        QDate(2024, 3, 9));
    QCOMPARE(outcome.message().text, "存在未设置银行卡的员工，请输入银行卡信息");
    QCOMPARE(count("SELECT COUNT(*) FROM [奖金出纳记录]"), 0);
    // The one paid sheet is N3, which was stored as paid from the start. A count of 2 or 3 would
    // mean the refused payout had stamped its sheets.
    QCOMPARE(count("SELECT COUNT(*) FROM [奖金单] WHERE [财务发放日期] IS NOT NULL"), 1);
}

void tst_BonusPayout::cardPayoutSavesChangedCards_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("cardRows");
    QTest::addColumn<QString>("card1002");
    // Saving adds a row for 1003 and changes that of 1002 in place, so three rows become four.
    // Without saving the three stay as they were and 1002 keeps the old number.
    QTest::newRow("saved") << true << 4 << "6217000099999999999";
    QTest::newRow("not saved") << false << 3 << "6217000010001234567";
}

void tst_BonusPayout::cardPayoutSavesChangedCards()
{
    QFETCH(bool, save);
    BonusDocument document(DBConnection());
    QVERIFY(document.build({"10", "9"}).isDone());
    // Bank and card are set by line index: 2 is 1003, who had neither, and 1 is 1002, whose
    // remembered number is replaced. This covers both an added and a changed card in one payout.
    document.setBank(2, "中行");
    document.setCardNumber(2, "6013820000000000001");
    document.setCardNumber(1, "6217000099999999999");
    QVERIFY(document.payOut({"10", "9"}, BonusDocument::Method::Card, QDate(2024, 3, 9), "张敏", save, QDate(2024, 3, 10))
                .isDone());
    QTEST(count("SELECT COUNT(*) FROM [银行卡设置]"), "cardRows");
    QTEST(DBConnection().scalar("SELECT [卡号] FROM [银行卡设置] WHERE [员工编号] = '1002'").toString(), "card1002");
    // Whether or not the card is remembered for later, the payout's own list must hold the number
    // that was used for it.
    QCOMPARE(DBConnection()
                 .scalar("SELECT [卡号] FROM [奖金出纳记录清单] WHERE [员工编号] = '1002'")
                 .toString(),
             "6217000099999999999");
}

// Cash goes through although 1003 has no card, the case that missingCardRefusesACardPayout sees
// refused. The payout date and the day it is carried out differ here, so that a mix-up of the two
// would show.
void tst_BonusPayout::cashPayout()
{
    BonusDocument document(DBConnection());
    QVERIFY(document.build({"10", "9", "B1"}).isDone());
    QVERIFY(document.payOut({"10", "9", "B1"}, BonusDocument::Method::Cash, QDate(2024, 3, 9), "张敏", true,
                        QDate(2024, 3, 12))
                .isDone());
    Connection &db = DBConnection();
    QCOMPARE(db.scalar("SELECT CONCAT([支付方式], '|', [经办人]) FROM [奖金出纳记录]").toString(), "现金|张敏");
    // The record holds the chosen payout date; the sheets are stamped paid on the day of the payout.
    QCOMPARE(toDateTime(db.scalar("SELECT [发放日期] FROM [奖金出纳记录]")).date(), QDate(2024, 3, 9));
    for (const QString sheet : {"10", "9", "B1"})
        QCOMPARE(toDateTime(db.scalar("SELECT [财务发放日期] FROM [奖金单] WHERE [编号] = ?", {sheet})).date(),
                 QDate(2024, 3, 12));
    QCOMPARE(count("SELECT COUNT(*) FROM [奖金出纳记录详细]"), 3); // B1 has no lines and is paid still
    // Of the three employees just 1003 ends up without bank and card; NULL is stored for them, not
    // empty text.
    QCOMPARE(count("SELECT COUNT(*) FROM [奖金出纳记录清单] WHERE [银行] IS NULL AND [卡号] IS NULL"), 1);
    // Saving was asked for, but a cash payout leaves the remembered cards as they were.
    QCOMPARE(count("SELECT COUNT(*) FROM [银行卡设置]"), 3);
    // A finished payout clears the payment list and reads the unpaid sheets again. All three were
    // paid, so none is left.
    QVERIFY(document.sheets().isEmpty());
    QVERIFY(document.lines().isEmpty());
}

void tst_BonusPayout::sheetPaidMeanwhileWritesNothing()
{
    BonusDocument document(DBConnection());
    QVERIFY(document.build({"10", "9"}).isDone());
    // Gives 1003 a card, so that the refusal below can't come from the missing one.
    document.setCardNumber(2, "6013820000000000001");
    // Stamps sheet 9 directly in the table, as another user's payout would. The document still
    // holds a list that includes it.
    m_db->exec("UPDATE [奖金单] SET [财务发放日期] = '2024-03-08 00:00:00' WHERE [编号] = '9';");
    const Outcome outcome =
        document.payOut({"10", "9"}, BonusDocument::Method::Card, QDate(2024, 3, 9), "张敏", true, QDate(2024, 3, 9));
    // The payout has to look at the stored state of the sheets again and not rely on what build
    // read. The message must name the sheet that was paid in between.
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QVERIFY(outcome.message().text.contains("9"));
    for (const char *table : {"奖金出纳记录", "奖金出纳记录详细", "奖金出纳记录清单"})
        QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QString::fromUtf8(table))).toInt(), 0);
    // Sheet 10 could still be paid and the card of 1003 could be saved, yet neither may happen:
    // one stale sheet stops the whole payout.
    QCOMPARE(count("SELECT COUNT(*) FROM [银行卡设置]"), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM [奖金单] WHERE [编号] = '10' AND [财务发放日期] IS NULL"), 1);
    // The payment list is dropped because its amounts include sheet 9. The unpaid sheets are read
    // again, which leaves 10 and B1.
    QVERIFY(document.lines().isEmpty());
    QCOMPARE(document.sheets().size(), 2);
}

void tst_BonusPayout::cardPastItsColumnWritesNothing_data()
{
    QTest::addColumn<QString>("bank");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("field");
    // Each row is one character over its limit, 101 against 100 and 51 against 50, and keeps the
    // other field short, so the message can come from one field alone.
    QTest::newRow("bank") << QString(101, u'行') << "6013820000000000001" << "的银行最多只能有100个字";
    QTest::newRow("card number") << "中行" << QString(51, u'6') << "的卡号最多只能有50个字";
}

// The whole payout is refused, before a row of it or of the remembered cards is written.
void tst_BonusPayout::cardPastItsColumnWritesNothing()
{
    QFETCH(QString, bank);
    QFETCH(QString, card);
    QFETCH(QString, field);
    BonusDocument document(DBConnection());
    QVERIFY(document.build({"10", "9"}).isDone());
    // A valid change on an earlier line. If lines were saved one by one as they were checked, this
    // card would already be stored when the line of 1003 is refused.
    document.setCardNumber(1, "6217000099999999999");
    document.setBank(2, bank);
    document.setCardNumber(2, card);
    const Outcome outcome =
        document.payOut({"10", "9"}, BonusDocument::Method::Card, QDate(2024, 3, 9), "张敏", true, QDate(2024, 3, 9));
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QVERIFY2(outcome.message().text.startsWith(document.lines().at(2).name + field), qPrintable(outcome.message().text));
    for (const char *table : {"奖金出纳记录", "奖金出纳记录详细", "奖金出纳记录清单"})
        QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QString::fromUtf8(table))).toInt(), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM [银行卡设置]"), 3);
    QCOMPARE(DBConnection().scalar("SELECT [卡号] FROM [银行卡设置] WHERE [员工编号] = '1002'").toString(),
             "6217000010001234567");
    QCOMPARE(count("SELECT COUNT(*) FROM [奖金单] WHERE [财务发放日期] IS NULL AND [编号] IN ('10', '9')"), 2);
}

void tst_BonusPayout::budgetSources_data()
{
    QTest::addColumn<bool>("budget");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("text");
    // The order of precedence: without a budget the other two flags don't matter, a named
    // department goes before the employee's own, and the drawing department is what remains when
    // neither is set.
    QTest::newRow("no budget") << false << true << true << "非预算";
    QTest::newRow("named department") << true << true << true << "指定部门预算";
    QTest::newRow("own department") << true << false << true << "员工所在部门预算";
    QTest::newRow("drawing department") << true << false << false << "制单部门预算";
}

void tst_BonusPayout::budgetSources()
{
    QFETCH(bool, budget);
    QFETCH(bool, named);
    QFETCH(bool, own);
    QTEST(BonusSheets::budgetSource(budget, named, own), "text");
}

void tst_BonusPayout::history()
{
    // The payouts lie on the first and last day of March and on the day after, to test both ends
    // of a period. Sheet 9 gets a pay item that has no row and loses its account, so its names
    // can't be found.
    m_db->exec("INSERT INTO [奖金出纳记录] ([发放编号], [发放日期], [经办人], [支付方式], [流水号]) VALUES "
               "('JF-2024-00000001', '2024-03-01 00:00:00', '张敏', '银行卡', 1), "
               "('JF-2024-00000002', '2024-03-31 00:00:00', '张敏', '现金', 2), "
               "('JF-2024-00000003', '2024-04-01 00:00:00', '张敏', '现金', 3);"
               "INSERT INTO [奖金出纳记录详细] ([发放编号], [奖金单编号]) VALUES ('JF-2024-00000001', '10'), "
               "('JF-2024-00000001', '9');"
               "UPDATE [奖金单] SET [奖金项目] = 'JX', [预算科目] = NULL WHERE [编号] = '9';");
    BonusDocument document(DBConnection());
    // Both end days belong to the period: the payouts of the 1st and the 31st are listed, that of
    // 1 April is not. The same day given twice still finds that day's payout, and a period that
    // ends before it starts gives an empty list, not an error.
    document.listPayouts(QDate(2024, 3, 1), QDate(2024, 3, 31));
    QCOMPARE(document.payouts().size(), 2);
    document.listPayouts(QDate(2024, 3, 31), QDate(2024, 3, 31));
    QCOMPARE(document.payouts().value(0).number, "JF-2024-00000002");
    document.listPayouts(QDate(2024, 4, 1), QDate(2024, 3, 1));
    QVERIFY(document.payouts().isEmpty());

    document.listSheetsOf("JF-2024-00000001");
    QCOMPARE(document.paidSheets().size(), 2);
    const BonusSheets::PaidSheet ten = document.paidSheets().value(0);
    // The stored codes come back as names. The sheet has a budget but sets no named or own
    // department, which by the order in budgetSources gives the drawing department.
    QCOMPARE(QStringList({ten.department, ten.payItem, ten.accountName, ten.budgetSource}),
             (QStringList{"财务部", "绩效奖", "应付职工薪酬", "制单部门预算"}));
    // The drawing department is gone: listed with its code.
    const BonusSheets::PaidSheet nine = document.paidSheets().value(1);
    QCOMPARE(QStringList({nine.department, nine.payItem, nine.accountName}), (QStringList{"0999", "", ""}));

    document.listEmployeesOf("10");
    QCOMPARE(document.sheetEmployees().size(), 2);
    // Code and name are joined by a space, and a missing code doesn't blank the text: the row of
    // 1002 has the name alone and so starts with the space.
    QCOMPARE(document.sheetEmployees().value(1).department, " 财务部");
    // The detail covers the payout whose sheets were listed last, not the sheet whose employees
    // were: two lines of sheet 10 and two of sheet 9 make four.
    document.listDetail();
    QCOMPARE(document.detail().size(), 4);
    QCOMPARE(document.detail().value(0).identityNumber, "11010119900101123X");
    QCOMPARE(document.detail().value(3).post, " "); // 王五: no post, no staff row
}

frm奖金Finora *tst_BonusPayout::openWindow()
{
    m_window = std::make_unique<frm奖金Finora>();
    // m_window owns the window. If closing it deleted it too, the pointer would be left dangling
    // and cleanup would delete it a second time.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->show();
    return m_window.get();
}

// Ticks a sheet by the number stored with its tree item, not by its shown text. It needs
// openWindow first. A number that isn't in the tree ticks nothing and reports nothing, so a typing
// mistake shows up in the checks that follow.
void tst_BonusPayout::tick(const QString &sheet)
{
    QTreeWidget *tree = control<QTreeWidget>(m_window.get(), "TreeView1");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == sheet)
            tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
}

void tst_BonusPayout::windowPaysByCard()
{
    frm奖金Finora *window = openWindow();
    QCOMPARE(control<QLineEdit>(window, "Text1")->text(), "张敏");
    QCOMPARE(control<QStatusBar>(window, "StatusBar1")->findChild<QLabel *>("panel1")->text(), "状态");
    QVERIFY(!control<QStatusBar>(window, "StatusBar1")->findChild<QLabel *>("panelDate")->text().isEmpty());
    QVERIFY(!button(window, 3)->isEnabled());
    // Nothing is ticked yet, so building the list has to answer with the message and not with an
    // empty list.
    button(window, 1)->click();
    QCOMPARE(m_responder->texts(), QStringList{"没有选择任何奖金单，请选择奖金单"});
    tick("10");
    tick("9");
    button(window, 1)->click();
    QCOMPARE(control<QLabel>(window, "Label2")->text(), "支付合计：380.00");
    QVERIFY(button(window, 3)->isEnabled());
    m_responder->clear();
    button(window, 3)->click();
    QCOMPARE(m_responder->texts(), QStringList{"存在未设置银行卡的员工，请输入银行卡信息"});
    // Row 0 of the grid is the heading, so row 3 is the third line, 1003, and column 5 is the card
    // number. The bank of that line stays empty and the payout below still goes through: the card
    // number alone is what it asks for.
    window->openEditor(3, 5);
    QTest::keyClicks(control<QLineEdit>(window, "Text2"), "6013820000000000001");
    QCOMPARE(grid(window, 1)->textMatrix(3, 5), "6013820000000000001");
    m_responder->clear();
    // The answer has to be queued before the click, since the question about saving the cards
    // comes up while the click is being handled.
    m_responder->answers.enqueue(Dialogs::Answer::Yes);
    control<QDateEdit>(window, "DTPicker1")->setDate(QDate(2024, 3, 9));
    button(window, 3)->click();
    QCOMPARE(m_responder->texts(),
             QStringList{"有员工的银行卡信息未保存，是否要保存这些银行卡信息，以便今后不必再输入？"});
    QCOMPARE(count("SELECT COUNT(*) FROM [银行卡设置] WHERE [员工编号] = '1003'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM [奖金出纳记录] WHERE [支付方式] = N'银行卡'"), 1);
    // B1 is the one sheet left to pay. The grid is down to its heading row, and the pay button is
    // off until a new list is built.
    QCOMPARE(control<QTreeWidget>(window, "TreeView1")->topLevelItemCount(), 1);
    QCOMPARE(grid(window, 1)->rows(), 1);
    QVERIFY(!button(window, 3)->isEnabled());
    QVERIFY(control<QLabel>(window, "Label2")->text().isEmpty());
}

void tst_BonusPayout::windowReportsThePayout()
{
    frm奖金Finora *window = openWindow();
    tick("10");
    button(window, 1)->click();
    control<QComboBox>(window, "Combo1")->setCurrentIndex(1); // 现金
    button(window, 3)->click();
    const QString number = window->document().lastPayoutNumber();
    QVERIFY(!number.isEmpty());
    QCOMPARE(control<QStatusBar>(window, "StatusBar1")->currentMessage(), QStringLiteral("奖金发放 %1 已保存").arg(number));
    // No question about cards may come up: it is a cash payout, and both employees of sheet 10
    // have remembered ones.
    QVERIFY(m_responder->texts().isEmpty());
    tick("9");
    button(window, 1)->click(); // a new list: the report of the last payout goes
    QVERIFY(control<QStatusBar>(window, "StatusBar1")->currentMessage().isEmpty());
}

void tst_BonusPayout::windowTicksAndEditor()
{
    frm奖金Finora *window = openWindow();
    tick("10");
    button(window, 1)->click();
    QVERIFY(button(window, 5)->isEnabled());
    window->openEditor(1, 3); // 金额: no editor
    QVERIFY(!control<QLineEdit>(window, "Text2")->isVisible());
    window->openEditor(1, 4);
    QVERIFY(control<QLineEdit>(window, "Text2")->isVisible());
    QCOMPARE(control<QLineEdit>(window, "Text2")->text(), "工行");
    QVERIFY(!window->document().lines().value(0).cardKept); // opening counts as a change
    // Return in the bank editor goes on to the card number of the same line, in the same edit box.
    // A second Return closes it.
    QTest::keyClick(control<QLineEdit>(window, "Text2"), Qt::Key_Return);
    QCOMPARE(control<QLineEdit>(window, "Text2")->text(), "6222020200012345678");
    QTest::keyClick(control<QLineEdit>(window, "Text2"), Qt::Key_Return);
    QVERIFY(!control<QLineEdit>(window, "Text2")->isVisible());
    // Ticking another sheet makes the built list out of date. It is emptied and paying is switched
    // off until the list is built again, so that no payout can miss the sheet just ticked. Button
    // 5, which prints the roll, stays on until Check1 is clicked.
    tick("9");
    QCOMPARE(grid(window, 1)->rows(), 1);
    QVERIFY(!button(window, 3)->isEnabled());
    QVERIFY(button(window, 5)->isEnabled());
    control<QCheckBox>(window, "Check1")->click();
    QVERIFY(!button(window, 5)->isEnabled());
    button(window, 2)->click();
    QVERIFY(control<QWidget>(window, "Picture4")->isVisible());
    QVERIFY(!button(window, 3)->isVisible());
    m_responder->clear();
    // setText doesn't move the focus, so the check made on leaving the box doesn't run. What
    // answers here is the list button's own check of the date.
    control<QLineEdit>(window, "Text3", 0)->setText("2024年");
    button(window, 8)->click();
    QVERIFY(m_responder->texts().value(0).startsWith("请输入正确的支付日期"));
    button(window, 9)->click();
    QVERIFY(!control<QWidget>(window, "Picture4")->isVisible());
    QVERIFY(button(window, 3)->isVisible());
}

void tst_BonusPayout::cardCellOpensOnKeys_data()
{
    QTest::addColumn<QString>("keys"); // from row 1, column 员工编号
    QTest::addColumn<QString>("typed"); // then
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("line"); // the first line then
    const QString kept = QStringLiteral("1001 张三 100.00 工行 6222020200012345678 1");
    const QString opened = QStringLiteral("1001 张三 100.00 工行 6222020200012345678 0"); // opening counts as a change
    // The keys start in column 1, so three steps right reach the bank in column 4, four reach the
    // card in column 5, and two stop at the amount in column 3.
    QTest::newRow("f2 on 银行") << "right right right f2" << "" << true << opened;
    QTest::newRow("return on 银行") << "right right right return" << "" << true << opened;
    QTest::newRow("f2 on 卡号") << "right right right right f2" << "" << true << opened;
    QTest::newRow("typing on 卡号") << "right right right right" << "62" << true
                                   << QStringLiteral("1001 张三 100.00 工行 62 0");
    QTest::newRow("f2 on 金额") << "right right f2" << "" << false << kept;
    QTest::newRow("return on 金额") << "right right return" << "" << false << kept;
    QTest::newRow("typing on 金额") << "right right" << "5" << false << kept;
    QTest::newRow("arrows alone") << "right right right" << "" << false << kept;
}

// F2, Return and typing on a bank or card cell open its editor, as a view opens its own: F2 and
// Return with the cell's text selected, typing with what was typed. Other cells open nothing.
void tst_BonusPayout::cardCellOpensOnKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(bool, opened);
    frm奖金Finora *window = openWindow();
    // The keys below go to whichever widget has the focus, and there is none until the window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(window));
    tick("10");
    button(window, 1)->click();
    FlexGrid *list = grid(window, 1);
    list->setFocus();
    list->setRow(1);
    list->setCol(1);
    QVERIFY(pressKeys(nullptr, keys));
    // With a null widget the receiver is looked up again for each key. That matters for "62": the
    // 6 goes to the grid and opens the editor, and the 2 has to land in the editor. The cast
    // chooses between the widget and the window overload.
    QTest::keyClicks(static_cast<QWidget *>(nullptr), typed);
    auto *editor = control<QLineEdit>(window, "Text2");
    QCOMPARE(editor->isVisible(), opened);
    QCOMPARE(QApplication::focusWidget(), opened ? static_cast<QWidget *>(editor) : list);
    if (opened && typed.isEmpty())
        QCOMPARE(editor->selectedText(), editor->text());
    else if (opened)
        QCOMPARE(editor->text(), typed);
    QTEST(lineTexts(window->document().lines()).value(0), "line");
}

// The card of an employee without one is typed with the keys alone: typing on the bank cell
// opens its editor with what was typed, Return goes on to the card, typing replaces its text,
// Return closes it, and the list has the keys again.
void tst_BonusPayout::missingCardIsTypedByKeysAlone()
{
    frm奖金Finora *window = openWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    tick("10");
    tick("9");
    button(window, 1)->click();
    FlexGrid *list = grid(window, 1);
    QCOMPARE(list->textMatrix(3, 2), QStringLiteral("王五"));
    list->setFocus();
    list->setRow(1);
    list->setCol(1);
    // From row 1, column 1, two steps down and three right lead to row 3, column 4: the empty bank
    // cell of 1003.
    QVERIFY(pressKeys(nullptr, "down down right right right"));
    QInputMethodEvent bank; // a Chinese name comes through the input method
    bank.setCommitString(QStringLiteral("中行"));
    // Sent to the grid, which has the focus and no editor open yet. The committed text must open
    // the editor and arrive in it whole.
    QApplication::sendEvent(QApplication::focusWidget(), &bank);
    QVERIFY(pressKeys(nullptr, "return"));
    QTest::keyClicks(static_cast<QWidget *>(nullptr), QStringLiteral("6013820000000000001"));
    QVERIFY(pressKeys(nullptr, "return"));
    QVERIFY(!control<QLineEdit>(window, "Text2")->isVisible());
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->textMatrix(3, 4), QStringLiteral("中行"));
    QCOMPARE(list->textMatrix(3, 5), QStringLiteral("6013820000000000001"));
    QCOMPARE(lineTexts(window->document().lines()).value(2), QStringLiteral("1003 王五 30.00 中行 6013820000000000001 0"));
}

// A bank or card number the document takes shows in its cell, whoever gave it.
void tst_BonusPayout::paymentListFollowsItsLines()
{
    frm奖金Finora *window = openWindow();
    tick("10");
    button(window, 1)->click();
    window->document().setBank(0, "建行");
    window->document().setCardNumber(0, "6227000000000000001");
    QCOMPARE(grid(window, 1)->textMatrix(1, 4), "建行");
    QCOMPARE(grid(window, 1)->textMatrix(1, 5), "6227000000000000001");
}

void tst_BonusPayout::windowExportsBothLists()
{
    if (!openpyxlAvailable())
        QSKIP("python3-openpyxl is needed to read the workbooks back");
    QTemporaryDir dir;
    const QString path = dir.filePath("bank.xlsx");
    frm奖金Finora *window = openWindow();
    tick("10");
    button(window, 1)->click();
    m_responder->fileNames.enqueue(path);
    button(window, 6)->click();
    QCOMPARE(m_responder->texts(), QStringList{"清单已导出到 " + path});

    button(window, 2)->click();
    control<QLineEdit>(window, "Text3", 0)->setText("2024-01-01");
    control<QLineEdit>(window, "Text3", 1)->setText("2099-12-31");
    button(window, 8)->click();
    QCOMPARE(grid(window, 2)->rows(), 1);
    // No file name is queued for this click, as the empty list should not get as far as asking for
    // one.
    button(window, 14)->click(); // nothing listed: nothing to export yet
    m_db->exec("INSERT INTO [奖金出纳记录] ([发放编号], [发放日期], [经办人], [支付方式], [流水号]) VALUES "
               "('JF-2024-00000001', '2024-03-01 00:00:00', '张敏', '银行卡', 1);"
               "INSERT INTO [奖金出纳记录详细] ([发放编号], [奖金单编号]) VALUES ('JF-2024-00000001', '10');");
    button(window, 8)->click();
    grid(window, 2)->setRow(1);
    // Selecting the row in code doesn't list its sheets, so this is called directly. Button 12
    // then lists the detail that button 14 exports.
    window->listSheetsOfPayout();
    QCOMPARE(grid(window, 3)->textMatrix(1, 14), "查看");
    button(window, 12)->click();
    QCOMPARE(grid(window, 5)->rows(), 3);
    m_responder->clear();
    // The same file as for the first export. The second must add its sheet to the workbook and
    // keep the first one, which is why both are read back below.
    m_responder->fileNames.enqueue(path);
    button(window, 14)->click();
    QCOMPARE(m_responder->texts(), QStringList{"详细清单已导出到 " + path});
    const QJsonObject data = readWorkbook(path)["data"].toObject();
    // Both sheets have three rows, a heading and the two employees of sheet 10. The payment list
    // fills three columns and the detail eight.
    QCOMPARE(data["清单"].toObject()["dims"].toString(), "A1:C3");
    QCOMPARE(data["详细清单"].toObject()["dims"].toString(), "A1:H3");
    m_responder->clear();
    m_responder->fileNames.enqueue(dir.filePath("bank.xls"));
    button(window, 14)->click();
    QCOMPARE(m_responder->texts(), QStringList{"只能导出为 .xlsx 格式的 Excel 文件，请另选文件名。"});
}

void tst_BonusPayout::exportedNameIsChecked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // empty when refused
    QTest::newRow("no extension") << "清单" << "清单.xlsx";
    QTest::newRow("a full stop at the end") << "清单." << "清单.xlsx";
    QTest::newRow("a pattern typed in the dialog") << "*.xlsx" << "";
}

// The payment list's name as the other exports take it.
void tst_BonusPayout::exportedNameIsChecked()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    frm奖金Finora *window = openWindow();
    tick("10");
    button(window, 1)->click();
    m_responder->clear();
    m_responder->fileNames.enqueue(dir.filePath(typed));
    button(window, 6)->click();
    const QStringList said{written.isEmpty() ? QStringLiteral("文件名“*.xlsx”中不能有 * ? \" < > | 这些字符，请重新输入文件名。")
                                             : "清单已导出到 " + dir.filePath(written)};
    QCOMPARE(m_responder->texts(), said);
    // Looks at the folder as well as the message: a refused name must leave no file behind, and an
    // accepted one exactly the file that was reported.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), written.isEmpty() ? QStringList() : QStringList{written});
}

void tst_BonusPayout::rollLeavesOutTheCardId()
{
    // A number that is not part of either card number, so finding it on the page can only mean
    // that the ID column was printed.
    m_db->exec("UPDATE [银行卡设置] SET [ID] = 987654 WHERE [员工编号] = '1002';");
    const QString pdf = m_db->folder() + "/roll.pdf";
    Printer::setPdfOutput(pdf);
    frm奖金Finora *window = openWindow();
    tick("10");
    button(window, 1)->click();
    // The grid does hold the ID, in column 6. Without this check the test would also pass if the
    // ID had not been loaded at all.
    QCOMPARE(grid(window, 1)->textMatrix(2, 6), "987654");
    button(window, 5)->click();
    const QString page = pdfPages(pdf).value(0);
    // The PDF output is set for all printers, not for this window. It is put back before the page
    // is checked, because a failed QVERIFY leaves the method at once and later tests would go on
    // printing to this file.
    Printer::setPdfOutput({});
    QVERIFY2(page.contains("名册") && page.contains("6217000010001234567") && page.contains("审核"), qPrintable(page));
    QVERIFY(!page.contains("987654"));
}

// The payout the keys move to is the one whose sheets are listed.
void tst_BonusPayout::keysChooseThePayout()
{
    m_db->exec("INSERT INTO [奖金出纳记录] ([发放编号], [发放日期], [经办人], [支付方式], [流水号]) VALUES "
               "('JF-2024-00000001', '2024-03-01 00:00:00', '张敏', '银行卡', 1),"
               "('JF-2024-00000002', '2024-04-01 00:00:00', '张敏', '现金', 2);"
               "INSERT INTO [奖金出纳记录详细] ([发放编号], [奖金单编号]) VALUES "
               "('JF-2024-00000001', '10'), ('JF-2024-00000002', '9');");
    frm奖金Finora *window = openWindow();
    listPayouts(window);
    FlexGrid *payouts = grid(window, 2);
    QCOMPARE(payouts->rows(), 3);
    payouts->setRow(1);
    // Selecting the row in code is not a click, so the signal is sent by hand to list the sheets
    // of the first payout. The Down key after it has to do the same for the second with no click
    // at all.
    emit payouts->clicked();
    QCOMPARE(grid(window, 3)->textMatrix(1, 1), "10");
    QTest::keyClick(payouts, Qt::Key_Down);
    QCOMPARE(grid(window, 3)->rows(), 2);
    QCOMPARE(grid(window, 3)->textMatrix(1, 1), "9");
}

void tst_BonusPayout::sheetNamesOpenOnKeys_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("gesture"); // "click", or the keys pressed on the cell
    QTest::addColumn<bool>("listed");
    QTest::newRow("click on 查看") << 14 << "click" << true;
    QTest::newRow("space on 查看") << 14 << "space" << true;
    QTest::newRow("space on another cell") << 1 << "space" << false;
    QTest::newRow("return on another cell, as a double-click") << 1 << "return" << true;
}

// A paid sheet's names open by Space on its 查看 cell as by a click there, and by Return on its
// row as by a double-click.
void tst_BonusPayout::sheetNamesOpenOnKeys()
{
    QFETCH(int, col);
    QFETCH(QString, gesture);
    QFETCH(bool, listed);
    m_db->exec("INSERT INTO [奖金出纳记录] ([发放编号], [发放日期], [经办人], [支付方式], [流水号]) VALUES "
               "('JF-2024-00000001', '2024-03-01 00:00:00', '张敏', '银行卡', 1);"
               "INSERT INTO [奖金出纳记录详细] ([发放编号], [奖金单编号]) VALUES ('JF-2024-00000001', '10');");
    frm奖金Finora *window = openWindow();
    listPayouts(window);
    grid(window, 2)->setRow(1);
    emit grid(window, 2)->clicked();
    FlexGrid *sheets = grid(window, 3);
    QCOMPARE(sheets->rows(), 2);
    sheets->setRow(1);
    sheets->setCol(col);

    // The click is sent as the grid's signal, which carries no position: the window goes by the
    // row and column set just above.
    if (gesture == QStringLiteral("click"))
        emit sheets->clicked();
    else
        QVERIFY(pressKeys(sheets, gesture));

    QCOMPARE(control<QWidget>(window, "Picture5")->isVisibleTo(window), listed);
    if (listed)
        QCOMPARE(grid(window, 4)->rows(), 3); // 张三 and 李四 of sheet 10
}

void tst_BonusPayout::calendarTakesTheDayOnKeys_data()
{
    // The rows are shared with other calendar tests. They have to supply the columns opening,
    // gesture and taken, which the test fetches by name.
    addCalendarRows();
}

// The calendar a date box's button opens has the keys: the arrows walk its days and Return takes
// the day as a click on it does, while Escape, Tab or a click elsewhere close it taking none; the box
// then has the keys again.
void tst_BonusPayout::calendarTakesTheDayOnKeys()
{
    QFETCH(QString, opening);
    QFETCH(QString, gesture);
    QFETCH(bool, taken);
    frm奖金Finora *window = openWindow();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    button(window, 2)->click();
    auto *box = control<QLineEdit>(window, "Text3", 1);
    // Any row that takes a day is expected to end on the 5th, so its keys have to move exactly one
    // day on from this date.
    box->setText(QStringLiteral("2026-03-04"));
    // The calendar opens in two ways: Space on the box's button, or the keys named by the row
    // pressed in the box itself.
    if (opening == QStringLiteral("button")) {
        QVERIFY(pressKeys(control<QWidget>(window, "Command7", 1), QStringLiteral("space")));
    } else {
        box->setFocus();
        QVERIFY(pressKeys(box, opening));
    }
    auto *calendar = control<QCalendarWidget>(window, "MonthView1");
    QVERIFY(calendar->isVisible());

    if (gesture == QStringLiteral("click"))
        emit calendar->clicked(QDate(2026, 3, 5));
    else if (gesture == QStringLiteral("click elsewhere"))
        clickPastPopup(calendar, control<QLabel>(window, "Label1(6)"));
    else
        QVERIFY(pressKeys(nullptr, gesture));

    QCOMPARE(box->text(), QString::fromLatin1(taken ? "2026-03-05" : "2026-03-04"));
    QVERIFY(!calendar->isVisible());
    // However it closed, the focus must be in the box again, or someone working by keys would lose
    // their place.
    QCOMPARE(QApplication::focusWidget(), box);
}

void tst_BonusPayout::calendarOpensInsideTheWindow_data()
{
    QTest::addColumn<int>("box");
    QTest::newRow("from") << 0;
    QTest::newRow("to") << 1;
}

// Each box's calendar shows whole inside the window, its first column and its arrows with it, above
// its button with their right edges in line where the window has room.
void tst_BonusPayout::calendarOpensInsideTheWindow()
{
    QFETCH(int, box);
    frm奖金Finora *window = openWindow();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    button(window, 2)->click();
    QVERIFY(pressKeys(control<QLineEdit>(window, "Text3", box), QStringLiteral("alt+down")));
    auto *calendar = control<QCalendarWidget>(window, "MonthView1");
    QVERIFY(calendar->isVisible());

    // Both rectangles are in screen coordinates, because positions inside the calendar and inside
    // the window can't be compared with each other directly.
    const QRect room(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect shown(calendar->mapToGlobal(QPoint(0, 0)), calendar->size());
    QVERIFY2(room.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(shown.x() - room.x()).arg(shown.y() - room.y())
                                                  .arg(shown.width()).arg(shown.height())));
    auto *opener = control<QWidget>(window, "Command7", box);
    const QRect buttonAt(opener->mapToGlobal(QPoint(0, 0)), opener->size());
    // Tested where the calendar fits above the button. bottom() is the last row inside a QRect, so
    // 1 is added: a calendar at 100 with a height of 200 has its bottom at 299 and touches a box
    // that starts at 300.
    if (buttonAt.top() - shown.height() >= room.top())
        QCOMPARE(shown.bottom() + 1, control<QLineEdit>(window, "Text3", box)->mapToGlobal(QPoint(0, 0)).y());
    // Works out where the left edge would fall with the right edges in line: a button ending at
    // 499 and a calendar 200 wide give 300. If that lies left of the window, the calendar can't be
    // in line and stay whole, so the check is left out.
    if (buttonAt.right() + 1 - shown.width() >= room.left())
        QCOMPARE(shown.right(), buttonAt.right());
}

void tst_BonusPayout::payDateRefusedOnLeaving_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    // Both dates have the right form and differ in what is wrong, the day in one and the month in
    // the other, so a check of the pattern alone would let them through.
    QTest::newRow("from") << 0 << "2026-02-30";
    QTest::newRow("to") << 1 << "2026-13-01";
}

// A day the calendar lacks is said when the box is left, and the date it held comes back.
void tst_BonusPayout::payDateRefusedOnLeaving()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    frm奖金Finora *window = openWindow();
    button(window, 2)->click();
    auto *edit = control<QLineEdit>(window, "Text3", box);
    // The date the window itself put in the box. It is read before typing, since it has to be
    // there again after the refusal.
    const QString held = edit->text();
    enterAndLeave(edit, typed);
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("“%1”不是有效的日期，请重新输入。").arg(typed)});
    QCOMPARE(edit->text(), held);
}

// The test class is declared in a source file and not in a header, so the code moc generates for
// its Q_OBJECT has to be included here, after the class.
QTEST_MAIN(tst_BonusPayout)
#include "tst_bonuspayout.moc"
