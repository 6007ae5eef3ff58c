/*
 * Tests which pending claims and vouchers get listed, and in what form, by running the real
 * listing against a small database built for each test. A test adds SQL rows to the shared base
 * data, lists through a document or calls VoucherExtraction directly, and compares the resulting
 * lines or the refusal. Most comparisons go through brief(), which flattens a line and its voucher
 * into one text. The last tests capture the statements a list sends and check their query plans,
 * so they depend on SQL wording as well as on results.
 */
#include "UploadFixture.h"
#include "base/Settings.h"
#include "support/IncomeLinesWithoutKey.h"
#include "support/OfficeHistory.h"
#include "support/StatementLog.h"
#include "session/core/DbConnection.h"
#include "support/TestDatabase.h"
#include "upload/core/OlderUploadDocument.h"
#include "upload/core/UploadDocument.h"
#include "upload/core/VoucherExtraction.h"

#include <QRegularExpression>
#include <QTest>

using namespace UploadFixture;

// The voucher lines the list command gathers for department D1, read through
// the window's document: which records are listed, with which amounts, names
// and package accounts, in which order.
class tst_VoucherExtraction : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around each data row, not just around each test function. Rows
    // can therefore reuse ids such as 1 and 20 without meeting what an earlier row inserted.
    void init();
    void cleanup();
    void extraction_data();
    void extraction();
    void lineFields();
    void linesOfOneVoucherShareItsValues_data();
    void linesOfOneVoucherShareItsValues();
    void counterAccount_data();
    void counterAccount();
    void attachmentsCountPerRecord();
    void doubledMappingRefusesTheListing_data();
    void doubledMappingRefusesTheListing();
    void voucherLinesWithoutALineKey_data();
    void voucherLinesWithoutALineKey();
    void outOfRangeAmountRefusesTheListing_data();
    void outOfRangeAmountRefusesTheListing();
    void approvedWithoutApprovalDateIsRefused_data();
    void approvedWithoutApprovalDateIsRefused();
    void numberingRunsOnAcrossDepartments();
    void noPackageNamed();
    void relistingLetsTheOldListGoFirst();
    void monthEnd_data();
    void monthEnd();
    void olderWindowLines();
    void demoData();
    void listSeeksItsRecords_data();
    void listSeeksItsRecords();
    void listReadsOnlyPendingRecords_data();
    void listReadsOnlyPendingRecords();

private:
    // Activates a fresh document, lists with it and returns the lines. It expects the listing to
    // succeed, so tests that expect a refusal build their own UploadDocument and look at its
    // Outcome.
    QList<UploadLine> list(bool keepUnmapped, const QList<VoucherExtraction::Department> &departments = {{"D1", "物业一部"}});
    // The statements D1's list sends (the older window's list when `older`).
    QStringList listStatements(bool older);

    // Owned by the test object and replaced for each data row. DBConnection() is used after
    // connect() has been called on it, so a test that swaps the database must connect again.
    std::unique_ptr<TestDatabase> m_db;
};

namespace {

// The user handed to each listing in these tests; the expected lines don't depend on it.
const QString kUser = QStringLiteral("1002");

// kind|number|date|summary|code|name|debit|credit|package code|id
QString brief(const UploadLine &l)
{
    // Kind, number, date and id belong to the voucher, which several lines can share; the other
    // fields belong to the line itself. Amounts are written with two decimals, so 5 is expected as
    // 5.00, and a missing package account leaves an empty field between two bars.
    const UploadVoucher &v = *l.voucher;
    return QStringList{v.kind, v.voucherNumber, v.date, l.summary, l.accountCode, l.accountName, l.debit.toString(2),
                       l.credit.toString(2), l.packageAccountCode, QString::number(v.id)}
        .join(u'|');
}

} // namespace

void tst_VoucherExtraction::init()
{
    // The base rows have to be in place before the test's own, which add to them or update them.
    // If the connection fails here, Qt Test skips the test function for that row.
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(base());
    QVERIFY(m_db->connect());
}

void tst_VoucherExtraction::cleanup()
{
    // Destroys the database now rather than at the next init, so nothing of it is left once the
    // last row has run.
    m_db.reset();
}

QList<UploadLine> tst_VoucherExtraction::list(bool keepUnmapped, const QList<VoucherExtraction::Department> &departments)
{
    // The document lives only for this call, while callers go on reading line.voucher afterwards.
    // The returned lines therefore have to keep their vouchers alive by themselves.
    UploadDocument document(DBConnection());
    // QVERIFY contains a plain return, which would not compile in a function that returns a list,
    // so it is wrapped in a lambda. A failure is recorded but leaves just the lambda: the code
    // below still runs and the caller gets whatever lines there are.
    [&] { QVERIFY(document.activate().isDone()); }();
    const Outcome outcome = document.list(departments, keepUnmapped, kUser);
    [&] { QVERIFY2(outcome.isDone(), qPrintable(outcome.message().text)); }();
    return document.lines();
}

void tst_VoucherExtraction::extraction_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("keepUnmapped");
    QTest::addColumn<QStringList>("lines");

    // The start shared by the expected lines of a claim numbered BX1 with the base payment date.
    // Rows whose number or date differs spell the start out in full.
    const QString pay = QStringLiteral("付款凭证|BX1|2024-03-05|");
    QTest::newRow("mapped line with its tax line")
        << claim(1, "BX1") + claimLine(1, "660201", "办公用品", "100", "13", "'222101'") << false
        << QStringList{pay + "办公用品|660201|办公费|100.00|0.00|P660201|1",
                       pay + "办公用品税额|222101|应交增值税|13.00|0.00|P222101|1"};
    // A tax account alone doesn't create a tax line: the first expense has one with tax 0, the
    // second has neither tax nor account, and each yields a single line.
    QTest::newRow("tax 0 or null: no tax line")
        << claim(1, "BX1") + claimLine(1, "660201", "纸", "5", "0", "'222101'") + claimLine(1, "660202", "车费", "7")
        << false << QStringList{pay + "纸|660201|办公费|5.00|0.00|P660201|1", pay + "车费|660202|差旅费|7.00|0.00|P660202|1"};
    // The tax test is for non-zero, not for positive: -6.5 still gets its own line, as a negative
    // debit. Without a summary the tax line's text is just the suffix 税额.
    QTest::newRow("negative tax, no summary")
        << claim(1, "BX1") + claimLine(1, "660201", "NULL", "-50", "-6.5", "'222101'") << false
        << QStringList{pay + "|660201|办公费|-50.00|0.00|P660201|1", pay + "税额|222101|应交增值税|-6.50|0.00|P222101|1"};
    // The tax isn't dropped when its account is missing. It is listed with an empty code and
    // 应税科目缺失 in place of the account name, and the claim stays listed although unmapped lines
    // aren't being kept.
    QTest::newRow("tax without a tax account")
        << claim(1, "BX1") + claimLine(1, "660201", "纸", "10", "1.3") << false
        << QStringList{pay + "纸|660201|办公费|10.00|0.00|P660201|1", pay + "纸税额||应税科目缺失|1.30|0.00||1"};
    // The tax line still gets P222102 here, so a mapping for the department itself isn't required
    // for a tax account.
    QTest::newRow("tax account mapped for another department only")
        << claim(1, "BX1") + claimLine(1, "660201", "纸", "10", "1.3", "'222102'") << false
        << QStringList{pay + "纸|660201|办公费|10.00|0.00|P660201|1", pay + "纸税额|222102|进项税额|1.30|0.00|P222102|1"};
    // An unmapped expense account removes its claim when unmapped lines aren't kept, but an
    // unmapped tax account doesn't: the line stays, with an empty package account.
    QTest::newRow("tax account without any mapping is listed in red, even unchecked")
        << claim(1, "BX1") + claimLine(1, "660201", "纸", "10", "1.3", "'6602'") << false
        << QStringList{pay + "纸|660201|办公费|10.00|0.00|P660201|1", pay + "纸税额|6602|管理费用|1.30|0.00||1"};

    // BX1 has one mapped line (660201) and one unmapped (6602), BX2 a mapped one. The next two
    // rows list the same data with the option off and on.
    const QString partlyMapped = claim(1, "BX1") + claimLine(1, "660201", "纸", "10") + claimLine(1, "6602", "杂费", "4")
        + claim(2, "BX2") + claimLine(2, "660202", "车费", "7");
    // Leaving out just the 6602 line would list BX1 with 10.00 of its 14.00, so the mapped line
    // goes with it.
    QTest::newRow("unmapped line, unchecked: its claim is left out whole")
        << partlyMapped << false << QStringList{"付款凭证|BX2|2024-03-05|车费|660202|差旅费|7.00|0.00|P660202|2"};
    // Account codes are ordered as text, so 6602 comes before 660201 although it was inserted
    // after it and is the smaller number anyway by length.
    QTest::newRow("unmapped line, checked: listed without package account")
        << partlyMapped << true
        << QStringList{pay + "杂费|6602|管理费用|4.00|0.00||1", pay + "纸|660201|办公费|10.00|0.00|P660201|1",
                       "付款凭证|BX2|2024-03-05|车费|660202|差旅费|7.00|0.00|P660202|2"};
    // Account 9999 has no chart entry, so its line has no account name. The claim is treated like
    // one with an unmapped account: dropped whole with the option off, listed with it on.
    const QString notInChart = claim(1, "BX1") + claimLine(1, "660201", "纸", "10") + claimLine(1, "9999", "无科目", "4");
    QTest::newRow("account missing from the chart, unchecked") << notInChart << false << QStringList{};
    QTest::newRow("account missing from the chart, checked: listed in red")
        << notInChart << true << QStringList{pay + "纸|660201|办公费|10.00|0.00|P660201|1", pay + "无科目|9999||4.00|0.00||1"};
    // The mapping to P9999 exists, yet the expected package account is empty: without a chart
    // entry the mapping isn't used. The tax line is judged by its own account, 222101, and keeps
    // P222101.
    QTest::newRow("account missing from the chart but mapped, checked: red with its tax line")
        << claim(1, "BX1") + claimLine(1, "9999", "无科目", "4", "0.52", "'222101'")
               + "INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [科目代号], [第三方科目代号], "
                 "[第三方科目名称]) VALUES ('博科', 'D1', '9999', 'P9999', '无科目P');"
        << true << QStringList{pay + "无科目|9999||4.00|0.00||1", pay + "无科目税额|222101|应交增值税|0.52|0.00|P222101|1"};
    // The option to keep unmapped lines concerns accounts. A department without a department
    // mapping lists nothing even with it on.
    QTest::newRow("department without a department mapping")
        << claim(1, "BX1", "[部门代号] = 'D2'") + claimLine(1, "660201", "纸", "10") << true << QStringList{};

    // BX1 comes first although its id is higher. Within BX2 the codes run 660201, 660202, and the
    // tax line on 222101 stays right behind the expense it belongs to instead of sorting to the
    // front by its own code.
    QTest::newRow("sorted by number, then account code")
        << claim(1, "BX2") + claimLine(1, "660202", "车费", "7") + claimLine(1, "660201", "纸", "5", "1", "'222101'")
               + claim(2, "BX1") + claimLine(2, "660201", "笔", "3")
        << false
        << QStringList{pay + "笔|660201|办公费|3.00|0.00|P660201|2", "付款凭证|BX2|2024-03-05|纸|660201|办公费|5.00|0.00|P660201|1",
                       "付款凭证|BX2|2024-03-05|纸税额|222101|应交增值税|1.00|0.00|P222101|1",
                       "付款凭证|BX2|2024-03-05|车费|660202|差旅费|7.00|0.00|P660202|1"};

    // Two lower bounds apply to a claim, and both include their first moment. BX1 sits exactly on
    // them, paid on 2024-03-01 and submitted on 2024-02-01. BX2 was paid one minute before the
    // first, BX3 submitted one day before the second, and each is dropped for that alone.
    QTest::newRow("start months")
        << claim(1, "BX1", "[财务支付确认日期] = '2024-03-01 00:00:00', [报批日期] = '2024-02-01 00:00:00'")
               + claimLine(1, "660201", "在起始月", "1")
               + claim(2, "BX2", "[财务支付确认日期] = '2024-02-29 23:59:00'") + claimLine(2, "660201", "付款早", "1")
               + claim(3, "BX3", "[报批日期] = '2024-01-31 00:00:00'") + claimLine(3, "660201", "报批早", "1")
        << false << QStringList{"付款凭证|BX1|2024-03-01|在起始月|660201|办公费|1.00|0.00|P660201|1"};
    // Each claim differs from a listed one in a single column, so a condition lost from the query
    // shows up as one extra line. Unmapped lines are kept here, so the empty result can't come
    // from the rule that drops claims with unmapped accounts.
    QTest::newRow("claims that are not due")
        << claim(1, "BX1", "[报销单类型] = '分摊'") + claimLine(1, "660201", "a", "1")
               + claim(2, "BX2", "[报销单类型] = '分摊自动生成'") + claimLine(2, "660201", "b", "1")
               + claim(3, "BX3", "[作废日期] = '2024-03-06 00:00:00'") + claimLine(3, "660201", "c", "1")
               + claim(4, "BX4", "[上传日期] = '2024-03-06 00:00:00'") + claimLine(4, "660201", "d", "1")
               + claim(5, "BX5", "[审批通过] = 0") + claimLine(5, "660201", "e", "1")
               + claim(6, "BX6", "[报销单类型] = NULL") + claimLine(6, "660201", "f", "1")
               + claim(7, "BX7", "[财务支付确认日期] = NULL") + claimLine(7, "660201", "g", "1")
               + claim(8, "BX8", "[报批日期] = NULL") + claimLine(8, "660201", "h", "1")
        << true << QStringList{};

    // Shared claim BX-S of D0, generated claims BX-G1 for D1 and BX-G2 for D2's share.
    const QString sharing = claim(10, "BX-S", "[报销单类型] = '分摊', [部门代号] = 'D0'") + claimLine(10, "6602", "审计费", "100")
        + claim(11, "BX-G1", "[报销单类型] = '分摊自动生成', [财务支付确认日期] = '2024-03-20 00:00:00'")
        + claimLine(11, "660201", "审计费分摊", "60", "3.6", "'222101'")
        + claim(12, "BX-G2", "[报销单类型] = '分摊自动生成', [部门代号] = 'D2'") + claimLine(12, "660201", "审计费分摊", "40")
        + "INSERT INTO [分摊单表] ([分摊单编号], [报销单ID]) VALUES ('FT1', 10);"
          "INSERT INTO [分摊单明细表] ([分摊单编号], [部门编号], [报销单编号]) VALUES ('FT1', 'D1', 'BX-G1'), "
          "('FT1', 'D2', 'BX-G2'), ('FT1', 'D1', '');";
    // The listed line mixes two records: the number BX-S comes from the shared claim, while the
    // date 2024-03-20, the amounts and id 11 come from the generated one. The id must remain that
    // of the generated claim, since two departments' claims share the number. D2's 40 isn't listed
    // for D1.
    QTest::newRow("generated claim under the shared claim's number")
        << sharing << false
        << QStringList{"付款凭证|BX-S|2024-03-20|审计费分摊|660201|办公费|60.00|0.00|P660201|11",
                       "付款凭证|BX-S|2024-03-20|审计费分摊税额|222101|应交增值税|3.60|0.00|P222101|11"};
    // A generated claim depends on its shared claim: once claim 10 isn't approved, claim 11
    // disappears although it is unchanged itself.
    QTest::newRow("shared claim not due: no generated claim")
        << sharing + "UPDATE [报销单表] SET [审批通过] = 0 WHERE [报销单ID] = 10;" << false << QStringList{};
    // The upload date is checked on the generated claim too; here the shared claim is still due
    // and claim 11 alone is marked as uploaded.
    QTest::newRow("generated claim uploaded")
        << sharing + "UPDATE [报销单表] SET [上传日期] = '2024-03-21 00:00:00' WHERE [报销单ID] = 11;" << false
        << QStringList{};

    // The date 2024-03-12 is the approval's. A credit stored as NULL reads as 0.00 rather than
    // dropping the line or failing.
    QTest::newRow("income voucher dated by its approval")
        << voucher(20, "SZ1", 0) + voucherLine(20, "6001", "0", "500") + voucherLine(20, "660201", "500", "NULL") << false
        << QStringList{"收入凭证|SZ1|2024-03-12|收费|6001|主营业务收入|0.00|500.00|P6001|20",
                       "收入凭证|SZ1|2024-03-12|收费|660201|办公费|500.00|0.00|P660201|20"};
    // Approval dates are stored as text in differing forms, and the day has to come out of each:
    // without leading zeros, with a T, a fraction and an offset, and with hour 24. The last one
    // means midnight at the end of the day, so 2024-03-12 24:00:00 becomes 2024-03-13.
    QTest::newRow("approval dates in other stored forms")
        << voucher(20, "SZ1", 0, "[审批日期] = '2024-3-12 9:05:00'") + voucherLine(20, "6001", "0", "1")
               + voucher(21, "SZ2", 0, "[审批日期] = '2024-03-12T10:20:30.1234567+08:00'") + voucherLine(21, "6001", "0", "2")
               + voucher(22, "SZ3", 0, "[审批日期] = '2024-03-12 24:00:00'") + voucherLine(22, "6001", "0", "3")
        << false
        << QStringList{"收入凭证|SZ1|2024-03-12|收费|6001|主营业务收入|0.00|1.00|P6001|20",
                       "收入凭证|SZ2|2024-03-12|收费|6001|主营业务收入|0.00|2.00|P6001|21",
                       "收入凭证|SZ3|2024-03-13|收费|6001|主营业务收入|0.00|3.00|P6001|22"};
    // As with the claims, each voucher breaks one condition, and NULL counts as not fulfilled both
    // for the approval and for 转帐.
    QTest::newRow("income vouchers that are not due")
        << voucher(20, "SZ1", 0, "[审批同意] = 0") + voucherLine(20, "6001", "0", "1")
               + voucher(21, "SZ2", 0, "[审批同意] = NULL") + voucherLine(21, "6001", "0", "1")
               + voucher(22, "SZ3", 0, "[交审日期] = NULL") + voucherLine(22, "6001", "0", "1")
               + voucher(23, "SZ4", 0, "[交审日期] = '2024-02-29 00:00:00'") + voucherLine(23, "6001", "0", "1")
               + voucher(24, "SZ5", 0, "[作废日期] = '2024-03-13 00:00:00'") + voucherLine(24, "6001", "0", "1")
               + voucher(25, "SZ6", 0, "[上传日期] = '2024-03-13 00:00:00'") + voucherLine(25, "6001", "0", "1")
               + voucher(26, "SZ7", 0, "[转帐] = NULL") + voucherLine(26, "6001", "0", "1")
        << true << QStringList{};
    // Approval doesn't matter for transfer vouchers: 0 and NULL are both listed. Their date is the
    // last day of the voucher date's month, so 2024-04-30 stays as it is, while ZZ3 falls before
    // the start month.
    QTest::newRow("transfer vouchers whatever their audit, at their month's end")
        << voucher(30, "ZZ1", 1, "[审批同意] = 0") + voucherLine(30, "6001", "0", "8")
               + voucher(31, "ZZ2", 1, "[审批同意] = NULL, [凭证日期] = '2024-04-30 00:00:00'") + voucherLine(31, "6001", "0", "9")
               + voucher(32, "ZZ3", 1, "[凭证日期] = '2024-02-10 00:00:00'") + voucherLine(32, "6001", "0", "1")
        << false
        << QStringList{"转帐凭证|ZZ1|2024-03-31|收费|6001|主营业务收入|0.00|8.00|P6001|30",
                       "转帐凭证|ZZ2|2024-04-30|收费|6001|主营业务收入|0.00|9.00|P6001|31"};
    // In a text comparison '2024-03-01' sorts before '2024-03-01 00:00:00', so a bound written
    // with a time would lose these two records. The row keeps the first day included for both
    // stored forms.
    QTest::newRow("dates without a time on the start month's first day")
        << voucher(20, "SZ1", 0, "[交审日期] = '2024-03-01'") + voucherLine(20, "6001", "0", "1")
               + voucher(30, "ZZ1", 1, "[凭证日期] = '2024-03-01'") + voucherLine(30, "6001", "0", "2")
        << false
        << QStringList{"收入凭证|SZ1|2024-03-12|收费|6001|主营业务收入|0.00|1.00|P6001|20",
                       "转帐凭证|ZZ1|2024-03-31|收费|6001|主营业务收入|0.00|2.00|P6001|30"};
    // The counterpart to the row above: accepting dates without a time mustn't let in the last day
    // of February, whether a time is stored with it or not.
    QTest::newRow("vouchers of the day before the start month, with a time or none")
        << voucher(20, "SZ1", 0, "[交审日期] = '2024-02-29 23:59:59'") + voucherLine(20, "6001", "0", "1")
               + voucher(21, "SZ2", 0, "[交审日期] = '2024-02-29'") + voucherLine(21, "6001", "0", "1")
               + voucher(30, "ZZ1", 1, "[凭证日期] = '2024-02-29 18:00:00'") + voucherLine(30, "6001", "0", "2")
               + voucher(31, "ZZ2", 1, "[凭证日期] = '2024-02-29'") + voucherLine(31, "6001", "0", "2")
        << true << QStringList{};
    // Claims and vouchers are numbered separately, so both can have id 7. The voucher is dropped
    // for its unmapped account 6602; if dropped records were remembered by id alone, claim 7 would
    // vanish with it.
    QTest::newRow("a voucher left out whole leaves the claim of the same key listed")
        << claim(7, "BX7") + claimLine(7, "660201", "纸", "3") + voucher(7, "SZ7", 0) + voucherLine(7, "6602", "0", "1")
        << false << QStringList{"付款凭证|BX7|2024-03-05|纸|660201|办公费|3.00|0.00|P660201|7"};
    // The records are inserted in the opposite order and the transfer voucher has a higher id than
    // the income voucher, so the claim coming first can be due to neither insertion nor id.
    QTest::newRow("payment, income and transfer lines in this order")
        << voucher(31, "ZZ1", 1) + voucherLine(31, "6001", "0", "2") + voucher(30, "SZ1", 0) + voucherLine(30, "6001", "0", "1")
               + claim(1, "BX9") + claimLine(1, "660201", "纸", "3")
        << false
        << QStringList{"付款凭证|BX9|2024-03-05|纸|660201|办公费|3.00|0.00|P660201|1",
                       "收入凭证|SZ1|2024-03-12|收费|6001|主营业务收入|0.00|1.00|P6001|30",
                       "转帐凭证|ZZ1|2024-03-31|收费|6001|主营业务收入|0.00|2.00|P6001|31"};
}

void tst_VoucherExtraction::extraction()
{
    // The row's SQL is added to the base data before listing. The comparison covers the whole
    // list, so a surplus line or a changed order fails as well as a wrong value.
    QFETCH(QString, rows);
    QFETCH(bool, keepUnmapped);
    QFETCH(QStringList, lines);
    m_db->exec(rows);
    QStringList got;
    for (const UploadLine &line : list(keepUnmapped))
        got << brief(line);
    QCOMPARE(got, lines);
}

void tst_VoucherExtraction::lineFields()
{
    // One expense with tax gives two lines, enough to check that numbering starts at 1 and that
    // the tax line carries the same voucher values as its expense.
    m_db->exec(claim(1, "BX1") + claimLine(1, "660201", "纸", "10", "1.3", "'222101'"));
    const QList<UploadLine> lines = list(false);
    QCOMPARE(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const UploadLine &line = lines[i];
        QCOMPARE(line.number, i + 1);
        QCOMPARE(line.voucher->department, QStringLiteral("D1 物业一部"));
        QCOMPARE(line.voucher->packageDepartment, QStringLiteral("K1"));
        QCOMPARE(line.voucher->itemId, QStringLiteral("1001"));
        QCOMPARE(line.voucher->dealerId, QStringLiteral("C1"));
        QCOMPARE(line.voucher->method, QStringLiteral("现金"));
        QCOMPARE(line.voucher->counterAccount, QStringLiteral("1001 库存现金"));
    }
    // The package's account name comes from each line's own mapping, so the tax line has a
    // different one from its expense.
    QCOMPARE(lines[0].packageAccountName, QStringLiteral("办公费P"));
    QCOMPARE(lines[1].packageAccountName, QStringLiteral("增值税P"));
}

// A long list holds a voucher's values once, not once per line.
void tst_VoucherExtraction::linesOfOneVoucherShareItsValues_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("vouchers");
    // BX1 gives an expense, its tax and a second expense, BX2 an expense and its tax: five lines
    // over two vouchers.
    QTest::newRow("claims with tax lines")
        << claim(1, "BX1") + claimLine(1, "660201", "纸", "10", "1.3", "'222101'")
               + claimLine(1, "660202", "车费", "7") + claim(2, "BX2")
               + claimLine(2, "660201", "笔", "3", "0.39", "'222101'")
        << 5 << 2;
    QTest::newRow("income vouchers")
        << voucher(1, "SZ1", 0) + voucherLine(1, "660201", "100", "0") + voucherLine(1, "6001", "0", "100")
               + voucher(2, "SZ2", 0) + voucherLine(2, "660201", "50", "0") + voucherLine(2, "6001", "0", "50")
        << 4 << 2;
}

void tst_VoucherExtraction::linesOfOneVoucherShareItsValues()
{
    QFETCH(QString, rows);
    QFETCH(int, lines);
    QFETCH(int, vouchers);
    m_db->exec(rows);
    const QList<UploadLine> listed = list(false);
    // Distinct addresses are counted, so two equal copies would count as two. constData() reads
    // without detaching, and `listed` keeps the vouchers alive so that an address can't be reused
    // during the count.
    QSet<const UploadVoucher *> held;
    for (const UploadLine &line : listed)
        held.insert(line.voucher.constData());
    QCOMPARE(listed.size(), lines);
    QCOMPARE(held.size(), vouchers);
}

void tst_VoucherExtraction::counterAccount_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("method");
    // A stored account wins over the defaults. Without one, 现金 takes the cash default and the
    // other methods tried here take the bank default; with no method at all the account stays
    // empty.
    QTest::newRow("claim's own") << claim(1, "BX1", "[付款方式] = '银行-网上银行', [用友对应科目] = '100202 建行'")
                                 << "100202 建行" << "银行-网上银行";
    QTest::newRow("cash default") << claim(1, "BX1", "[用友对应科目] = NULL") << "1001 现金默认" << "现金";
    QTest::newRow("bank default") << claim(1, "BX1", "[用友对应科目] = '', [付款方式] = '内部结算'") << "100201 银行默认"
                                  << "内部结算";
    QTest::newRow("neither") << claim(1, "BX1", "[用友对应科目] = NULL, [付款方式] = NULL") << "" << "";
    QTest::newRow("income voucher, bank default") << voucher(20, "SZ1", 0, "[收款方式] = '转账'") << "100201 银行默认"
                                                  << "转账";
    // The voucher has an account of its own, yet neither account nor method is passed on for a
    // transfer.
    QTest::newRow("transfer voucher carries none") << voucher(20, "ZZ1", 1, "[用友对应科目] = '1001 库存现金'") << "" << "";
}

void tst_VoucherExtraction::counterAccount()
{
    QFETCH(QString, rows);
    QFETCH(QString, counter);
    QFETCH(QString, method);
    // Both defaults are set for each row and their texts differ from the stored accounts, so the
    // result shows which source was used.
    Settings::setValue(Settings::kOwnSection, QStringLiteral("DefaultCashAccount"), QStringLiteral("1001 现金默认"));
    Settings::setValue(Settings::kOwnSection, QStringLiteral("DefaultBankAccount"), QStringLiteral("100201 银行默认"));
    // Lines for claim 1 and voucher 20 are both inserted, though a row creates just one of the two
    // records. The other line has no record to belong to, and the size check below confirms it
    // isn't listed.
    m_db->exec(rows + claimLine(1, "660201", "纸", "1") + voucherLine(20, "6001", "0", "1"));
    const QList<UploadLine> lines = list(false);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].voucher->counterAccount, counter);
    QCOMPARE(lines[0].voucher->method, method);
}

void tst_VoucherExtraction::attachmentsCountPerRecord()
{
    // Attachments hang on claim lines but are counted per claim: two on the first line and one on
    // the second make 3 for BX1. For the voucher each row counts once, so the range 0002-0009 adds
    // one, not eight.
    m_db->exec(claim(1, "BX1") + claimLine(1, "660201", "纸", "10", "1", "'222101'") + claimLine(1, "660202", "车", "5")
               + claim(2, "BX2") + claimLine(2, "660201", "笔", "1")
               + "INSERT INTO [报销附件] ([报销单明细ID]) VALUES (1), (1), (2);" + voucher(20, "SZ1", 0)
               + voucherLine(20, "6001", "0", "1") + voucherLine(20, "660201", "1", "0")
               + "INSERT INTO [收入凭证附件清单] ([凭证ID], [票据本编号], [票据编号], [金额], [税额]) VALUES "
                 "(20, 'B1', '0001', 1, 0), (20, 'B1', '0002-0009', 1, 0), (20, 'B2', '0100', 1, 0);");
    QList<int> counts;
    for (const UploadLine &line : list(false))
        counts << line.voucher->attachments;
    // In list order: BX1's expense, its tax line and its second expense, then BX2 without
    // attachments, then the two voucher lines. Joining attachments directly to lines would give
    // differing counts or repeat lines.
    QCOMPARE(counts, (QList<int>{3, 3, 3, 0, 3, 3}));
}

void tst_VoucherExtraction::doubledMappingRefusesTheListing_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("named");
    // Two mappings for one account would turn one expense into two lines and double its amount, so
    // the listing is refused and the message names the account, department and package.
    QTest::newRow("account mapped twice")
        << "INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [科目代号], [第三方科目代号]) "
           "VALUES ('博科', 'D1', '660201', 'P660201B');"
        << "科目【660201】在部门【D1】第三方财务软件【博科】的科目对照表中有多条记录";
    QTest::newRow("department mapped twice")
        << "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [对应部门代号]) VALUES ('博科', 'D1', 'K9');"
        << "部门【D1】在第三方财务软件【博科】的部门对照表中有多条记录";
}

void tst_VoucherExtraction::doubledMappingRefusesTheListing()
{
    QFETCH(QString, rows);
    QFETCH(QString, named);
    // The other package's rows never double a line.
    m_db->exec(rows + claim(1, "BX1") + claimLine(1, "660201", "纸", "10")
               + "INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [科目代号], [第三方科目代号]) "
                 "VALUES ('用友', 'D1', '660201', 'Y660201');");
    UploadDocument document(DBConnection());
    QVERIFY(document.activate().isDone());
    const Outcome outcome = document.list({{"D1", "物业一部"}}, false, kUser);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    // The message goes on after the part given in the row, so just its beginning is compared.
    QVERIFY2(outcome.message().text.startsWith(named), qPrintable(outcome.message().text));
    QVERIFY(document.lines().isEmpty());
}

void tst_VoucherExtraction::voucherLinesWithoutALineKey_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("listed") << "" << "";
    QTest::newRow("account mapped twice")
        << "INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [科目代号], [第三方科目代号]) "
           "VALUES ('博科', 'D1', '6001', 'P6001B');"
        << "科目【6001】在部门【D1】第三方财务软件【博科】的科目对照表中有多条记录";
    QTest::newRow("department mapped twice")
        << "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [对应部门代号]) VALUES ('博科', 'D1', 'K9');"
        << "部门【D1】在第三方财务软件【博科】的部门对照表中有多条记录";
}

void tst_VoucherExtraction::voucherLinesWithoutALineKey()
{
    QFETCH(QString, rows);
    QFETCH(QString, refusal);
    // The script from incomeLinesWithoutKey() runs ahead of the inserts, so the voucher lines go
    // into the tables as it leaves them. Lines must still be listed once each and doubled mappings
    // still be noticed.
    m_db->exec(incomeLinesWithoutKey() + rows + voucher(20, "SZ1", 0) + voucherLine(20, "6001", "0", "5")
               + voucherLine(20, "660201", "5", "0") + voucher(30, "ZZ1", 1) + voucherLine(30, "6001", "0", "2"));
    UploadDocument document(DBConnection());
    QVERIFY(document.activate().isDone());
    const Outcome outcome = document.list({{"D1", "物业一部"}}, false, kUser);
    // With no refusal expected the outcome itself is checked, because any text starts with an
    // empty string and the comparison would prove nothing.
    QVERIFY2(refusal.isEmpty() ? outcome.isDone() : outcome.message().text.startsWith(refusal),
             qPrintable(outcome.message().text));
    QStringList got;
    for (const UploadLine &line : document.lines())
        got << brief(line);
    const QStringList listed{"收入凭证|SZ1|2024-03-12|收费|6001|主营业务收入|0.00|5.00|P6001|20",
                             "收入凭证|SZ1|2024-03-12|收费|660201|办公费|5.00|0.00|P660201|20",
                             "转帐凭证|ZZ1|2024-03-31|收费|6001|主营业务收入|0.00|2.00|P6001|30"};
    QCOMPARE(got, refusal.isEmpty() ? listed : QStringList());
    const auto older = VoucherExtraction::olderLines(DBConnection(), {"D1", "物业一部"}, QStringLiteral("博科"));
    // The older window uses account mappings but no department mapping. A doubled account (a
    // message starting with 科目) must therefore refuse its list too, while a doubled department
    // must not.
    QCOMPARE(older.refusal.isEmpty(), !refusal.startsWith(QStringLiteral("科目")));
}

void tst_VoucherExtraction::outOfRangeAmountRefusesTheListing_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("message");
    // The bound itself is already refused: -1000000000000000 is out of range on the negative side,
    // and tax is held to the same limit as the amount.
    const QString named = QStringLiteral("报销单【BX2】(ID：2)的金额超出允许的范围，凭证列表不能生成，请先核对它的金额！");
    QTest::newRow("amount of 1e15 with decimals") << claim(2, "BX2") + claimLine(2, "660201", "纸", "1000000000000000.16")
                                                  << named;
    QTest::newRow("negative amount") << claim(2, "BX2") + claimLine(2, "660201", "纸", "-1000000000000000") << named;
    QTest::newRow("tax of 1e15") << claim(2, "BX2") + claimLine(2, "660201", "纸", "10", "1e15", "'222101'") << named;
    QTest::newRow("income voucher") << voucher(7, "SR7", 0) + voucherLine(7, "6001", "0", "2e15")
                                    << "收入凭证【SR7】(ID：7)的金额超出允许的范围，凭证列表不能生成，请先核对它的金额！";
    // Each amount fits, their total does not: the records that carry it there are named.
    QTest::newRow("total beyond the range")
        << claim(2, "BX2") + claimLine(2, "660201", "纸", "500000000000000") + claim(3, "BX3")
               + claimLine(3, "660202", "车", "500000000000000")
        << "借方金额合计超出允许的范围，凭证列表不能生成，请先核对以下凭证的金额：\n报销单【BX2】(ID：2)\n报销单【BX3】(ID：3)";
    // BX2's two lines come to 900000000000000; BX3's 100000000000000 and BX1's 10 bring the total
    // to 1000000000000010. The message names BX2 alone, once, although two of its lines count.
    QTest::newRow("one record alone carries the total beyond the range")
        << claim(2, "BX2") + claimLine(2, "660201", "纸", "400000000000000") + claimLine(2, "660202", "车", "500000000000000")
               + claim(3, "BX3") + claimLine(3, "660202", "车", "100000000000000")
        << "借方金额合计超出允许的范围，凭证列表不能生成，请先核对以下凭证的金额：\n报销单【BX2】(ID：2)";
    // The credits add up to 700000000000000 - 100000000000000 + 700000000000000 =
    // 1300000000000000. SR8 lowers the total and so isn't named.
    QTest::newRow("credit total beyond the range")
        << voucher(7, "SR7", 0) + voucherLine(7, "6001", "0", "700000000000000") + voucher(8, "SR8", 0)
               + voucherLine(8, "6001", "0", "-100000000000000") + voucher(9, "SR9", 0)
               + voucherLine(9, "6001", "0", "700000000000000")
        << "贷方金额合计超出允许的范围，凭证列表不能生成，请先核对以下凭证的金额：\n收入凭证【SR7】(ID：7)\n收入凭证【SR9】(ID：9)";
}

void tst_VoucherExtraction::outOfRangeAmountRefusesTheListing()
{
    QFETCH(QString, rows);
    QFETCH(QString, message);
    // BX1 is a valid claim in each row: one record out of range has to refuse the whole list, not
    // just go missing from it.
    m_db->exec(claim(1, "BX1") + claimLine(1, "660201", "纸", "10") + rows);
    UploadDocument document(DBConnection());
    QVERIFY(document.activate().isDone());
    const Outcome outcome = document.list({{"D1", "物业一部"}}, true, kUser);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    // The complete message is compared, including the lines that name the records of an excessive
    // total.
    QCOMPARE(outcome.message().wholeText(), message);
    QVERIFY(document.lines().isEmpty());
    // The totals must be empty along with the lines, so that no partial sum remains from the
    // records read before the refusal.
    QCOMPARE(document.totals().debit, Money());
}

void tst_VoucherExtraction::approvedWithoutApprovalDateIsRefused_data()
{
    QTest::addColumn<QString>("approved"); // SZ2's 审批日期 as stored
    QTest::addColumn<QString>("message");
    const QString after = QStringLiteral("，凭证列表不能生成，请先核对它的审批！");
    // A missing date and an unreadable one get different messages; the unreadable one is quoted as
    // stored so that the user can find it.
    QTest::newRow("none") << "NULL" << QStringLiteral("收入凭证【SZ2】(ID：21)没有审批日期") + after;
    // Stored, but naming no day: the voucher would go out with an empty date.
    QTest::newRow("a text") << "'待定'" << QStringLiteral("收入凭证【SZ2】(ID：21)的审批日期【待定】不是有效的日期") + after;
    QTest::newRow("an empty text") << "''" << QStringLiteral("收入凭证【SZ2】(ID：21)的审批日期【】不是有效的日期") + after;
    // The text has the right shape but 2024 has no 30 February, so checking the pattern alone
    // would let it through.
    QTest::newRow("a day the calendar lacks")
        << "'2024-02-30 00:00:00'"
        << QStringLiteral("收入凭证【SZ2】(ID：21)的审批日期【2024-02-30 00:00:00】不是有效的日期") + after;
}

void tst_VoucherExtraction::approvedWithoutApprovalDateIsRefused()
{
    QFETCH(QString, approved);
    QFETCH(QString, message);
    // The value is put into the SQL as it stands, which is why the rows bring their own quotes or
    // a bare NULL. SZ1 is in order, and it too must be withheld.
    m_db->exec(voucher(20, "SZ1", 0) + voucherLine(20, "6001", "0", "1") + voucher(21, "SZ2", 0, "[审批日期] = " + approved)
               + voucherLine(21, "6001", "0", "2"));
    UploadDocument document(DBConnection());
    QVERIFY(document.activate().isDone());
    const Outcome outcome = document.list({{"D1", "物业一部"}}, false, kUser);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, message);
    QVERIFY(document.lines().isEmpty());
}

void tst_VoucherExtraction::numberingRunsOnAcrossDepartments()
{
    // The base data has no department mapping for D3, so one is added; without it claim BX2 would
    // not be listed at all.
    m_db->exec(claim(1, "BX1") + claimLine(1, "660201", "纸", "10") + claim(2, "BX2", "[部门代号] = 'D3'")
               + claimLine(2, "660201", "笔", "1") + claim(3, "BX3") + claimLine(3, "660202", "车", "2")
               + "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [对应部门代号]) VALUES ('博科', 'D3', 'K3');");
    QStringList got;
    // Departments are listed in the order given, not by code: D3 comes first, and D1 continues
    // with number 2 instead of starting again at 1.
    for (const UploadLine &line : list(true, {{"D3", "财务部"}, {"D1", "物业一部"}}))
        got << QString::number(line.number) + u' ' + line.voucher->voucherNumber + u' ' + line.voucher->department;
    QCOMPARE(got, (QStringList{"1 BX2 D3 财务部", "2 BX1 D1 物业一部", "3 BX3 D1 物业一部"}));
}

void tst_VoucherExtraction::noPackageNamed()
{
    m_db->exec(claim(1, "BX1") + claimLine(1, "660201", "纸", "10") + "DELETE FROM [SystemSetup] WHERE [Code] = '第三方财务软件';");
    UploadDocument document(DBConnection());
    QVERIFY(document.activate().isDone());
    const Outcome outcome = document.list({{"D1", "物业一部"}}, true, kUser);
    // A missing package name is reported as such. Without this check no mapping could match, and
    // the user would see an empty or wholly unmapped list with no reason given.
    QCOMPARE(outcome.message().text, QStringLiteral("第三方财务软件名称没有设置,请系统管理员设置!"));
    QVERIFY(document.lines().isEmpty());
}

// A long list's block goes before the next list is read, not once it is read: two lists never live side
// by side. A listing refused before it reads shows what was kept of the old one.
void tst_VoucherExtraction::relistingLetsTheOldListGoFirst()
{
    // Both windows' documents must hold lines before the refused listing; otherwise a capacity of
    // 0 afterwards would prove nothing.
    m_db->exec(claim(1, "BX1") + claimLine(1, "660201", "纸", "10"));
    UploadDocument document(DBConnection());
    QVERIFY(document.activate().isDone());
    QVERIFY(document.list({{"D1", "物业一部"}}, true, kUser).isDone());
    OlderUploadDocument older(DBConnection());
    older.choose(QStringLiteral("D1"));
    QVERIFY(older.list(kUser).isDone());
    QVERIFY(!document.lines().isEmpty() && !older.lines().isEmpty());
    // The setting is removed after both documents have listed successfully, so the second attempt
    // is refused because the package name is looked up anew for each listing.
    m_db->exec("DELETE FROM [SystemSetup] WHERE [Code] = '第三方财务软件';");
    QCOMPARE(document.list({{"D1", "物业一部"}}, true, kUser).kind(), Outcome::Kind::Refused);
    QCOMPARE(older.list(kUser).kind(), Outcome::Kind::Refused);
    // An emptied list can still hold its memory, so isEmpty() wouldn't be enough here; a capacity
    // of 0 shows that the block itself is gone.
    QCOMPARE(document.lines().capacity(), 0);
    QCOMPARE(older.lines().capacity(), 0);
}

void tst_VoucherExtraction::monthEnd_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("end");
    // February in a leap and a common year shows that the length isn't fixed, December that the
    // year doesn't roll over, and 31 January that a date already at the end stays put.
    QTest::newRow("leap February") << QDate(2024, 2, 10) << QDate(2024, 2, 29);
    QTest::newRow("February") << QDate(2023, 2, 10) << QDate(2023, 2, 28);
    QTest::newRow("December") << QDate(2023, 12, 5) << QDate(2023, 12, 31);
    QTest::newRow("last day") << QDate(2023, 1, 31) << QDate(2023, 1, 31);
}

void tst_VoucherExtraction::monthEnd()
{
    QFETCH(QDate, date);
    QFETCH(QDate, end);
    QCOMPARE(VoucherExtraction::monthEnd(date), end);
}

// The older window: from 2013 on, dated by submission, no department mapping, unmapped lines kept in red.
void tst_VoucherExtraction::olderWindowLines()
{
    // The records belong to D2, for which the upload list gives nothing as it has no department
    // mapping. BX3, submitted on the last day of 2012, and BX4, a shared claim, must not appear.
    m_db->exec(claim(1, "BX1", "[部门代号] = 'D2', [报批日期] = '2013-01-01 00:00:00'")
               + claimLine(1, "660201", "纸", "10", "1.3", "'222101'") + claimLine(1, "9999", "无科目", "1")
               + claim(2, "BX2", "[部门代号] = 'D2', [报批日期] = '2013-02-01 00:00:00'") + claimLine(2, "660202", "车", "2")
               + claim(3, "BX3", "[部门代号] = 'D2', [报批日期] = '2012-12-31 00:00:00'") + claimLine(3, "660202", "车", "2")
               + claim(4, "BX4", "[部门代号] = 'D2', [报销单类型] = '分摊'") + claimLine(4, "660202", "车", "2")
               + voucher(20, "SZ1", 0, "[收款部门编号] = 'D2', [交审日期] = '2013-05-06 00:00:00'")
               + voucherLine(20, "6001", "0", "5") + voucher(21, "ZZ1", 1, "[收款部门编号] = 'D2', [审批同意] = 0")
               + voucherLine(21, "6001", "0", "6"));
    // The older list is read directly, without a document, and takes the package name as an
    // argument instead of from the settings.
    const auto extracted = VoucherExtraction::olderLines(DBConnection(), {"D2", "物业二部"}, QStringLiteral("博科"));
    QVERIFY(extracted.refusal.isEmpty());
    QStringList got;
    for (const UploadLine &line : extracted.lines)
        got << brief(line);
    // Claims and income vouchers carry their submission date here, such as 2013-05-06 for SZ1 in
    // place of its approval date. The transfer voucher keeps its month's end and needs no
    // approval. The package account is empty on each line.
    QCOMPARE(got, (QStringList{"付款凭证|BX2|2013-02-01|车|660202|差旅费|2.00|0.00||2",
                               "收入凭证|SZ1|2013-05-06|收费|6001|主营业务收入|0.00|5.00||20",
                               "转帐凭证|ZZ1|2024-03-31|收费|6001|主营业务收入|0.00|6.00||21"}));
}

// The demo lists 物业一部's and 财务部's vouchers at once; 财务部's claim shows red once checked.
void tst_VoucherExtraction::demoData()
{
    // Replaces the database init() made with the demo data, so the new one must be connected
    // before anything is listed.
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    const QList<VoucherExtraction::Department> both = {{"02", "物业一部"}, {"0101", "财务部"}};
    const QList<UploadLine> lines = list(false, both);
    QStringList kinds;
    for (const UploadLine &line : lines)
        kinds << line.voucher->kind + u' ' + line.voucher->voucherNumber;
    // Reduces lines to vouchers, keeping the first occurrence and thus the list order. An income
    // voucher can follow a transfer voucher because the kinds are ordered within a department, and
    // the second department starts over.
    kinds.removeDuplicates();
    QCOMPARE(kinds, (QStringList{"付款凭证 BX2026110101", "付款凭证 BX2026110104", "付款凭证 BX2026110106",
                                 "付款凭证 BX2026120102", "付款凭证 BX-UP-FT01", "收入凭证 SZ-UP-0001",
                                 "转帐凭证 SZ-UP-0002", "收入凭证 SZ-UP-0003"}));
    QVERIFY(!anyUnmapped(lines));
    const QList<UploadLine> checked = list(true, both);
    // Keeping unmapped lines adds exactly one line, so the claim left out above consists of that
    // single line.
    QCOMPARE(checked.size(), lines.size() + 1);
    QVERIFY(anyUnmapped(checked));
}

namespace {

// The tables a file of years of work holds many rows of.
const QStringList kLargeTables = {"报销单表", "报销单明细", "报销附件", "分摊单表", "分摊单明细表",
                                  "收入凭证", "收入凭证明细", "收入凭证附件清单"};

// The table a statement reads under `alias` (or the alias itself when it names a table).
QString tableOf(const QString &tsql, const QString &alias)
{
    // A plan step names a table by its alias, while the SQL has it as a bracketed name followed by
    // the alias: for "FROM [报销单表] b" and alias b this captures 报销单表. The lookahead demands a
    // space, a closing bracket or the end, so that b doesn't match a longer alias beginning with
    // b.
    const QRegularExpression named(QStringLiteral("\\[([^\\]]+)\\] %1(?=[ )]|$)").arg(QRegularExpression::escape(alias)));
    const QRegularExpressionMatch match = named.match(tsql);
    return match.hasMatch() ? match.captured(1) : alias;
}

} // namespace

QStringList tst_VoucherExtraction::listStatements(bool older)
{
    // Runs a listing while its SQL is being recorded and splits the record into one statement per
    // line. For the upload list this includes whatever activating the document sends. The lines
    // themselves are ignored; what matters is which statements were sent.
    return statementsSentBy(m_db->folder(), [&] {
               if (older)
                   VoucherExtraction::olderLines(DBConnection(), {"D1", "物业一部"}, QStringLiteral("博科"));
               else
                   list(false);
           })
        .split(u'\n', Qt::SkipEmptyParts);
}

namespace {

// A statement that reads the claims or vouchers listed.
bool readsRecords(const QString &tsql)
{
    // Recognises the statements by table and alias as written in the listing's SQL. Renaming b or
    // v there makes this miss them, and the counts in the tests below then fail.
    return tsql.contains(QStringLiteral("FROM [报销单表] b")) || tsql.contains(QStringLiteral("[收入凭证] v "));
}

} // namespace

void tst_VoucherExtraction::listSeeksItsRecords_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<int>("reads");
    // The number of statements expected to read claims or vouchers, which must be adjusted when a
    // listing is split into more queries or merged into fewer.
    QTest::newRow("upload list") << false << 4;
    QTest::newRow("older window's list") << true << 3;
}

// A fresh file has no statistics, as the office's own may not: every statement a list sends finds
// its claims and vouchers through an index, never by walking a table of years of them.
void tst_VoucherExtraction::listSeeksItsRecords()
{
    QFETCH(bool, older);
    QFETCH(int, reads);
    // SQLite's query plan says SCAN where it walks a table or index from end to end and SEARCH
    // where it seeks by key. The word after it is the table or its alias.
    static const QRegularExpression walk(QStringLiteral("^SCAN (\\S+)"));
    int recordReads = 0;
    for (const QString &tsql : listStatements(older)) {
        if (readsRecords(tsql))
            ++recordReads;
        for (const QString &step : planOf(m_db->file(), tsql)) {
            const QRegularExpressionMatch scan = walk.match(step);
            // Scans of small tables, such as the mappings, are accepted; just those on
            // kLargeTables fail. The plan step and its statement are printed to show which query
            // lost its index.
            QVERIFY2(!scan.hasMatch() || !kLargeTables.contains(tableOf(tsql, scan.captured(1))),
                     qPrintable(step + QStringLiteral(" in ") + tsql));
        }
    }
    // Without this count the test would also pass if no statement had been recorded or recognised.
    QCOMPARE(recordReads, reads);
}

void tst_VoucherExtraction::listReadsOnlyPendingRecords_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<bool>("history");
    QTest::newRow("upload list, fresh file") << false << false;
    QTest::newRow("upload list, years of history") << false << true;
    QTest::newRow("older window's list, fresh file") << true << false;
    QTest::newRow("older window's list, years of history") << true << true;
}

// Years of uploaded claims and vouchers are never read: a list seeks its claims and vouchers through
// the indexes that hold the records not yet uploaded alone, and a department's shares only for those
// claims, whether the engine knows the file's statistics or not.
void tst_VoucherExtraction::listReadsOnlyPendingRecords()
{
    QFETCH(bool, older);
    QFETCH(bool, history);
    // The history has to be loaded before the statements are recorded and explained, since the
    // planner may choose other indexes once it has statistics for the file.
    if (history)
        QVERIFY(m_db->exec(OfficeHistory::sql()));
    // Unlike the pattern in the previous test this takes both kinds of access, because an index
    // search can also run through uploaded records if the index contains them.
    static const QRegularExpression read(QStringLiteral("^(?:SEARCH|SCAN) (\\S+)"));
    int pendingReads = 0;
    for (const QString &tsql : listStatements(older)) {
        if (!readsRecords(tsql))
            continue;
        for (const QString &step : planOf(m_db->file(), tsql)) {
            const QRegularExpressionMatch match = read.match(step);
            const QString table = match.hasMatch() ? tableOf(tsql, match.captured(1)) : QString();
            const QByteArray context = (step + QStringLiteral(" in ") + tsql).toUtf8();
            // Shares must be sought by claim number. Seeking them by department would go through
            // all the shares that department ever had.
            if (table == QStringLiteral("分摊单明细表"))
                QVERIFY2(step.contains(QStringLiteral("报销单编号=?")), context.constData());
            const bool records = table == QStringLiteral("报销单表") || table == QStringLiteral("收入凭证");
            // A step by primary key fetches a single record already known from another step, so it
            // can't run through the history and needs no partial index.
            if (!records || step.contains(QStringLiteral("INTEGER PRIMARY KEY")))
                continue;
            // The index used for claims and vouchers must be a partial one restricted to records
            // without an upload date. Its size then follows the pending records, not the years of
            // uploaded ones. Changing that index's condition or the matching term in the query
            // breaks this.
            QVERIFY2(partialIndexCondition(m_db->file(), step) == QStringLiteral("[上传日期] IS NULL"), context.constData());
            ++pendingReads;
        }
    }
    // Guards against passing without having checked a single step, for instance if the wording of
    // the plan no longer matched the pattern.
    QVERIFY(pendingReads > 0);
}

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// at the end, after the class; without it the program wouldn't link.
QTEST_MAIN(tst_VoucherExtraction)
#include "tst_voucherextraction.moc"
