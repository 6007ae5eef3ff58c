/*
 * Runs the audit document against a fresh database for each test and checks both what it reports
 * and what ends up in the tables. A typical test writes rows with the IncomeFixture texts, picks a
 * mode and range or calls show() for one voucher, then approves or rejects it and reads the
 * columns back with row(), past the document. show() has to come before a decision, since
 * approve() and reject() act on the voucher on display, and a successful approval clears it. Two
 * tests also log the statements sent, to hold down their number and to check their query plans.
 */
#include "IncomeFixture.h"
#include "income/core/IncomeAuditDocument.h"
#include "session/core/DbConnection.h"
#include "support/IncomeLinesWithoutKey.h"
#include "support/StatementLog.h"
#include "support/TestDatabase.h"

#include <QRegularExpression>
#include <QTest>

using namespace IncomeFixture;

// The audit's document on its own: the tree's reads in both modes, the voucher in
// pages, the attached bills and their items, and the decisions with their guards.
class tst_IncomeAudit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pendingTree();
    void pendingTreeIsOneStatement();
    void lookalikeNamesShareANode_data();
    void lookalikeNamesShareANode();
    void nodeTexts_data();
    void nodeTexts();
    void queryTakesTheWholeEndDay_data();
    void queryTakesTheWholeEndDay();
    void pages_data();
    void pages();
    void voucherWithoutLines();
    void linesWithoutALineKey();
    void decidable_data();
    void decidable();
    void counterAccounts_data();
    void counterAccounts();
    void approvalNeedsAnAccount();
    void approval();
    void approvalGuards_data();
    void approvalGuards();
    void approvingAgainFromTheQuery();
    void rejection();
    void rejectionUsesTheVoucherOwnNumber();
    void rejectionIsAllOrNothing();
    void billCount();
    void itemsOfOneBill_data();
    void itemsOfOneBill();
    void itemsOfARun_data();
    void itemsOfARun();
    void itemisedBills();
    void managedDepartments();
    void readsAndDecisionsSeekTheirRows();

private:
    QVariantList row(const QString &sql);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<IncomeAuditDocument> m_document;
};

// Qt Test calls this before each test function and each data row, so ids such as 1 and numbers
// such as SZ-1 can be used again every time. If connecting fails, QVERIFY returns before
// m_document exists and the test function is not run.
void tst_IncomeAudit::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(departments());
    QVERIFY(m_db->connect());
    m_document = std::make_unique<IncomeAuditDocument>(DBConnection());
}

// The document was built on a connection to this database, so it is released first.
void tst_IncomeAudit::cleanup()
{
    m_document.reset();
    m_db.reset();
}

// Returns the columns of the first row in SELECT order; further rows are ignored. No row gives an
// empty list, on which value(0) is an invalid QVariant that also answers isNull() with true.
QVariantList tst_IncomeAudit::row(const QString &sql)
{
    QVariantList values;
    Recordset rs = DBConnection().query(sql);
    if (rs.next()) {
        for (int c = 0; c < rs.columnCount(); ++c)
            values << rs.value(c);
    }
    return values;
}

void tst_IncomeAudit::pendingTree()
{
    // Six of the eight are expected in the tree: SZ-4 is already decided and SZ-5 was never
    // submitted. SZ-7 sits in department 05, which carries the same name as 02.
    m_db->exec(voucher(1, "SZ-1", "03") + voucher(2, "SZ-2", "02", "[交审日期] = '2026-03-11 08:00:00'")
               + voucher(3, "SZ-3") + voucher(4, "SZ-4", "02", "[审批日期] = '2026-03-12 00:00:00'")
               + voucher(5, "SZ-5", "02", "[交审日期] = NULL") + voucher(6, "SZ-6", "03", "[作废日期] = '2026-03-12 00:00:00'")
               + "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('05', '物业一部');"
               + voucher(7, "SZ-7", "05", "[交审日期] = '2026-03-01 08:00:00'") + voucher(8, "SZ-8", "04"));
    // By name, where the codes run 02, 03, 04.
    QCOMPARE(m_document->departments(), QStringList({"原物业三部", "物业一部", "物业二部"}));
    QStringList numbers;
    for (const IncomeVouchers::Listed &v : m_document->vouchersOf(QStringLiteral("物业一部")))
        numbers << v.number;
    // By department code, then latest submission first; a namesake department joins the node.
    QCOMPARE(numbers, QStringList({"SZ-2", "SZ-3", "SZ-7"}));
    QCOMPARE(m_document->vouchersOf(QStringLiteral("物业二部")).size(), 2); // void ones are listed too
}

// The whole pending tree, every department's vouchers with it, is one statement however many
// departments hold vouchers.
void tst_IncomeAudit::pendingTreeIsOneStatement()
{
    m_db->exec(voucher(1, "SZ-1", "03") + voucher(2, "SZ-2", "02") + voucher(3, "SZ-3", "04"));
    int vouchers = 0;
    const QString sent = statementsSentBy(m_db->folder(), [&] {
        for (const QString &department : m_document->departments())
            vouchers += m_document->vouchersOf(department).size();
    });
    QCOMPARE(vouchers, 3);
    // One line of the log is one statement. A read per department would give at least three here.
    QCOMPARE(sent.split(u'\n', Qt::SkipEmptyParts).size(), 1);
}

void tst_IncomeAudit::lookalikeNamesShareANode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lookalike");
    QTest::newRow("trailing blank") << "物业一部" << "物业一部 ";
    QTest::newRow("letter case") << "A座物业" << "a座物业";
}

// The engine matches names regardless of trailing blanks and case: one node lists both departments.
void tst_IncomeAudit::lookalikeNamesShareANode()
{
    QFETCH(QString, name);
    QFETCH(QString, lookalike);
    // SZ-2 is submitted a day after SZ-1 but belongs to department 05, so the expected order SZ-1,
    // SZ-2 shows that the department code sorts before the date.
    m_db->exec(QStringLiteral("UPDATE [职能部门new] SET [职能部门名称] = '%1' WHERE [职能部门编号] = '02';"
                              "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('05', '%2');")
                   .arg(name, lookalike)
               + voucher(1, "SZ-1", "02") + voucher(2, "SZ-2", "05", "[交审日期] = '2026-03-11 08:00:00'")
               + voucher(3, "SZ-3", "03"));
    const QStringList departments = m_document->departments();
    QCOMPARE(departments.size(), 2);
    for (const QString &department : departments) {
        QStringList numbers;
        for (const IncomeVouchers::Listed &v : m_document->vouchersOf(department))
            numbers << v.number;
        // Either spelling may name the shared node, so the check singles out the other department.
        // The parentheses around the braced list keep its comma from splitting the macro's
        // arguments.
        QCOMPARE(numbers, department == QStringLiteral("物业二部") ? QStringList{"SZ-3"} : QStringList({"SZ-1", "SZ-2"}));
    }
}

void tst_IncomeAudit::nodeTexts_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("text");
    QTest::newRow("pending") << false << "" << "SZ-1 【100.00】";
    // A missing amount leaves the brackets empty rather than showing 0.00.
    QTest::newRow("pending without amount") << false << "[金额] = NULL" << "SZ-1 【】";
    QTest::newRow("query undecided") << true << "" << "SZ-1 【已交审未审批】";
    // The time of day is dropped from the text: 10:30 leaves the date alone.
    QTest::newRow("query approved") << true << "[审批日期] = '2026-03-10 10:30:00', [审批同意] = 1"
                                    << "SZ-1 【审批日期：2026-03-10 审批通过】";
    QTest::newRow("query rejected") << true << "[审批日期] = '2026-03-10 00:00:00', [审批同意] = 0"
                                    << "SZ-1 【审批日期：2026-03-10 审批未通过】";
}

void tst_IncomeAudit::nodeTexts()
{
    QFETCH(bool, query);
    QFETCH(QString, changes);
    m_db->exec(voucher(1, "SZ-1", "02", changes));
    const auto mode = query ? IncomeAuditDocument::Mode::Query : IncomeAuditDocument::Mode::Pending;
    m_document->setMode(mode);
    m_document->setRange({QDate(2026, 3, 10), QDate(2026, 3, 10)});
    const QList<IncomeVouchers::Listed> vouchers = m_document->vouchersOf(QStringLiteral("物业一部"));
    QCOMPARE(vouchers.size(), 1);
    QTEST(IncomeAuditDocument::nodeText(vouchers.first(), mode), "text");
}

void tst_IncomeAudit::queryTakesTheWholeEndDay_data()
{
    QTest::addColumn<QString>("submitted");
    QTest::addColumn<bool>("listed");
    QTest::newRow("start of the day") << "2026-03-10 00:00:00" << true;
    QTest::newRow("afternoon of the end day") << "2026-03-10 15:30:00" << true;
    QTest::newRow("the day before") << "2026-03-09 23:59:59" << false;
    QTest::newRow("the day after") << "2026-03-11 00:00:00" << false;
    // As text, 2026-03-10 sorts before 2026-03-10 00:00:00, so a plain text comparison with the
    // start of the day would lose this voucher. In the same way 2026-03-11 would slip under an
    // upper bound written with a time.
    QTest::newRow("first day, stored without a time") << "2026-03-10" << true;
    QTest::newRow("the day after, stored without a time") << "2026-03-11" << false;
    QTest::newRow("the day before, stored without a time") << "2026-03-09" << false;
}

void tst_IncomeAudit::queryTakesTheWholeEndDay()
{
    QFETCH(QString, submitted);
    QFETCH(bool, listed);
    // SZ-2 is submitted inside the range, but with [预算转账] = 1 it stays out of the tree, which
    // leaves SZ-1 alone to decide whether the counts are 1 or 0.
    m_db->exec(voucher(1, "SZ-1", "02", QStringLiteral("[交审日期] = '%1'").arg(submitted))
               + voucher(2, "SZ-2", "02", "[预算转账] = 1"));
    m_document->setMode(IncomeAuditDocument::Mode::Query);
    m_document->setRange({QDate(2026, 3, 10), QDate(2026, 3, 10)});
    QCOMPARE(m_document->departments().size(), listed ? 1 : 0);
    QCOMPARE(m_document->vouchersOf(QStringLiteral("物业一部")).size(), listed ? 1 : 0);
}

void tst_IncomeAudit::pages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastPageLines");
    // A page holds seven lines: the eighth opens a second page, and 14 fill two pages without
    // adding an empty third.
    QTest::newRow("7") << 7 << 1 << 7;
    QTest::newRow("8") << 8 << 2 << 1;
    QTest::newRow("14") << 14 << 2 << 7;
}

void tst_IncomeAudit::pages()
{
    // The fetched variable hides the fixture function of the same name, which is why the call
    // below is qualified.
    QFETCH(int, lines);
    m_db->exec(voucher(1, "SZ-1") + IncomeFixture::lines(1, lines));
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    QVERIFY(m_document->shown());
    QTEST(int(m_document->shown()->pages.size()), "pages");
    m_document->turnPage(IncomeAuditDocument::PageTurn::Last);
    QTEST(int(m_document->currentPage().size()), "lastPageLines");
    // The total covers the whole voucher, not the page on display: with 8 lines it is 800, while
    // the last page holds one line of 100.
    QCOMPARE(m_document->creditTotal(), Money::fromInt(100 * lines));
    m_document->turnPage(IncomeAuditDocument::PageTurn::Next);
    // The page number counts from 1, so on the last page it equals the number of pages. Turning
    // past either end leaves it where it is.
    QCOMPARE(m_document->shown()->page, m_document->shown()->pages.size());
    m_document->turnPage(IncomeAuditDocument::PageTurn::First);
    m_document->turnPage(IncomeAuditDocument::PageTurn::Previous);
    QCOMPARE(m_document->shown()->page, 1);
}

void tst_IncomeAudit::voucherWithoutLines()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 2) + voucher(2, "SZ-2"));
    // Voucher 1 goes on display first, so that the checks below would notice if it were left there
    // when show(2) finds no lines.
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    QVERIFY(m_document->canDecide());
    m_document->show(2, QStringLiteral("SZ-2"), QStringLiteral("物业一部"));
    QVERIFY(!m_document->shown());
    QVERIFY(!m_document->canDecide());
    // With nothing on display approve() writes nothing and still reports Done, so Done alone does
    // not prove that a decision was stored.
    QCOMPARE(m_document->approve(QStringLiteral("1001 库存现金")).kind(), Outcome::Kind::Done);
    QVERIFY(row("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 1").value(0).isNull());
}

void tst_IncomeAudit::linesWithoutALineKey()
{
    m_db->exec(incomeLinesWithoutKey() + voucher(1, "SZ-1") + lines(1, 8));
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    QVERIFY(m_document->shown());
    QCOMPARE(m_document->shown()->pages.size(), 2);
    QCOMPARE(m_document->currentPage().first().summary, QStringLiteral("第1行"));
    QCOMPARE(IncomeVouchers::printedLines(DBConnection(), 1).size(), 8);
}

void tst_IncomeAudit::decidable_data()
{
    QTest::addColumn<QString>("changes");
    QTest::addColumn<bool>("decidable");
    QTest::newRow("pending") << "" << true;
    // An approval can still be changed as long as the voucher has not been uploaded; a rejected
    // voucher cannot be decided again.
    QTest::newRow("approved") << "[审批日期] = '2026-03-11 10:00:00', [审批同意] = 1" << true;
    QTest::newRow("rejected") << "[审批日期] = '2026-03-11 00:00:00', [审批同意] = 0" << false;
    QTest::newRow("void") << "[作废日期] = '2026-03-11 00:00:00'" << false;
    QTest::newRow("uploaded") << "[转帐] = 1, [上传日期] = '2026-03-12 00:00:00'" << false;
}

void tst_IncomeAudit::decidable()
{
    QFETCH(QString, changes);
    m_db->exec(voucher(1, "SZ-1", "02", changes) + lines(1, 1));
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    QTEST(m_document->canDecide(), "decidable");
}

void tst_IncomeAudit::counterAccounts_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("cash") << "现金" << QStringList{"1001 库存现金"};
    // The fixture inserts 100201 before 10021, and text order would also put it first, so the
    // expected list shows that neither insertion order nor the text order of the codes is used.
    QTest::newRow("bank") << "银行转账" << QStringList{"10021 建设银行", "100201 工商银行"};
    QTest::newRow("none") << "" << QStringList{"10021 建设银行", "100201 工商银行"};
}

void tst_IncomeAudit::counterAccounts()
{
    QFETCH(QString, method);
    QStringList items;
    for (const CounterAccounts::Account &a : m_document->counterAccounts(method))
        items << a.itemText();
    QTEST(items, "items");
}

void tst_IncomeAudit::approvalNeedsAnAccount()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1));
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    const Outcome outcome = m_document->approve(QString());
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, QStringLiteral("请选择用友对应科目!"));
    QCOMPARE(outcome.message().title, QStringLiteral("系统提示"));
    QVERIFY(row("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 1").value(0).isNull());
}

void tst_IncomeAudit::approval()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2") + lines(2, 1));
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    // The lower bound allows for a stamp kept in whole seconds. If approve() runs at 10:00:05.700,
    // the stored time may read 10:00:05.000; `before` is then 10:00:04.700 and is cut to
    // 10:00:04.000 in the check.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(m_document->approve(QStringLiteral("1001 库存现金")).isDone());
    QVERIFY(!m_document->shown());
    const QVariantList v = row("SELECT [审批日期], [审批同意], [用友对应科目] FROM [收入凭证] WHERE [ID] = 1");
    const QDateTime decided = toDateTime(v.value(0));
    QVERIFY(decided >= before.addMSecs(-before.time().msec()) && decided <= QDateTime::currentDateTime());
    QCOMPARE(v.value(1).toInt(), 1);
    QCOMPARE(v.value(2).toString(), QStringLiteral("1001 库存现金"));
    QVERIFY(row("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 2").value(0).isNull());
}

void tst_IncomeAudit::approvalGuards_data()
{
    QTest::addColumn<QString>("changedMeanwhile");
    QTest::newRow("uploaded") << "[上传日期] = '2026-03-12 10:00:00', [上传人] = '9000'";
    // An approved voucher can be decided again when it is shown as approved, so this refusal has
    // to come from the decision having changed since show().
    QTest::newRow("decided by another user") << "[审批日期] = '2026-03-12 10:00:00', [审批同意] = 1";
}

void tst_IncomeAudit::approvalGuards()
{
    QFETCH(QString, changedMeanwhile);
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + "INSERT INTO [票据] ([入库单编号], [票据编号], [收款凭证编号]) VALUES ('B', '1', 'SZ-1');");
    // show() comes first and the outside change after it, so both decisions start from a state
    // that is no longer the stored one.
    for (bool approving : {true, false}) {
        m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
        m_db->exec(QStringLiteral("UPDATE [收入凭证] SET %1, [用友对应科目] = 'old' WHERE [ID] = 1;").arg(changedMeanwhile));
        // Taken after the outside change, so the comparison proves that the refused decision added
        // nothing to it.
        const QVariantList before = row("SELECT [审批日期], [审批同意], [用友对应科目] FROM [收入凭证] WHERE [ID] = 1");
        const Outcome outcome = approving ? m_document->approve(QStringLiteral("1001 库存现金")) : m_document->reject();
        QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
        QVERIFY(outcome.message().text.contains(QStringLiteral("没有更改任何数据")));
        QCOMPARE(row("SELECT [审批日期], [审批同意], [用友对应科目] FROM [收入凭证] WHERE [ID] = 1"), before);
        QCOMPARE(row("SELECT [收款凭证编号] FROM [票据]").value(0).toString(), QStringLiteral("SZ-1"));
        // Back to pending for the second pass, whose show() would otherwise meet a voucher already
        // uploaded or decided.
        m_db->exec(QStringLiteral("UPDATE [收入凭证] SET [上传日期] = NULL, [审批日期] = NULL, [审批同意] = NULL;"));
    }
}

void tst_IncomeAudit::approvingAgainFromTheQuery()
{
    m_db->exec(voucher(1, "SZ-1", "02", "[审批日期] = '2026-03-11 10:00:00', [审批同意] = 1, [用友对应科目] = '1001 库存现金'")
               + lines(1, 1));
    m_document->setMode(IncomeAuditDocument::Mode::Query);
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    QVERIFY(m_document->approve(QStringLiteral("10021 建设银行")).isDone());
    QCOMPARE(row("SELECT [用友对应科目] FROM [收入凭证] WHERE [ID] = 1").value(0).toString(), QStringLiteral("10021 建设银行"));
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    QVERIFY(m_document->reject().isDone());
    const QVariantList v = row("SELECT [审批同意], [用友对应科目] FROM [收入凭证] WHERE [ID] = 1");
    QCOMPARE(v.value(0).toInt(), 0);
    // Rejecting does not touch the account: the one from the last approval stays.
    QCOMPARE(v.value(1).toString(), QStringLiteral("10021 建设银行"));
}

void tst_IncomeAudit::rejection()
{
    // Bills 1 to 3 spread SZ-1 over the four number columns, with bill 2 holding it in two of
    // them. Bill 4 names SZ-9 in every column and has to come through unchanged.
    m_db->exec(voucher(1, "SZ-1", "02", "[用友对应科目] = 'kept'") + lines(1, 1)
               + "INSERT INTO [票据] ([入库单编号], [票据编号], [收款凭证编号], [退票凭证编号], [内换凭证编号], [税额凭证编号]) VALUES "
                 "('B', '1', 'SZ-1', NULL, NULL, NULL), ('B', '2', NULL, 'SZ-1', NULL, 'SZ-1'), "
                 "('B', '3', NULL, NULL, 'SZ-1', NULL), ('B', '4', 'SZ-9', 'SZ-9', 'SZ-9', 'SZ-9');");
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    QVERIFY(m_document->reject().isDone());
    const QVariantList v = row("SELECT [审批日期], [审批同意], [用友对应科目] FROM [收入凭证] WHERE [ID] = 1");
    // A rejection stores the date at midnight, whereas an approval keeps the time of day.
    QCOMPARE(toDateTime(v.value(0)), QDateTime(QDate::currentDate(), QTime(0, 0)));
    QCOMPARE(v.value(1).toInt(), 0);
    QCOMPARE(v.value(2).toString(), QStringLiteral("kept"));
    // IN over columns that are all NULL gives NULL, which WHERE does not count, so 0 means that no
    // column still names SZ-1.
    QCOMPARE(row("SELECT COUNT(*) FROM [票据] WHERE 'SZ-1' IN ([收款凭证编号], [退票凭证编号], [内换凭证编号], [税额凭证编号])")
                 .value(0).toInt(), 0);
    QCOMPARE(row("SELECT [收款凭证编号], [退票凭证编号], [内换凭证编号], [税额凭证编号] FROM [票据] WHERE [票据编号] = '4'"),
             QVariantList({"SZ-9", "SZ-9", "SZ-9", "SZ-9"}));
}

void tst_IncomeAudit::rejectionUsesTheVoucherOwnNumber()
{
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2")
               + "INSERT INTO [票据] ([入库单编号], [票据编号], [收款凭证编号]) VALUES ('B', '1', 'SZ-1'), ('B', '2', 'SZ-2');");
    // The display's number text does not decide which bills are released: the voucher's row does.
    m_document->show(1, QStringLiteral("SZ-2"), QStringLiteral("物业一部"));
    QVERIFY(m_document->reject().isDone());
    QVERIFY(row("SELECT [收款凭证编号] FROM [票据] WHERE [票据编号] = '1'").value(0).isNull());
    QCOMPARE(row("SELECT [收款凭证编号] FROM [票据] WHERE [票据编号] = '2'").value(0).toString(), QStringLiteral("SZ-2"));
}

void tst_IncomeAudit::rejectionIsAllOrNothing()
{
    // The trigger aborts updates of one number column. The bill names SZ-1 there too, so the
    // rejection reaches a row and fires it, and whatever the same decision wrote earlier has to be
    // rolled back.
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1)
               + "INSERT INTO [票据] ([入库单编号], [票据编号], [收款凭证编号], [税额凭证编号]) VALUES ('B', '1', 'SZ-1', 'SZ-1');"
                 "CREATE TRIGGER [refuse] BEFORE UPDATE OF [税额凭证编号] ON [票据] BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
    QCOMPARE(m_document->reject().kind(), Outcome::Kind::Failed);
    // After a failure the voucher stays on display, so the decision can be tried again without a
    // new show().
    QVERIFY(m_document->shown());
    QVERIFY(row("SELECT [审批日期] FROM [收入凭证] WHERE [ID] = 1").value(0).isNull());
    QCOMPARE(row("SELECT [收款凭证编号], [税额凭证编号] FROM [票据]"), QVariantList({"SZ-1", "SZ-1"}));
}

void tst_IncomeAudit::billCount()
{
    // Three attachments, six bills: 1001 is one, 1002-1005 is four and 1006(退票) is one.
    m_db->exec(voucher(1, "SZ-1") + attachment(1, "B", "1001", "10", "0") + attachment(1, "B", "1002-1005", "40", "0")
               + attachment(1, "B", "1006(退票)", "10", "0"));
    m_document->readBills(1);
    QCOMPARE(m_document->bills().size(), 3);
    QCOMPARE(m_document->billCount(), qint64(6));
    QCOMPARE(m_document->bills().at(0).voucherSummary, QStringLiteral("收物业费"));
}

void tst_IncomeAudit::itemsOfOneBill_data()
{
    QTest::addColumn<QString>("billText");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("single") << "0000123" << QStringList{"物业费", "水费"};
    QTest::newRow("refunded") << "0000123(退票)" << QStringList{"物业费", "水费"};
    // Numbers match as text within the book: 123 and 0000123 are different bills, so leading zeros
    // must be kept.
    QTest::newRow("other zeros") << "123" << QStringList{"短号"};
    QTest::newRow("none") << "0000999" << QStringList{};
}

void tst_IncomeAudit::itemsOfOneBill()
{
    m_db->exec(item("B", "0000123", "物业费", "50", "3") + item("B", "0000123", "水费", "20", "0")
               + item("C", "0000123", "别的本", "1", "0") + item("B", "123", "短号", "1", "0"));
    QFETCH(QString, billText);
    QStringList names;
    for (const IncomeVouchers::InvoiceItem &i : m_document->itemsOf(QStringLiteral("B"), billText))
        names << i.item;
    QTEST(names, "items");
}

void tst_IncomeAudit::itemsOfARun_data()
{
    QTest::addColumn<QString>("billText");
    QTest::newRow("run") << "0000100-0000119";
    QTest::newRow("refunded run") << "0000100-0000119(退票)";
    QTest::newRow("exchanged run") << "0000100-0000119(换票)";
}

void tst_IncomeAudit::itemsOfARun()
{
    // Two bills lie just outside: 0000120 is past the end of the run and 0000100 belongs to book
    // C. Letting either in would make the quantity 21.
    m_db->exec(parkingRun() + item("B", "0000120", "停车费", "10", "0.6") + item("C", "0000100", "停车费", "10", "0.6"));
    QFETCH(QString, billText);
    const QList<IncomeVouchers::InvoiceItem> items = m_document->itemsOf(QStringLiteral("B"), billText);
    // Equal items of the run are merged into one: the amount is 20 x 10.00 = 200.00 and the tax 20
    // x 0.60 = 12.00, while the unit price stays 10.00 and is not added up.
    QCOMPARE(items.size(), 1);
    const IncomeVouchers::InvoiceItem &i = items.first();
    QCOMPARE(i.item, QStringLiteral("停车费"));
    QCOMPARE(i.quantity->toPlainString(), QStringLiteral("20"));
    QCOMPARE(i.unitPrice->toString(2), QStringLiteral("10.00"));
    QCOMPARE(i.amount->toString(2), QStringLiteral("200.00"));
    QCOMPARE(i.tax->toString(2), QStringLiteral("12.00"));
}

void tst_IncomeAudit::itemisedBills()
{
    // The attachments are inserted out of date order, and the result is expected by issue date:
    // 03-01, 03-03, 03-05, 03-06. Bill 0000125 has 0 on the attachment and 40 on the item, so its
    // 0.00 shows that the amount comes from the attachment.
    m_db->exec(voucher(1, "SZ-1") + attachment(1, "B", "0000123(退票)", "50", "3", "'2026-03-05 00:00:00'")
               + attachment(1, "B", "0000124(预开)", "30", "0", "'2026-03-01 00:00:00'")
               + attachment(1, "B", "0000100-0000119", "200", "12", "'2026-03-03 00:00:00'")
               + attachment(1, "B", "0000125(退票)", "0", "0", "'2026-03-06 00:00:00'")
               + item("B", "0000123", "物业费", "50", "3", "'201501,201502,'") + item("B", "0000124", "物业费", "30", "0")
               + item("B", "0000125", "物业费", "40", "0") + parkingRun() + item("B", "0000119", "夜间停车", "5", "0"));
    m_document->readItemisedBills(1);
    const QList<IncomeAuditDocument::ItemisedBill> rows = m_document->itemisedBills();
    QStringList seen;
    for (const IncomeAuditDocument::ItemisedBill &r : rows)
        seen << QStringLiteral("%1|%2|%3|%4|%5|%6")
                    .arg(r.bill.billText, r.item, r.summary, r.amount.toString(2), r.tax.toString(2))
                    .arg(r.showsReceipt);
    // The (预开) bill shows no amount and no receipt, and the (退票) bill turns the sign: 50 and 3
    // become -50.00 and -3.00. Its summary 201501,201502, is folded to a range, but the run's rows
    // leave the summary empty although parkingRun() stores 202603.
    QCOMPARE(seen, QStringList({
                       "0000124(预开)|物业费||0.00|0.00|0",
                       "0000100-0000119|停车费||200.00|12.00|1",
                       "0000100-0000119|夜间停车||0.00|0.00|1", // the run's amounts are counted once
                       "0000123(退票)|物业费|[201501-201502]|-50.00|-3.00|1",
                       "0000125(退票)|物业费||0.00|0.00|1",
                   }));
}

void tst_IncomeAudit::managedDepartments()
{
    // Two managers are left out: 2 has the post but [凭证审核] = 0, and 3 has the flag under another
    // post. So 04 and 05 must not appear.
    m_db->exec("INSERT INTO [票据管理人员] ([管理人ID], [岗位], [凭证审核]) VALUES (1, 'P002', 1), (2, 'P002', 0), (3, 'P003', 1);"
               "INSERT INTO [票据管理人管理部门] ([管理人ID], [部门]) VALUES (1, '02'), (1, '03'), (2, '04'), (3, '05');");
    m_document->loadManagedDepartments(QStringLiteral("P002"));
    QCOMPARE(m_document->managedDepartments(), QStringList({"02", "03"}));
    m_document->loadManagedDepartments(QString());
    QVERIFY(m_document->managedDepartments().isEmpty());
}

// On years of vouchers and bills, the tree, the query by days and a decision each find their rows
// through an index, whatever the engine knows of the tables: only the department list is walked.
void tst_IncomeAudit::readsAndDecisionsSeekTheirRows()
{
    // Department 05 has the name of 02 with a trailing blank, so the shared node is measured too.
    // The bill naming SZ-2 gives the rejection of voucher 2 a row to release.
    m_db->exec(voucher(1, "SZ-1") + lines(1, 1) + voucher(2, "SZ-2", "03") + lines(2, 1)
               + "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('05', '物业一部 ');"
               + voucher(3, "SZ-3", "05") + attachment(1, "B", "0000101", "100", "6")
               + "INSERT INTO [票据] ([入库单编号], [票据编号], [收款凭证编号], [退票凭证编号]) VALUES ('B', '1', 'SZ-2', 'SZ-2');");
    const QString sent = statementsSentBy(m_db->folder(), [&] {
        m_document->loadManagedDepartments(QStringLiteral("01"));
        for (const auto mode : {IncomeAuditDocument::Mode::Pending, IncomeAuditDocument::Mode::Query}) {
            m_document->setMode(mode);
            m_document->setRange({QDate(2026, 3, 1), QDate(2026, 3, 31)});
            for (const QString &department : m_document->departments()) {
                m_document->vouchersOf(department);
                m_document->vouchersOf(department); // opened anew
            }
        }
        m_document->setMode(IncomeAuditDocument::Mode::Pending);
        m_document->show(1, QStringLiteral("SZ-1"), QStringLiteral("物业一部"));
        m_document->readBills(1);
        QVERIFY(m_document->approve(QStringLiteral("1001 库存现金")).isDone());
        m_document->show(2, QStringLiteral("SZ-2"), QStringLiteral("物业二部"));
        QVERIFY(m_document->reject().isDone());
    });
    // A subquery's rows are walked where they are kept; the tables it reads show as steps of their own.
    static const QRegularExpression walk(QStringLiteral("^SCAN (?!d( |$)|职能部门new( |$)|\\(subquery-\\d+\\)$)"));
    int statements = 0;
    for (const QString &tsql : sent.split(u'\n', Qt::SkipEmptyParts)) {
        if (tsql.startsWith(QStringLiteral("BEGIN")) || tsql.startsWith(QStringLiteral("COMMIT")))
            continue;
        ++statements;
        // The pattern matches a step that walks a table, such as SCAN 收入凭证, and not one that
        // starts with SEARCH. Its lookahead lets through d, the department table and numbered
        // subqueries; the space or end required after d keeps longer names that begin with d from
        // passing too.
        for (const QString &step : planOf(m_db->file(), tsql))
            QVERIFY2(!walk.match(step).hasMatch(), qPrintable(step + QStringLiteral(" in ") + tsql));
    }
    // These checks keep the loop above from passing on a log that missed the work: the release of
    // bills, a date conversion and more than ten statements must all be in it.
    QVERIFY(sent.contains(QStringLiteral("UPDATE [票据] SET [税额凭证编号]")));
    QVERIFY(sent.contains(QStringLiteral("CONVERT(DATE")));
    QVERIFY(statements > 10);
}

QTEST_MAIN(tst_IncomeAudit)
#include "tst_incomeaudit.moc"
