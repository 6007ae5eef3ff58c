/*
 * Runs write scenarios of the billing, income, payment, payroll, sealing and mapping documents
 * against a temporary SQLite database, to check how they behave when another connection has
 * written first. A scenario is a TwoDesks value whose List function reads through a document and
 * returns an Act, a closure that does the write later from what was read. The two _data functions
 * pair these List functions with fixture SQL. staleListWritesNothing calls List for both desks
 * before it runs either Act, because a List called after the first write would see fresh rows and
 * prove nothing. decidingReadHoldsItsRows runs a single Act and inspects the order of the SQL
 * statements it sent.
 */
#include "billadmin/core/ManagerGroupDocument.h"
#include "billadmin/core/TaxMachineDocument.h"
#include "billissue/core/IssueDocument.h"
#include "billissue/IssueFixture.h"
#include "billstock/core/BatchStockInDocument.h"
#include "billstock/core/BookRegister.h"
#include "billstock/core/StockInDocument.h"
#include "billwriteoff/core/TaxCancellationDocument.h"
#include "billwriteoff/core/WriteOffDocument.h"
#include "billwriteoff/WriteOffFixture.h"
#include "documents/core/DocumentBrowser.h"
#include "income/core/IncomeAuditDocument.h"
#include "income/IncomeFixture.h"
#include "mapping/core/AccountMappingDocument.h"
#include "mapping/AccountMappingFixture.h"
#include "mapping/core/DepartmentMappingDocument.h"
#include "mapping/DepartmentMappingFixture.h"
#include "payment/core/PaymentDocument.h"
#include "payroll/core/BonusDocument.h"
#include "payroll/core/SalaryDocument.h"
#include "db/Connection.h"
#include "sealing/core/SealingDocument.h"
#include "sealing/SealingFixture.h"
#include "session/core/LoginRecord.h"
#include "support/StatementLog.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

// Two desks on one database: each lists the same rows through the window's document, desk A
// writes, then desk B writes from its list, which is stale by then. B is refused, or repeats
// A's write to the same rows; either way nothing of B's write stands.
class tst_TwoDesks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void staleListWritesNothing_data();
    void staleListWritesNothing();
    void decidingReadHoldsItsRows_data();
    void decidingReadHoldsItsRows();

private:
    // One responder serves the whole run, so messages from all scenarios gather in it until
    // cleanupTestCase checks that there were none.
    std::unique_ptr<TestResponder> m_responder;
};

namespace {

// Most scenarios ignore the desk because both send the same write. It is read where the desks must
// type different values, or where desk A does a different job from desk B.
enum class Desk { A, B };
using Act = std::function<Outcome()>;
// Lists the rows on the desk's connection as its window would, and returns its write of them.
using List = std::function<Act(Connection &, Desk)>;

// One row of test data. decidingReadHoldsItsRows uses just the fixture and the list, so its rows
// leave the tables and the refusal empty.
struct TwoDesks
{
    QString fixture;
    // Called once for each desk. Whatever the write is to be based on has to be read or typed in
    // here; what is left to the Act runs after the other desk may have written.
    List list;
    // Every table the write touches: a table name, or the SELECT of the columns a repeat keeps.
    QStringList tables;
    // What B's refusal names; empty when B repeats A's write.
    QString refusal;
};

// A desk's document lives as long as the write it returned.
template<typename Document, typename... Args>
std::shared_ptr<Document> open(Connection &connection, Args &&...args)
{
    // The Act lambdas capture this pointer by value. It is shared rather than unique because
    // std::function accepts only callables that can be copied.
    return std::make_shared<Document>(connection, std::forward<Args>(args)...);
}

// Takes a snapshot that can be compared as plain text: for each table a header of its name and a
// colon, then one line per row with the values joined by a bar. NULL becomes <null>, so a change
// between NULL and an empty string still shows as a difference.
QStringList readBack(Connection &connection, const QStringList &tables)
{
    QStringList rows;
    for (const QString &table : tables) {
        // A bare table name reads every column, so even a new id or time stamp counts as a change.
        // A scenario whose repeat may renew those passes its own SELECT instead.
        const QString sql = table.startsWith(QStringLiteral("SELECT")) ? table
                                                                       : QStringLiteral("SELECT * FROM [%1]").arg(table);
        QStringList tableRows;
        Recordset rs = connection.query(sql);
        while (rs.next()) {
            QStringList values;
            for (int c = 0; c < rs.columnCount(); ++c)
                values << (rs.value(c).isNull() ? QStringLiteral("<null>") : rs.value(c).toString());
            tableRows << values.join(u'|');
        }
        // Without ORDER BY the database promises no row order, so the rows are sorted within their
        // table. The headers keep the tables themselves in the given order.
        tableRows.sort();
        rows << table + u':' << tableRows;
    }
    return rows;
}

// Payment: BX001 numbered, BX002 not yet, both approved cash claims of 财务部.
const QString kClaims = QStringLiteral(
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('01', '财务部');"
    "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [付款方式], [报销日期], [审批日期], "
    "[审批通过], [出纳退回], [凭证编号], [凭证流水号], [报销人]) VALUES "
    "(1, 'BX001', '普通', '01', '现金', '2024-03-01 00:00:00', '2024-03-02 00:00:00', 1, 0, 'o202403000001', 1, '张三'),"
    "(2, 'BX002', '普通', '01', '现金', '2024-03-03 00:00:00', '2024-03-04 00:00:00', 1, 0, NULL, NULL, '李四');"
    "INSERT INTO [报销单明细] ([报销单ID], [摘要], [金额], [税额]) VALUES (1, '办公用品', 100, 0), (2, '差旅', 50, 0);");
const QStringList kClaimTables{"报销单表", "报销支付确认单", "报销支付确认清单", "合同付款记录"};

// The department and the cut-off are set before the page is listed. Both claims are dated before
// the cut-off of 31 March 2024, and the callers rely on row 0 being BX001 and row 1 being BX002.
std::shared_ptr<PaymentDocument> listedCashPage(Connection &connection)
{
    auto desk = open<PaymentDocument>(connection);
    desk->chooseDepartment(QStringLiteral("01"));
    desk->setCutOff(QDate(2024, 3, 31));
    desk->listPage(PaymentPage::Cash);
    return desk;
}

// The whole order is built while listing, so desk B's order still describes BX001 as unpaid when
// it is sent. The refusal must then name BX001.
Act confirmPayment(Connection &connection, Desk)
{
    auto desk = listedCashPage(connection);
    desk->toggleMark(PaymentPage::Cash, 0);
    desk->chooseCounterAccount(QStringLiteral("1001 库存现金"));
    const PaymentOrder order =
        desk->paymentOrder(PaymentPage::Cash, QDateTime(QDate(2024, 3, 15), QTime(10, 0)), QStringLiteral("张敏"));
    return [desk, order] { return desk->confirmPayment(order).outcome; };
}

Act returnClaim(Connection &connection, Desk)
{
    auto desk = listedCashPage(connection);
    desk->chooseClaim(PaymentPage::Cash, 0);
    return [desk] {
        // The chosen claim is looked up only when the Act runs, but it is still the one listed
        // before, since nothing lists the page again in between.
        return desk->returnClaim(PaymentPage::Cash, desk->page(PaymentPage::Cash).chosenClaim, QStringLiteral("金额有误"),
                                 QStringLiteral("张敏"));
    };
}

// Marks both claims and takes the ids to number at listing time, when BX002 has no number on
// either desk. Desk B's call is expected to succeed and to leave the number that desk A gave,
// which the comparison of the tables proves.
Act numberVouchers(Connection &connection, Desk)
{
    auto desk = listedCashPage(connection);
    desk->togglePrintMark(PaymentPage::Cash, 0);
    desk->togglePrintMark(PaymentPage::Cash, 1);
    const QList<qint64> ids = desk->claimsToNumber(PaymentPage::Cash);
    return [desk, ids] { return desk->numberVouchers(PaymentPage::Cash, ids, QDate(2024, 3, 15)); };
}

// Desk A sends back the unnumbered claim that desk B is about to number.
Act returnWhileNumbering(Connection &connection, Desk desk)
{
    // Desk B reuses the numbering scenario, whose marks include row 1, the same claim desk A sends
    // back. B must be refused with BX002 in the message.
    if (desk == Desk::B)
        return numberVouchers(connection, desk);
    auto payment = listedCashPage(connection);
    payment->chooseClaim(PaymentPage::Cash, 1);
    return [payment] {
        return payment->returnClaim(PaymentPage::Cash, payment->page(PaymentPage::Cash).chosenClaim,
                                    QStringLiteral("缺发票"), QStringLiteral("张敏"));
    };
}

// Income: SZ-1 of 物业一部, pending or decided as `changes` say; bill B 0001 booked in it.
QString incomeFixture(const QString &changes = {})
{
    // Without changes the voucher waits for a decision. The query scenario passes column
    // assignments that make it approved already. The bill is tied to SZ-1 by the voucher number,
    // which is why the bill table is compared along with the voucher table.
    return IncomeFixture::departments() + IncomeFixture::voucher(1, QStringLiteral("SZ-1"), QStringLiteral("02"), changes)
           + IncomeFixture::lines(1, 2)
           + QStringLiteral("INSERT INTO [票据] ([入库单编号], [票据编号], [收款凭证编号]) VALUES ('B', '0001', 'SZ-1');");
}
const QStringList kIncomeTables{"收入凭证", "票据"};

// Mode and date range have to be set before the vouchers are asked for. The range is the single
// day 10 March 2026, and value(0) yields a default voucher instead of failing if the list is
// empty.
std::shared_ptr<IncomeAuditDocument> shownVoucher(Connection &connection, IncomeAuditDocument::Mode mode)
{
    auto document = open<IncomeAuditDocument>(connection);
    document->setMode(mode);
    document->setRange({QDate(2026, 3, 10), QDate(2026, 3, 10)});
    const IncomeVouchers::Listed listed = document->vouchersOf(QStringLiteral("物业一部")).value(0);
    document->show(listed.id, listed.number, listed.department);
    return document;
}

Act approveVoucher(Connection &connection, Desk)
{
    auto document = shownVoucher(connection, IncomeAuditDocument::Mode::Pending);
    return [document] { return document->approve(QStringLiteral("1001 库存现金")); };
}

Act rejectVoucher(Connection &connection, Desk)
{
    auto document = shownVoucher(connection, IncomeAuditDocument::Mode::Pending);
    return [document] { return document->reject(); };
}

// Goes with the fixture in which SZ-1 is already approved to account 100201. Approving it to 1001
// therefore changes the row for desk A, while desk B, still looking at the earlier decision, must
// be refused.
Act approveQueriedVoucher(Connection &connection, Desk)
{
    auto document = shownVoucher(connection, IncomeAuditDocument::Mode::Query);
    return [document] { return document->approve(QStringLiteral("1001 库存现金")); };
}

// Bills: the issue register of group 1, whose post P1 may also stock in.
const QString kBills = issueFixtureSql() + QStringLiteral("UPDATE [票据管理人员] SET [入库] = 1 WHERE [管理人ID] = 1;");
const QStringList kBookTables{"票据入库单", "票据", "票据领用记录", "票据领用清单"};
const QDate kIssueDay(2024, 5, 2);

// Makes every choice of the issue window up front, in the order group, type, books, department,
// recipient, so that the Act has nothing left but to confirm. Both desks pick B-9, which the
// refusal has to name.
Act issueBooks(Connection &connection, Desk)
{
    auto desk = open<IssueDocument>(connection);
    desk->loadManagerGroups(QStringLiteral("P1"));
    desk->chooseGroup(0, kIssueDay);
    const auto types = desk->types();
    const auto receipt = std::find_if(types.cbegin(), types.cend(), [](const BillType &t) { return t.code == "R1"; });
    // chooseType takes a position, not a code, so R1 is searched by its code and the distance from
    // the beginning is passed: a type found third gives 2.
    desk->chooseType(int(receipt - types.cbegin()));
    // toggle counts rows from 1 while stock() is indexed from 0, hence row - 1: a B-9 at index 0
    // is toggled as row 1.
    for (int row = 1; row <= desk->stock().size(); ++row) {
        if (desk->stock()[row - 1].book == QStringLiteral("B-9"))
            desk->toggle(row);
    }
    desk->moveMarked();
    desk->chooseDepartment(0);
    desk->chooseRecipient(0);
    return [desk] { return desk->confirm(false, true, {}, kIssueDay, kIssueDay); };
}

// The stock-in window listing the group's books of one type.
std::shared_ptr<StockInDocument> stockInDesk(Connection &connection, const QString &typeCode)
{
    // Choosing the group comes before listing the register. The type code narrows the list, which
    // lets issueDirectly address the T1 book simply as row 0.
    auto desk = open<StockInDocument>(connection);
    desk->loadManagerGroups(QStringLiteral("P1"));
    desk->chooseGroup(0, kIssueDay);
    BookRegister::Conditions conditions;
    conditions.typeCode = typeCode;
    desk->listRegister(conditions);
    return desk;
}

// Builds the entry of an R1 book whose bills start at 0001, with the end left to the caller. The
// range changes pass an empty number because the row tells which book is meant; a new book passes
// its own number, as autoNumber is off.
StockInEntry receiptBook(const QString &number, const QString &end, const QString &remark = {})
{
    StockInEntry entry;
    entry.type.code = QStringLiteral("R1");
    entry.machineChosen = true;
    entry.autoNumber = false;
    entry.number = number;
    entry.copies = QStringLiteral("3");
    entry.start = QStringLiteral("0001");
    entry.end = end;
    entry.stockDate = QDate(2024, 3, 1);
    entry.remark = remark;
    return entry;
}

Act issueDirectly(Connection &connection, Desk)
{
    auto desk = stockInDesk(connection, QStringLiteral("T1"));
    return [desk] { return desk->issueDirectly(0, QStringLiteral("SK1"), kIssueDay); };
}

// Looks the book up by its number so that the scenarios do not depend on the order of the
// register. The index counts from 0, and -1 means the book is not listed.
int rowOfBook(const StockInDocument &desk, const QString &number)
{
    for (int row = 0; row < desk.rows().size(); ++row) {
        if (desk.rows()[row].stock.book.number == number)
            return row;
    }
    return -1;
}

// Each desk types its own range.
Act changeRange(Connection &connection, Desk desk)
{
    auto stockIn = stockInDesk(connection, QStringLiteral("R1"));
    // Desk A types the range 0001 to 0002, desk B 0001 to 0001, with different remarks. If B's
    // write got through, the end and the remark would both differ from A's snapshot.
    const StockInEntry entry = desk == Desk::A ? receiptBook({}, QStringLiteral("0002"), QStringLiteral("改为两张"))
                                               : receiptBook({}, QStringLiteral("0001"), QStringLiteral("改为一张"));
    const int row = rowOfBook(*stockIn, QStringLiteral("B-9"));
    return [stockIn, entry, row] { return stockIn->saveChange(row, entry, QStringLiteral("收款收据")); };
}

// The counterpart of changeRange: both desks type the range 0001 to 0002 without a remark. Desk B
// then asks for what already stands, so its write is expected to succeed and change nothing.
Act changeRangeAlike(Connection &connection, Desk)
{
    auto stockIn = stockInDesk(connection, QStringLiteral("R1"));
    const int row = rowOfBook(*stockIn, QStringLiteral("B-9"));
    return [stockIn, row] {
        return stockIn->saveChange(row, receiptBook({}, QStringLiteral("0002")), QStringLiteral("收款收据"));
    };
}

Act stockIn(Connection &connection, Desk)
{
    // Both desks enter the same new book, B-20 with bills 0901 to 0903. The number was free when
    // desk B listed the register, but desk A has taken it by the time B saves.
    auto desk = stockInDesk(connection, QStringLiteral("R1"));
    StockInEntry entry = receiptBook(QStringLiteral("B-20"), QStringLiteral("0903"));
    entry.start = QStringLiteral("0901"); // bills no book of the fixture holds
    return [desk, entry] { return desk->saveNew(entry, 2024, QStringLiteral("收款收据")); };
}

Act stockInBatch(Connection &connection, Desk)
{
    // Both desks enter the same batch. Under the FirstBill rule the prefix P and the first bill
    // 0101 give the book number P0101, which desk B's refusal must name.
    BatchEntry entry;
    entry.managerId = 1;
    BillType receipt;
    receipt.code = QStringLiteral("R1");
    receipt.name = QStringLiteral("收款收据");
    entry.type = receipt;
    entry.prefix = QStringLiteral("P");
    entry.rule = BatchEntry::Rule::FirstBill;
    entry.copies = QStringLiteral("2");
    entry.start = QStringLiteral("0101");
    entry.end = QStringLiteral("0104");
    entry.books = QStringLiteral("2");
    entry.stockDate = kIssueDay;
    // The entry must have its manager before this line, because the document is created for that
    // manager.
    auto document = open<BatchStockInDocument>(connection, entry.managerId);
    return [document, entry] {
        QStringList made;
        return document->run(entry, {}, made);
    };
}

// Sealing: 一部 sealed at the end of 2023 and of January 2024.
// Write-off: B1 and B2 issued to D1 一部 of group 1; each desk writes off both and gives them back.
const QString kHeld = kWriteOffFixture + kHeldBooks;
const QStringList kWriteOffTables{"票据核销记录", "票据核销", "票据", "票据领用清单", "票据入库单"};

Act writeOff(Connection &connection, Desk)
{
    // The department is chosen with the used-up filter off before everything is marked, so that
    // the marks fall on both held books. Desk B sends the same two books again and must be
    // refused, with B1 named.
    auto desk = open<WriteOffDocument>(connection);
    desk->loadGroups(QStringLiteral("P1"));
    desk->chooseGroup(1);
    desk->setUsedUpOnly(false);
    desk->chooseDepartment({QStringLiteral("D1"), QStringLiteral("一部")});
    desk->markAll(true);
    return [desk] { return desk->writeOff(QDate(2026, 3, 1), {false, true, true}, {}, QStringLiteral("1001")); };
}

// Tax cancellation: written off; each desk cancels both under a number of its own.
const QString kWrittenOff = kWriteOffFixture + writtenOffSql(QStringLiteral("A-9"), QStringLiteral("T1"), 1)
    + writtenOffSql(QStringLiteral("A-10"), QStringLiteral("T1"), 2)
    + QStringLiteral("INSERT INTO [票据核销记录] ([核销记录编号], [核销日期]) VALUES ('W1', '2026-02-01 00:00:00');");
const QStringList kTaxCancellationTables{"票据税务注销记录", "票据税务注销清单", "票据入库单"};

Act cancelForTax(Connection &connection, Desk desk)
{
    auto document = open<TaxCancellationDocument>(connection);
    document->list({});
    for (int row = 0; row < document->books().size(); ++row)
        document->toggle(row);
    // The numbers differ so that a clash of numbers cannot be the reason for the refusal. What
    // collides is the books, and the expected message names A-9.
    const QString number = desk == Desk::A ? QStringLiteral("00001") : QStringLiteral("00002");
    return [document, number] { return document->cancel(number, QDate(2026, 3, 5), {}, QStringLiteral("1001")); };
}

// Each desk cancels a book of its own under the number its window proposed.
Act cancelForTaxUnderTheProposal(Connection &connection, Desk desk)
{
    auto document = open<TaxCancellationDocument>(connection);
    document->list({});
    // Here the desks take different books, so only the number can clash. Both proposals were made
    // before either write; once desk A has used its number, desk B must be refused with a message
    // that carries 00002 as the changed number.
    document->toggle(desk == Desk::A ? 0 : 1);
    return [document] {
        return document->cancel(document->proposal().number, QDate(2026, 3, 5), {}, QStringLiteral("1001"));
    };
}

// Tax machines: M1 of 02 not yet started; each desk starts it from the list it read, on a day of its own.
const QString kMachines = QStringLiteral(
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('02', '物业一部');"
    "INSERT INTO [票据税控机] ([税控机编号], [使用单位]) VALUES ('M1', '02');");

Act startMachine(Connection &connection, Desk desk)
{
    // Checks the starting point: exactly one machine, without a valid start date. A List has to
    // return an Act, and QVERIFY works only in functions that return nothing, so a wrong fixture
    // ends the run with qFatal.
    const QList<TaxMachine> listed = TaxMachineTable::list(connection, false);
    if (listed.size() != 1 || listed.first().started.isValid())
        qFatal("the machine is not listed as not started");
    // Different days make an overwrite visible. If desk B's write stood, the machine would show 2
    // May instead of 1 May; with one day for both, the tables would look alike.
    const QDate day = desk == Desk::A ? QDate(2024, 5, 1) : QDate(2024, 5, 2);
    auto document = open<TaxMachineDocument>(connection);
    return [document, day] { return document->setDate(QStringLiteral("M1"), QStringLiteral("02"), true, day); };
}

const QString kSealings = kSealingFixture + sealingSql(QStringLiteral("B"), QStringLiteral("2023-12-31"))
                          + sealingSql(QStringLiteral("B"), QStringLiteral("2024-01-31"));
const SealingDocument::Department kFirstDepartment{QStringLiteral("B"), QStringLiteral("B 一部"), QStringLiteral("一部")};

// The last sealing in the fixture is 31 January 2024, so desk A may seal 29 February. For desk B
// the last sealing is then 29 February itself, and the same date is no longer later than it, which
// is the refusal expected.
Act seal(Connection &connection, Desk)
{
    auto document = open<SealingDocument>(connection);
    document->list(kFirstDepartment);
    return [document] {
        return document->seal(kFirstDepartment, QDate(2024, 2, 29), QStringLiteral("1001"), QStringLiteral("张三"));
    };
}

// The sealing to take back is the one the desk's list shows.
Act unseal(Connection &connection, Desk)
{
    auto document = open<SealingDocument>(connection);
    document->list(kFirstDepartment);
    // Fixed while listing, so both desks hold the sealing of January 2024. After desk A has
    // removed it, desk B must be refused for 202401 and must not take back the sealing of December
    // 2023 in its place.
    const std::optional<Sealings::Listed> sealing = document->sealingToRemove();
    return [document, sealing] { return document->unseal(*sealing); };
}

// Payroll: salary sheet S1 and bonus sheet 10, approved and unpaid.
const QString kPayroll = QStringLiteral(
    "INSERT INTO [专项审核权限表] ([类型], [部门代号], [岗位代号]) VALUES ('工资支付', '0101', 'P001');"
    "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张三'), ('1002', '李四');"
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('0101', '财务部');"
    "INSERT INTO [工资单类型] ([类型编号], [类型名称]) VALUES ('01', '月度工资');"
    "INSERT INTO [工资单] ([工资单编号], [工资单类别编号], [年月], [发放日期], [审批日期], [审批通过], [Finora]) VALUES "
    "('S1', '01', '202403', '10', '2024-03-05 00:00:00', 1, 0);"
    "INSERT INTO [工资单明细] ([工资单编号], [员工编号], [实发金额], [入卡金额], [卡号], [全部入卡]) VALUES "
    "('S1', '1001', 1000, 800, 'A', 0), ('S1', '1002', 500, 0, NULL, 0);"
    "INSERT INTO [工资项目] ([项目编号], [项目名称]) VALUES ('J1', '绩效奖');"
    "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('K1', '应付职工薪酬');"
    "INSERT INTO [奖金单] ([编号], [标题], [制单部门], [日期], [退回], [同意], [审批日期], [总金额], [总人数], [奖金项目], "
    "[计税方式], [额度], [基数], [预算], [预算科目]) VALUES ('10', '十号', '0101', '2024-03-01 00:00:00', 0, 1, "
    "'2024-03-02 00:00:00', 300, 2, 'J1', '单独', 500, 100, 1, 'K1');"
    "INSERT INTO [奖金单详细] ([奖金单编号], [员工编号], [姓名], [金额], [部门编号], [部门名称]) VALUES "
    "('10', '1001', '张三', 100, '0101', '财务部'), ('10', '1002', '李四', 200, '0101', '财务部');");
// Falls after both approvals, 5 March for S1 and 2 March for bonus sheet 10. The documents
// scenario also uses it as the day of its save stamp.
const QDate kPayday(2024, 3, 9);

Act paySalaries(Connection &connection, Desk)
{
    // Department 0101 and post P001 match the salary payment row that the fixture puts in the
    // permission table. The batch is built while listing, so desk B still holds S1 as unpaid when
    // it pays.
    auto desk = open<SalaryDocument>(connection);
    desk->load(QStringLiteral("0101"), QStringLiteral("P001"), kPayday);
    desk->build({QStringLiteral("S1")});
    return [desk] { return desk->pay(QStringLiteral("张敏"), kPayday); };
}

Act payBonuses(Connection &connection, Desk)
{
    // The unpaid sheets are listed before sheet 10 is built into a payout. The fixture keeps the
    // sheet consistent: its total of 300 for 2 persons equals the detail lines of 100 and 200.
    auto desk = open<BonusDocument>(connection);
    desk->listUnpaidSheets();
    desk->build({QStringLiteral("10")});
    return [desk] {
        return desk->payOut({QStringLiteral("10")}, BonusDocument::Method::Cash, kPayday, QStringLiteral("张敏"), false, kPayday);
    };
}

// Documents: one invoice of claim line 5.
const QString kDocuments = QStringLiteral(
    "INSERT INTO [报销附件] ([id], [报销单明细ID], [附件类型], [金额], [附件数量], [备注]) VALUES (1, 5, '发票', 100, 1, '原件');");

// Each desk types its own amount.
Act saveDocument(Connection &connection, Desk desk)
{
    auto browser = open<DocumentBrowser>(connection);
    browser->setLine(5);
    browser->load();
    // The fields start from the loaded document with id 1, and only the amount is typed over: from
    // 100 to 120 by desk A, to 130 by desk B. Everything else in B's fields is what it read before
    // A saved.
    DocumentFields typed = browser->show(1);
    typed.amount = desk == Desk::A ? QStringLiteral("120") : QStringLiteral("130");
    const SaveStamp stamp{QStringLiteral("1001"), QDateTime(kPayday, QTime(9, 0))};
    return [browser, typed, stamp] { return browser->save(typed, stamp); };
}

// Account mapping: 物业一部 maps 660202 to the package account 660299 其他.
const QString kAccountMappings =
    QString::fromUtf8(AccountMappingFixture::kFixture)
    + AccountMappingFixture::mappingSql("660202", "差旅费", "6602", "660299", "其他", "")
    + QStringLiteral("INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], "
                     "[对应部门名称]) VALUES ('博科财务', '0204', '物业二部', '06', '二部');");
const QString kMappingRows = AccountMappingFixture::kMappingColumns;

// Brings the mapping window to the state in which an account can be chosen. The package is chosen
// before the department, and the department is taken from the loaded list by its code, so the
// document gets the listed entry with its name; a code not in the list chooses nothing.
std::shared_ptr<AccountMappingDocument> accountMappingOf(Connection &connection, const QString &department)
{
    auto document = open<AccountMappingDocument>(connection);
    document->loadAccounts();
    document->loadPackages();
    document->loadDepartments();
    document->choosePackage(QStringLiteral("博科财务"));
    for (const CodeAndName &entry : document->departments()) {
        if (entry.code == department)
            document->chooseDepartment(entry);
    }
    document->readDepartmentMapping();
    document->loadPackageAccounts();
    return document;
}

// Both desks add the same mapping of 660201. Unlike the repeated range change, the repeat counts
// as a conflict here, and desk B must be refused with the account named.
Act addAccountMapping(Connection &connection, Desk)
{
    auto document = accountMappingOf(connection, QStringLiteral("0203"));
    document->chooseAccount(QStringLiteral("660201"));
    document->edit({QStringLiteral("660201"), QStringLiteral("办公费"), QStringLiteral("6602"), {}});
    return [document] { return document->save(QStringLiteral("1001")); };
}

// Each desk types its own name.
Act renamePackageAccount(Connection &connection, Desk desk)
{
    // Both desks start from the fixture's name for 660299 and type different new ones, so a write
    // by desk B that got through would replace the name desk A gave.
    auto document = accountMappingOf(connection, QStringLiteral("0203"));
    document->choosePackageAccount(QStringLiteral("660299"));
    document->edit({QStringLiteral("660299"), desk == Desk::A ? QStringLiteral("其他费用") : QStringLiteral("杂费"),
                    QStringLiteral("6602"), {}});
    return [document] { return document->save(QStringLiteral("1001")); };
}

Act copyAccountMapping(Connection &connection, Desk)
{
    auto document = accountMappingOf(connection, QStringLiteral("0203"));
    document->loadCopyTargets();
    // tick is called for every target, with false for all but 0204, so the selection does not
    // depend on what was ticked before. The request is taken afterwards and fixes it for the later
    // copy.
    for (int i = 0; i < document->copyTargets().size(); ++i)
        document->tick(i, document->copyTargets()[i].department.code == QStringLiteral("0204"));
    const AccountMappingDocument::CopyRequest request = document->copyRequest();
    return [document, request] { return document->copy(request, QStringLiteral("1001"), [] {}); };
}

// Department mapping: 物业一部 and 物业二部 book to 05 of 博科财务.
const QString kDepartmentMappings = QString::fromUtf8(DepartmentMappingFixture::kFixture);

// Loads the package and both department lists before choosing the system department. The callers
// then read the form, change some fields and put it back with edit.
std::shared_ptr<DepartmentMappingDocument> departmentMapping(Connection &connection, const CodeAndName &department)
{
    auto document = open<DepartmentMappingDocument>(connection);
    document->loadPackage();
    document->loadSystemDepartments();
    document->loadPackageDepartments();
    document->chooseSystemDepartment(department);
    return document;
}

Act addDepartmentMapping(Connection &connection, Desk)
{
    auto document = departmentMapping(connection, {QStringLiteral("0101"), QStringLiteral("财务部")});
    // Starting from the form keeps the fields that are not typed here as the document filled them
    // in.
    DepartmentMapping typed = document->form();
    typed.packageDepartmentCode = QStringLiteral("01");
    typed.packageDepartmentName = QStringLiteral("财务");
    typed.itemId = QStringLiteral("1001");
    document->edit(typed);
    return [document] { return document->save(QStringLiteral("1001")); };
}

// Each desk maps 财务部 to a package department of its own.
Act addDepartmentMappingEach(Connection &connection, Desk desk)
{
    // Desk A maps the department to 01, desk B to 02. B's refusal must quote the mapping to 01,
    // which did not exist when B listed, so the save has to read the table again.
    auto document = departmentMapping(connection, {QStringLiteral("0101"), QStringLiteral("财务部")});
    DepartmentMapping typed = document->form();
    typed.packageDepartmentCode = desk == Desk::A ? QStringLiteral("01") : QStringLiteral("02");
    typed.packageDepartmentName = desk == Desk::A ? QStringLiteral("财务") : QStringLiteral("综合");
    typed.itemId = QStringLiteral("1001");
    document->edit(typed);
    return [document] { return document->save(QStringLiteral("1001")); };
}

// Each desk types its own bank account.
Act editDepartmentMapping(Connection &connection, Desk desk)
{
    // Only the bank code differs between the desks, 100202 for A and 100203 for B. The refusal is
    // expected to name package department 05, to which 物业一部 is mapped.
    auto document = departmentMapping(connection, {QStringLiteral("0203"), QStringLiteral("物业一部")});
    DepartmentMapping typed = document->form();
    typed.bankCode = desk == Desk::A ? QStringLiteral("100202") : QStringLiteral("100203");
    document->edit(typed);
    return [document] { return document->save(QStringLiteral("1001")); };
}

// Bill manager groups: group 3 of no member, which manages no department yet.
const QString kGroups = QStringLiteral(
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('02', '物业一部');"
    "INSERT INTO [票据管理人组] ([管理人ID], [名称]) VALUES (3, '空组');");

Act removeGroup(Connection &connection, Desk)
{
    // There is no listing step, as the group is addressed directly by its id 3. Without members or
    // departments its removal goes through, and the lock test needs a write that is done.
    auto document = open<ManagerGroupDocument>(connection);
    return [document] { return document->removeGroup(3); };
}

Act addGroupDepartment(Connection &connection, Desk)
{
    auto document = open<ManagerGroupDocument>(connection);
    // The steps build on each other, and the || chain stops at the first one not done. Position 0
    // is group 3, the only group in the fixture.
    if (!document->loadChoices().isDone() || !document->listGroups().isDone() || !document->chooseGroup(0).isDone())
        qFatal("the group is not listed");
    using Entries = ManagerGroupTable::Entries;
    document->pickEntry(Entries::Departments, -1, QStringLiteral("02"), document->departmentText(QStringLiteral("02")));
    return [document] { return document->saveEntries(Entries::Departments); };
}

// Tax machines: M1 of 02, never started nor named by a book.
Act removeMachine(Connection &connection, Desk)
{
    // An unused machine can be removed, so the Act ends as done and its statements include the
    // write that the lock test looks for.
    auto document = open<TaxMachineDocument>(connection);
    return [document] { return document->remove(QStringLiteral("M1"), QDate(2024, 5, 1)); };
}

} // namespace

// Lets a TwoDesks value travel through QTest::addColumn and QFETCH. The macro has to stand outside
// any namespace, so it follows the unnamed one.
Q_DECLARE_METATYPE(TwoDesks)

void tst_TwoDesks::initTestCase()
{
    m_responder = std::make_unique<TestResponder>(); // the documents show no box
    // Global state set once for all scenarios and not restored between them, so a scenario that
    // changed it would affect those after it.
    LoginRecord = LoginRecordFields::fromFields({"1002", "李强", "0101", "财务部", "P002", "会计"});
}

void tst_TwoDesks::cleanupTestCase()
{
    // Checked once for the whole run: a message sent to the responder by any scenario fails here,
    // even if the scenario itself passed. Results are expected to come back as an Outcome.
    QVERIFY(m_responder->messages.isEmpty());
    m_responder.reset();
}

// Each row gives the fixture, the List, the tables to compare and a piece of the refusal text.
// Desk A's write must change at least one listed table, or the test fails before desk B writes. An
// empty text means that desk B must succeed without changing anything.
void tst_TwoDesks::staleListWritesNothing_data()
{
    QTest::addColumn<TwoDesks>("write");
    // The card and the cash table are both compared because S1 mixes the two: employee 1001 has
    // 800 of 1000 on a card, employee 1002 has 0 of 500.
    const QStringList salaryTables{"工资支付表", "工资支付入卡表", "工资支付现金表", "工资单"};
    const QStringList bonusTables{"奖金出纳记录", "奖金出纳记录详细", "奖金出纳记录清单", "奖金单", "银行卡设置"};

    QTest::newRow("payment confirmation") << TwoDesks{kClaims, confirmPayment, kClaimTables, "BX001"};
    QTest::newRow("cashier return") << TwoDesks{kClaims, returnClaim, kClaimTables, "请刷新列表"};
    QTest::newRow("voucher numbering: the number given meanwhile")
        << TwoDesks{kClaims, numberVouchers, kClaimTables, {}};
    QTest::newRow("voucher numbering of a claim returned meanwhile")
        << TwoDesks{kClaims, returnWhileNumbering, kClaimTables, "BX002"};
    QTest::newRow("income approval") << TwoDesks{incomeFixture(), approveVoucher, kIncomeTables, "SZ-1"};
    QTest::newRow("income rejection") << TwoDesks{incomeFixture(), rejectVoucher, kIncomeTables, "SZ-1"};
    QTest::newRow("income decision again, from the query")
        << TwoDesks{incomeFixture("[审批日期] = '2026-03-10 10:30:00', [审批同意] = 1, [用友对应科目] = '100201 工商银行'"),
                    approveQueriedVoucher, kIncomeTables, "SZ-1"};
    QTest::newRow("bill issue") << TwoDesks{kBills, issueBooks, kBookTables, "B-9"};
    QTest::newRow("direct issue") << TwoDesks{kBills, issueDirectly, kBookTables, "T-1"};
    QTest::newRow("range change") << TwoDesks{kBills, changeRange, kBookTables, "B-9"};
    QTest::newRow("range change: the same change") << TwoDesks{kBills, changeRangeAlike, kBookTables, {}};
    QTest::newRow("stock-in") << TwoDesks{kBills, stockIn, kBookTables, "B-20"};
    QTest::newRow("batch stock-in") << TwoDesks{kBills, stockInBatch, kBookTables, "P0101"};
    QTest::newRow("write-off") << TwoDesks{kHeld, writeOff, kWriteOffTables, "B1"};
    QTest::newRow("tax cancellation") << TwoDesks{kWrittenOff, cancelForTax, kTaxCancellationTables, "A-9"};
    QTest::newRow("tax cancellation: both desks' proposal")
        << TwoDesks{kWrittenOff, cancelForTaxUnderTheProposal, kTaxCancellationTables, "已改为00002"};
    QTest::newRow("tax machine start") << TwoDesks{kMachines, startMachine, {"票据税控机"}, "已经启用"};
    QTest::newRow("sealing") << TwoDesks{kSealings, seal, {"封帐"}, "封帐日期必须大于最后封帐日期"};
    QTest::newRow("unsealing") << TwoDesks{kSealings, unseal, {"封帐"}, "B 一部 202401"};
    QTest::newRow("salary batch") << TwoDesks{kPayroll, paySalaries, salaryTables, "S1"};
    QTest::newRow("bonus payout") << TwoDesks{kPayroll, payBonuses, bonusTables, "奖金单 10"};
    QTest::newRow("documents save") << TwoDesks{kDocuments, saveDocument, {"报销附件", "报销附件图片"}, "已被其他用户修改"};
    QTest::newRow("account mapping: new mapping")
        << TwoDesks{kAccountMappings, addAccountMapping, {"财务科目第三方软件对照表"}, "660201"};
    QTest::newRow("account mapping: edit")
        << TwoDesks{kAccountMappings, renamePackageAccount, {"财务科目第三方软件对照表"}, "660299"};
    // The copy replaces the target's rows with the same rows again: only ids and stamps are new.
    QTest::newRow("account mapping copy")
        << TwoDesks{kAccountMappings, copyAccountMapping, {kMappingRows}, {}};
    QTest::newRow("department mapping: new mapping")
        << TwoDesks{kDepartmentMappings, addDepartmentMapping, {"财务部门第三方软件对照表"}, "0101"};
    QTest::newRow("department mapping: new mapping, to another package department each")
        << TwoDesks{kDepartmentMappings, addDepartmentMappingEach, {"财务部门第三方软件对照表"}, "已有对应部门【01 财务】"};
    QTest::newRow("department mapping: edit")
        << TwoDesks{kDepartmentMappings, editDepartmentMapping, {"财务部门第三方软件对照表"}, "【05】"};
}

void tst_TwoDesks::staleListWritesNothing()
{
    QFETCH(TwoDesks, write);
    // Declared before the connections and the Acts, so it is destroyed last: first go the Acts
    // with their documents, then the connections, then the database.
    TestDatabase db;
    QVERIFY(db.exec(write.fixture));
    const Connection::Options options{Connection::Engine::Sqlite, {}, {}, {}, db.file(), {}};
    // Two separate connections to the same file, so that desk B learns of desk A's write only by
    // reading the database.
    Connection deskA(options);
    Connection deskB(options);
    deskA.open();
    deskB.open();
    const QStringList before = readBack(deskA, write.tables);

    const Act writeA = write.list(deskA, Desk::A);
    // Has to stay above the call of writeA. This is the step that makes desk B's list stale.
    const Act writeB = write.list(deskB, Desk::B);
    const Outcome a = writeA();
    QVERIFY2(a.isDone(), qPrintable(a.message().text));
    const QStringList afterA = readBack(deskA, write.tables);
    // Guards against an empty proof: if desk A's write left the listed tables as they were, the
    // last comparison would pass whatever the scenario did.
    QVERIFY(afterA != before);

    const Outcome b = writeB();
    if (write.refusal.isEmpty()) {
        QVERIFY2(b.isDone(), qPrintable(b.message().text));
    } else {
        // The kind is compared as well as the text, so an outcome that failed in some other way
        // does not pass for a refusal.
        QCOMPARE(b.kind(), Outcome::Kind::Refused);
        QVERIFY2(b.message().wholeText().contains(write.refusal), qPrintable(b.message().wholeText()));
    }
    // Read through desk B's own connection, which would also show writes that B had made but not
    // committed. A refusal that left part of its work behind is caught this way.
    QCOMPARE(readBack(deskB, write.tables), afterA);
}

// The second column is the piece of SQL that the deciding read must contain, table and hints
// together, so a locking read of another table does not satisfy the row.
void tst_TwoDesks::decidingReadHoldsItsRows_data()
{
    QTest::addColumn<TwoDesks>("write");
    QTest::addColumn<QString>("held");
    // On SQL Server, UPDLOCK takes update locks that a second reader with the same hint has to
    // wait for, and HOLDLOCK keeps them to the end of the transaction and covers the range read,
    // so no matching row can be inserted meanwhile.
    const QString books = QStringLiteral("FROM [票据入库单] WITH (UPDLOCK, HOLDLOCK)");
    const QString accountMappings = QStringLiteral("FROM [财务科目第三方软件对照表] WITH (UPDLOCK, HOLDLOCK)");
    QTest::newRow("range change") << TwoDesks{kBills, changeRange, {}, {}} << books;
    QTest::newRow("stock-in: the range before the book") << TwoDesks{kBills, stockIn, {}, {}} << books;
    QTest::newRow("documents save") << TwoDesks{kDocuments, saveDocument, {}, {}} << "FROM [报销附件] WITH (UPDLOCK, HOLDLOCK)";
    QTest::newRow("account mapping: new mapping") << TwoDesks{kAccountMappings, addAccountMapping, {}, {}} << accountMappings;
    QTest::newRow("account mapping: edit") << TwoDesks{kAccountMappings, renamePackageAccount, {}, {}} << accountMappings;
    QTest::newRow("department mapping: edit")
        << TwoDesks{kDepartmentMappings, editDepartmentMapping, {}, {}} << "FROM [财务部门第三方软件对照表] WITH (UPDLOCK, HOLDLOCK)";
    QTest::newRow("income decision again, from the query")
        << TwoDesks{incomeFixture("[审批日期] = '2026-03-10 10:30:00', [审批同意] = 1, [用友对应科目] = '100201 工商银行'"),
                    approveQueriedVoucher, {}, {}}
        << "FROM [收入凭证] WITH (UPDLOCK, HOLDLOCK)";
    QTest::newRow("group removal") << TwoDesks{kGroups, removeGroup, {}, {}} << "FROM [票据管理人组] WITH (UPDLOCK, HOLDLOCK)";
    QTest::newRow("group departments") << TwoDesks{kGroups, addGroupDepartment, {}, {}}
                                       << "FROM [票据管理人管理部门] WITH (UPDLOCK, HOLDLOCK)";
    QTest::newRow("tax machine removal") << TwoDesks{kMachines, removeMachine, {}, {}} << "FROM [票据税控机] WITH (UPDLOCK, HOLDLOCK)";
}

// On SQL Server a plain read holds nothing: a read a write is decided on holds its rows, from
// inside the write's transaction and before the first write, so a second desk waits for the first.
void tst_TwoDesks::decidingReadHoldsItsRows()
{
    QFETCH(TwoDesks, write);
    QFETCH(QString, held);
    TestDatabase db;
    QVERIFY(db.exec(write.fixture));
    // SQLite has no such table hints, so nothing actually blocks in this run. The test judges the
    // text and the order of the statements instead.
    Connection desk({Connection::Engine::Sqlite, {}, {}, {}, db.file(), {}});
    desk.open();
    // Listing happens before the statements are collected, so the reads that fill the window do
    // not count as the deciding read.
    const Act act = write.list(desk, Desk::A);
    Outcome outcome = Outcome::done();
    // The collector returns the text of the statements, so the result of the write comes out
    // through the captured variable. Its initial value is only a placeholder.
    const QString sent = statementsSentBy(db.folder(), [&] { outcome = act(); });
    QVERIFY2(outcome.isDone(), qPrintable(outcome.message().text));
    // The multiline option lets ^ match at the start of every logged line, so a write is found
    // wherever its statement begins, with or without the NOCOUNT prefix. The word boundary keeps
    // longer words that start with INSERT, UPDATE or DELETE from matching.
    static const QRegularExpression firstWrite(QStringLiteral("^(?:SET NOCOUNT ON; )?(?:INSERT|UPDATE|DELETE)\\b"),
                                               QRegularExpression::MultilineOption);
    const qsizetype begin = sent.indexOf(QStringLiteral("BEGIN TRANSACTION"));
    // The search starts at the transaction, so a locking read sent only before it is not found and
    // gives -1.
    const qsizetype read = sent.indexOf(held, begin);
    const qsizetype written = sent.indexOf(firstWrite, begin);
    // Positions 0, 40 and 200 for begin, read and write pass; a read at 250 fails, as the write
    // comes first. A missing piece is -1 and fails too, so a scenario that writes nothing cannot
    // pass.
    QVERIFY2(begin >= 0 && read > begin && written > read, qPrintable(sent));
}

// Supplies main() for the test class. The .moc include after it is needed because a class with
// Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(tst_TwoDesks)
#include "tst_twodesks.moc"
