/*
 * Runs payment confirmations against a real SQLite test database and checks what they leave in it:
 * the slip, its lines, the stamps on the claims and the marks on contract payments. init() builds
 * a fresh database and responder for each data row. Most tests then confirm through confirm() and
 * read the result back as text with rows(), or compare everything() before and after to prove that
 * a refused or failed payment changed nothing. Others hold a PaymentDocument themselves, because
 * they act before, during or after the confirmation. The last tests capture or count the
 * statements sent and inspect their query plans, so they guard the indexes and the number of round
 * trips, not the stored data.
 */
#include "payment/core/ClaimLists.h"
#include "payment/core/PaymentConfirmation.h"
#include "payment/core/PaymentDocument.h"
#include "db/DbError.h"
#include "base/Money.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "session/core/DbConnection.h"
#include "session/Presenter.h"
#include "support/OfficeHistory.h"
#include "support/StatementLog.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

#include <sys/stat.h>

// Claims on every page: 1 ordinary, 2 a contract payment, 3 shared by cost-sharing FT1, 4 ordinary,
// 5 without a voucher number. FT1 generated 31 (unpaid), 32 (void) and 33 (paid on an earlier slip),
// and has a line naming no claim.
class tst_PaymentConfirmation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writes_data();
    void writes();
    void slipNumber_data();
    void slipNumber();
    void refused_data();
    void refused();
    void failureWritesNothing_data();
    void failureWritesNothing();
    void folderThatTakesNoFileIsSaidWithTheSlip_data();
    void folderThatTakesNoFileIsSaidWithTheSlip();
    void secondCashier_data();
    void secondCashier();
    void clicksWhileWritingChangeNothing();
    void paymentFileIsTheConfirmedSlips();
    void confirmationSeeksItsClaims();
    void serialReadSeeksItsYear_data();
    void serialReadSeeksItsYear();
    void pagesReadOnlyUnpaidClaims_data();
    void pagesReadOnlyUnpaidClaims();
    void statementsDoNotGrowWithClaims_data();
    void statementsDoNotGrowWithClaims();

private:
    // Confirms on the page's document, its claims marked as given; what the user would see goes to the responder.
    QString confirm(PaymentPage page, const QList<int> &marked, const QString &counterAccount = kAccount,
                    const QDateTime &picked = kPicked);
    QStringList rows(const QString &select) const;
    QStringList everything() const;

    static inline const QString kAccount = QStringLiteral("1001 库存现金");
    // A fixed moment in the past, so that a date taken from the picker cannot be mistaken for one
    // taken from the clock. Most expected slip numbers carry its year, 2024.
    static inline const QDateTime kPicked{QDate(2024, 3, 15), QTime(10, 20, 30)};

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    // Counts calls of the wait callback that confirm() passes on. It tells a refusal made before
    // the wait is shown (0) from one made after it (1).
    int m_waitShown = 0;
};

// Lets PaymentPage travel through the QTest data tables, where addColumn and QFETCH need a known
// metatype.
Q_DECLARE_METATYPE(PaymentPage)

namespace {

// One claim in page-neutral form. listedClaims() turns it into a ClaimRow, whose payee fields
// depend on the page.
struct ListedClaim
{
    int id;
    QString number;
    QString type;
    QString voucher;
    QString amount;
    QString payee;
    QString bank;
    QString account;
};

// Must agree with kClaims on id, number, type and voucher number. Amounts and payees exist only
// here, so those found in the slip lines must have come from the listed rows. The gaps are
// deliberate cases: claim 2 has no bank or account, claim 3 no payee, claim 5 no voucher number.
const QList<ListedClaim> kListed{
    {1, "BX001", "普通", "o202403000001", "100.50", "张三", "工商银行", "6222001"},
    {2, "BX002", "合同付款", "o202403000002", "200.25", "李四", "", ""},
    {3, "BX003", "分摊", "o202403000003", "0.25", "", "建设银行", "6217"},
    {4, "BX004", "普通", "o202403000004", "7.00", "王五", "农业银行", "6228"},
    {5, "BX005", "普通", "", "9.00", "赵六", "", ""},
};

// The claims as a page lists them, with the pay marks given: the payee, bank and account
// where the page reads them.
QList<ClaimRow> listedClaims(PaymentPage page, const QList<int> &marked)
{
    QList<ClaimRow> claims;
    for (const ListedClaim &c : kListed) {
        ClaimRow row;
        row.id = c.id;
        row.number = c.number;
        row.type = c.type;
        row.voucherNumber = c.voucher;
        row.amount = Money::parse(c.amount).value();
        // The cash page reads the claimant and card fields, the other two pages the other party's.
        // Only one set is filled, so a line built from the wrong set would come out empty and fail
        // writes().
        if (page == PaymentPage::Cash) {
            row.claimant = c.payee;
            row.cardBank = c.bank;
            row.cardNumber = c.account;
        } else {
            row.otherParty = c.payee;
            row.otherPartyBank = c.bank;
            row.otherPartyAccount = c.account;
        }
        row.payMark = marked.contains(c.id);
        claims << row;
    }
    return claims;
}

// The stored side of the claims in kListed, plus rows a page does not list. Claims 31 to 33 reach
// a confirmation only through FT1, when claim 3 is paid. Contract payments 1 and 3 name claim
// BX002 and payment 2 names BX999, which no claim has, so a stamp that is too wide or stops at the
// first match shows up.
const QString kClaims = QStringLiteral(
    "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [审批日期], [审批通过], [出纳退回], [凭证编号], "
    "[作废日期], [财务支付确认日期], [报销支付单编号], [用友对应科目]) VALUES "
    "(1, 'BX001', '普通', '2024-03-01 00:00:00', 1, 0, 'o202403000001', NULL, NULL, NULL, NULL), "
    "(2, 'BX002', '合同付款', '2024-03-01 00:00:00', 1, 0, 'o202403000002', NULL, NULL, NULL, NULL), "
    "(3, 'BX003', '分摊', '2024-03-01 00:00:00', 1, 0, 'o202403000003', NULL, NULL, NULL, NULL), "
    "(4, 'BX004', '普通', '2024-03-01 00:00:00', 1, 0, 'o202403000004', NULL, NULL, NULL, NULL), "
    "(5, 'BX005', '普通', '2024-03-01 00:00:00', 1, 0, NULL, NULL, NULL, NULL, NULL), "
    "(31, 'BX031', '分摊自动生成', NULL, 0, 0, NULL, NULL, NULL, NULL, NULL), "
    "(32, 'BX032', '分摊自动生成', NULL, 0, 0, NULL, '2024-03-02 00:00:00', NULL, NULL, NULL), "
    "(33, 'BX033', '分摊自动生成', NULL, 0, 0, NULL, NULL, '2024-01-05 00:00:00', '现金-2024-00001', '1001 旧科目');"
    "INSERT INTO [分摊单表] ([分摊单编号], [报销单ID]) VALUES ('FT1', 3);"
    "INSERT INTO [分摊单明细表] ([分摊单编号], [部门编号], [报销单编号]) VALUES "
    "('FT1', '01', 'BX031'), ('FT1', '02', 'BX032'), ('FT1', '03', NULL), ('FT1', '04', 'BX033');"
    "INSERT INTO [合同付款记录] ([ID], [凭证编号]) VALUES (1, 'BX002'), (2, 'BX999'), (3, 'BX002');");

// Gives the date as stored text. writes() parses it with a pattern of whole seconds, so a date
// stored in another form fails there.
QString slipDateOf(const QString &slipNumber)
{
    return DBConnection()
        .scalar(QStringLiteral("SELECT [支付日期] FROM [报销支付确认单] WHERE [报销支付单编号] = ?"), {slipNumber})
        .toString();
}

} // namespace

// Qt Test calls this before each data row, not once per test function, so no row sees slips or
// stamps left by another. The claims are loaded before the application's connection is opened.
void tst_PaymentConfirmation::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_responder = std::make_unique<TestResponder>();
    m_db->exec(kClaims);
    QVERIFY(m_db->connect());
    // One test object serves the whole run, so the count would otherwise carry over from the
    // previous row.
    m_waitShown = 0;
}

// Tears down in the reverse order of init(), the responder before the database.
void tst_PaymentConfirmation::cleanup()
{
    m_responder.reset();
    m_db.reset();
}

// Takes the path of the page's button: list, choose the account, take the order, confirm, show the
// outcome. Returns the slip number, which the tests expect to be empty when the payment was
// refused or failed.
QString tst_PaymentConfirmation::confirm(PaymentPage page, const QList<int> &marked, const QString &counterAccount,
                                         const QDateTime &picked)
{
    PaymentDocument document(DBConnection());
    document.chooseAllDepartments(true);
    document.setClaims(page, listedClaims(page, marked));
    document.chooseCounterAccount(counterAccount);
    const PaymentDocument::Confirmation confirmed =
        document.confirmPayment(document.paymentOrder(page, picked, QStringLiteral("张敏")), [this] { ++m_waitShown; });
    // Shown on success as well, so that writes() can check that a successful payment puts up no
    // message.
    Presenter::show(confirmed.outcome);
    return confirmed.slipNumber;
}

// The page's file button writes the slip its confirmation wrote, and nothing before one.
void tst_PaymentConfirmation::paymentFileIsTheConfirmedSlips()
{
    // Puts claims 1 and 2, the ones paid here, in a department that has an account of its own.
    m_db->exec(QStringLiteral("INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [帐号]) VALUES ('01', '总公司', '6222');"
                              "UPDATE [报销单表] SET [部门代号] = '01' WHERE [报销单ID] IN (1, 2);"));
    PaymentDocument document(DBConnection());
    document.chooseAllDepartments(true);
    document.setClaims(PaymentPage::Cash, listedClaims(PaymentPage::Cash, {1, 2}));
    document.chooseCounterAccount(kAccount);
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("CashFileBankBranch"), QStringLiteral("0301"));
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("CashFileBankCode"), QStringLiteral("102"));
    // Both callbacks merely report success, so the test does not depend on a desktop being there.
    const PaymentFiles::Desktop desktop{[](const QString &) { return true; }, [](const QString &) { return true; }};
    // Asked before any confirmation: the outcome is still done, but the path is empty. Having no
    // slip to write is not treated as an error.
    const PaymentFiles::Written none = document.writePaymentFile(PaymentPage::Cash, kPicked, desktop);
    QVERIFY(none.outcome.isDone());
    QCOMPARE(none.path, QString());

    const PaymentDocument::Confirmation confirmed =
        document.confirmPayment(document.paymentOrder(PaymentPage::Cash, kPicked, QStringLiteral("张敏")));
    QVERIFY(confirmed.outcome.isDone());
    QCOMPARE(confirmed.slipNumber, QStringLiteral("现金-2024-00001"));

    // Has to be the same document object as the one that confirmed, since the call names no slip.
    // The file name joins the payment method and the picked time: 2024-03-15 10:20:30 becomes
    // 20240315102030.
    const PaymentFiles::Written written = document.writePaymentFile(PaymentPage::Cash, kPicked, desktop);
    QVERIFY(written.outcome.isDone());
    QCOMPARE(QFileInfo(written.path).fileName(), QStringLiteral("现金_20240315102030.TXT"));
    QVERIFY(QFileInfo::exists(written.path));
}

// Every row of a SELECT, columns joined by '|', NULL shown as "-".
QStringList tst_PaymentConfirmation::rows(const QString &select) const
{
    Recordset rs = DBConnection().query(select);
    QStringList lines;
    while (rs.next()) {
        QStringList cells;
        // NULL and an empty string must stay distinct here: NULL gives "-", an empty string gives
        // nothing between the bars. writes_data() relies on this for payees.
        for (int col = 0; col < rs.columnCount(); ++col)
            cells << (rs.value(col).isNull() ? QStringLiteral("-") : rs.text(col));
        lines << cells.join(u'|');
    }
    return lines;
}

// All a confirmation may write.
QStringList tst_PaymentConfirmation::everything() const
{
    // The fixed order makes two snapshots comparable line by line. Claims are cut down to the
    // columns a payment concerns, while the other three tables are taken whole.
    return rows(QStringLiteral("SELECT * FROM [报销支付确认单] ORDER BY [ID]"))
           + rows(QStringLiteral("SELECT * FROM [报销支付确认清单] ORDER BY [ID]"))
           + rows(QStringLiteral("SELECT [报销单ID], [报销支付单编号], [财务支付确认日期], [用友对应科目], [凭证编号] "
                                 "FROM [报销单表] ORDER BY [报销单ID]"))
           + rows(QStringLiteral("SELECT * FROM [合同付款记录] ORDER BY [ID]"));
}

// Claims 1, 2 and 3 are paid on each page, and the rows differ in which columns receive the payee.
// Claim 3 has no payee: the cash page stores an empty name and the online bank page an empty unit,
// shown as nothing between the bars.
void tst_PaymentConfirmation::writes_data()
{
    QTest::addColumn<PaymentPage>("page");
    QTest::addColumn<QString>("slip");
    QTest::addColumn<QStringList>("lines");

    // 凭证编号|银行|卡号|姓名|单位|金额: an empty cell is stored as NULL except the payee the page names.
    QTest::newRow("cash") << PaymentPage::Cash << "现金-2024-00001"
                          << QStringList{"o202403000001|工商银行|6222001|张三|-|100.50",
                                         "o202403000002|-|-|李四|-|200.25", "o202403000003|建设银行|6217||-|0.25"};
    // Bank and card stay NULL on this page even for claim 1, which has both in the list. Claim 3's
    // missing payee is NULL here too, unlike on the other two pages.
    QTest::newRow("cheque") << PaymentPage::Cheque << "支票-2024-00001"
                            << QStringList{"o202403000001|-|-|-|张三|100.50", "o202403000002|-|-|-|李四|200.25",
                                           "o202403000003|-|-|-|-|0.25"};
    QTest::newRow("online bank") << PaymentPage::OnlineBank << "网上银行-2024-00001"
                                 << QStringList{"o202403000001|工商银行|6222001|-|张三|100.50",
                                                "o202403000002|-|-|-|李四|200.25", "o202403000003|建设银行|6217|-||0.25"};
}

// Follows one successful payment through all four tables, including the rows that must stay as
// they were: claims 4 and 5 were not marked, 32 is void and 33 is already paid.
void tst_PaymentConfirmation::writes()
{
    QFETCH(PaymentPage, page);
    QFETCH(QString, slip);
    QFETCH(QStringList, lines);
    // The stored slip date has no fraction of a second. A payment made at 10:00:00.700 reads back
    // as 10:00:00, before the moment the test began, so the lower bound is moved back a second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    QCOMPARE(confirm(page, {1, 2, 3}), slip);

    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(m_waitShown, 1);
    // The slip's amount is the sum of its lines.
    const QString method = slip.section(u'-', 0, 0);
    // The method is the part of the slip number before the first dash, so 现金-2024-00001 must be
    // stored with method 现金. The serial is 1 because the slip table starts out empty.
    QCOMPARE(rows(QStringLiteral("SELECT [报销支付单编号], [流水号], [确认人], [支付方式] FROM [报销支付确认单]")),
             QStringList{slip + QStringLiteral("|1|张敏|") + method});
    // 100.50 + 200.25 + 0.25 = 301.00. The comparison goes through Money, so it does not depend on
    // how the engine renders the number as text.
    QCOMPARE(Money::fromVariant(DBConnection().scalar(QStringLiteral("SELECT [金额] FROM [报销支付确认单]"))),
             Money::parse(QStringLiteral("301.00")).value());
    const QDateTime slipDate = QDateTime::fromString(slipDateOf(slip), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Only the cheque page ignores the picked time and dates its slip at confirmation. That can
    // only be checked as a range.
    if (page == PaymentPage::Cheque)
        QVERIFY(slipDate >= before && slipDate <= QDateTime::currentDateTime());
    else
        QCOMPARE(slipDate, kPicked);
    Recordset rs = DBConnection().query(QStringLiteral(
        "SELECT [报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额] FROM [报销支付确认清单] ORDER BY [ID]"));
    QStringList stored;
    while (rs.next()) {
        QCOMPARE(rs.text(0), slip);
        QStringList cells;
        // Stops before column 6, the amount, which is read as money below. Its text then has two
        // decimals, as in 100.50, whatever form the column stores.
        for (int col = 1; col < 6; ++col)
            cells << (rs.value(col).isNull() ? QStringLiteral("-") : rs.text(col));
        stored << cells.join(u'|') + u'|' + rs.money(QStringLiteral("金额")).toString();
    }
    QCOMPARE(stored, lines);

    // Claims are stamped with the current day at midnight, not with the picked date. For the cash
    // and online bank pages the slip and its claims therefore carry different dates.
    const QString today = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    const QString paid = slip + u'|' + today + u'|' + kAccount;
    // Claim 31 is stamped although it was not marked, because claim 3 pays for the cost-sharing
    // that generated it. On the cash page the new slip has the same number as the one claim 33
    // already carries, so there only 33's old date and account show that it was left alone.
    QCOMPARE(rows(QStringLiteral("SELECT [报销单ID], [报销支付单编号], [财务支付确认日期], [用友对应科目] "
                                 "FROM [报销单表] ORDER BY [报销单ID]")),
             QStringList({"1|" + paid, "2|" + paid, "3|" + paid, "4|-|-|-", "5|-|-|-", "31|" + paid, "32|-|-|-",
                          "33|现金-2024-00001|2024-01-05 00:00:00|1001 旧科目"}));
    // Both payments naming BX002 get the slip number, and the one naming BX999 stays NULL.
    QCOMPARE(rows(QStringLiteral("SELECT [ID], [支付确认单编号] FROM [合同付款记录] ORDER BY [ID]")),
             QStringList({"1|" + slip, "2|-", "3|" + slip}));
}

// Each row plants earlier slips, then states the number and serial the next one must get. The
// serial is one more than the greatest among slips of the same method dated in the picked year.
void tst_PaymentConfirmation::slipNumber_data()
{
    QTest::addColumn<QString>("slips");
    QTest::addColumn<PaymentPage>("page");
    QTest::addColumn<QDateTime>("picked");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("serial");

    // Serials 3 and 16 exist, so the next is 17. It follows the greatest serial and not the number
    // of slips, which would give 3.
    QTest::newRow("the seventeenth cash slip of 2024")
        << "('现金-2024-00003', 3, '2024-01-09 09:00:00', '现金'), ('现金-2024-00016', 16, '2024-03-01 09:00:00', '现金')"
        << PaymentPage::Cash << kPicked << "现金-2024-00017" << 17;
    // A slip dated in the last second of 2023 does not count for 2024, so numbering restarts at 1
    // and not at 41.
    QTest::newRow("the first of a year")
        << "('现金-2023-00040', 40, '2023-12-31 23:59:59', '现金')" << PaymentPage::Cash << kPicked
        << "现金-2024-00001" << 1;
    QTest::newRow("counted per payment method")
        << "('支票-2024-00009', 9, '2024-01-02 00:00:00', '支票')" << PaymentPage::Cash << kPicked
        << "现金-2024-00001" << 1;
    // A cheque slip is dated at confirmation, so one numbered for 2024 may be dated 2025.
    QTest::newRow("a taken number is raised")
        << "('支票-2024-00002', 2, '2024-05-01 00:00:00', '支票'), ('支票-2024-00003', 1, '2025-01-02 08:00:00', '支票')"
        << PaymentPage::Cheque << QDateTime(QDate(2024, 12, 31), QTime(17, 0)) << "支票-2024-00004" << 4;
    // The planted slip is dated exactly at the start of 2023, so the year's lower bound must
    // include it: 8 is followed by 9.
    QTest::newRow("the year of the picker")
        << "('网上银行-2023-00008', 8, '2023-01-01 00:00:00', '网上银行')" << PaymentPage::OnlineBank
        << QDateTime(QDate(2023, 6, 30), QTime(9, 0)) << "网上银行-2023-00009" << 9;
    // Slips either side of midnight on New Year's Eve: each counts in its own year alone.
    const char *turnOfYear = "('现金-2024-00007', 7, '2024-12-31 23:59:59.997', '现金'), "
                             "('现金-2025-00002', 2, '2025-01-01 00:00:00', '现金'), "
                             "('现金-2025-00001', 1, '2025-01-01 08:30:00', '现金')";
    // Slip 7 is dated a fraction of a second before midnight and must still count for 2024. An
    // upper bound of 23:59:59 would miss it and give 1 instead of 8.
    QTest::newRow("the last day of a year")
        << turnOfYear << PaymentPage::Cash << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << "现金-2024-00008" << 8;
    // Serial 2 is planted before serial 1, so taking the last row stored would give 2. The
    // greatest serial gives 3.
    QTest::newRow("the first day of a year")
        << turnOfYear << PaymentPage::Cash << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << "现金-2025-00003" << 3;
    // Five digits are a minimum width, not a limit: 99999 is followed by 100000, neither cut off
    // nor wrapped.
    QTest::newRow("past five digits")
        << "('现金-2024-99999', 99999, '2024-02-01 00:00:00', '现金')" << PaymentPage::Cash << kPicked
        << "现金-2024-100000" << 100000;
}

// Pays claim 2 because it is a contract payment, so that the number has to reach all four tables.
void tst_PaymentConfirmation::slipNumber()
{
    QFETCH(QString, slips);
    QFETCH(PaymentPage, page);
    QFETCH(QDateTime, picked);
    QFETCH(QString, number);
    QFETCH(int, serial);
    m_db->exec(QStringLiteral("INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [支付方式]) VALUES ")
               + slips + u';');
    QCOMPARE(confirm(page, {2}, kAccount, picked), number);

    // One number everywhere the confirmation goes.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [流水号] FROM [报销支付确认单] WHERE [报销支付单编号] = ?"),
                                   {number}).toInt(), serial);
    QCOMPARE(rows(QStringLiteral("SELECT [报销支付单编号] FROM [报销支付确认清单]")), QStringList{number});
    QCOMPARE(rows(QStringLiteral("SELECT [报销支付单编号] FROM [报销单表] WHERE [报销单ID] = 2")), QStringList{number});
    QCOMPARE(rows(QStringLiteral("SELECT DISTINCT [支付确认单编号] FROM [合同付款记录] WHERE [凭证编号] = 'BX002'")),
             QStringList{number});
}

// In the rows with waited false, the order itself is refused before the wait is shown. In the
// others the listed claim looks payable, and only its stored state, altered by the SQL in
// meanwhile, stops the payment.
void tst_PaymentConfirmation::refused_data()
{
    QTest::addColumn<PaymentPage>("page");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("waited");

    // Ends the messages of refusals based on the stored claims: the page's list is out of date, so
    // the user is told to refresh it.
    const QString tail = QStringLiteral("。\n本次支付确认没有写入任何数据，请刷新列表后重新选择。");
    QTest::newRow("cash: no counter-account")
        << PaymentPage::Cash << "" << QList<int>{1} << "" << "请先选择用友对应科目!" << false;
    QTest::newRow("cheque: no counter-account")
        << PaymentPage::Cheque << "" << QList<int>{1} << "" << "请先选择用对应科目!" << false;
    // Nothing is marked here either, yet the message is about the account, so the account is
    // checked before the marks.
    QTest::newRow("online bank: no counter-account")
        << PaymentPage::OnlineBank << "" << QList<int>{} << "" << "请先选择用友对应科目!" << false;
    QTest::newRow("nothing marked")
        << PaymentPage::Cash << kAccount << QList<int>{} << "" << "请先选择要支付的报销单!" << false;
    // Claim 1 could be paid, but claim 5 in the same order stops it before the wait is shown.
    QTest::newRow("cheque claim without voucher number")
        << PaymentPage::Cheque << kAccount << QList<int>{1, 5} << "" << "报销单BX005的凭证未打印，不能做支付处理" << false;
    QTest::newRow("voided claim")
        << PaymentPage::Cash << kAccount << QList<int>{1, 2}
        << "UPDATE [报销单表] SET [作废日期] = '2024-03-10 00:00:00' WHERE [报销单ID] = 2"
        << "报销单BX002已作废，不能支付" + tail << true;
    // The message names the other cashier's slip. Claims 1 and 2 are still payable but are not
    // paid either: one bad claim refuses the whole order.
    QTest::newRow("paid meanwhile by another cashier")
        << PaymentPage::Cash << kAccount << QList<int>{1, 2, 3}
        << "INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [支付方式]) "
           "VALUES ('现金-2024-00007', 7, '2024-03-15 09:00:00', '现金'); "
           "UPDATE [报销单表] SET [报销支付单编号] = '现金-2024-00007', [财务支付确认日期] = '2024-03-15 00:00:00' "
           "WHERE [报销单ID] = 3"
        << "报销单BX003已由支付单现金-2024-00007支付" + tail << true;
    QTest::newRow("returned meanwhile")
        << PaymentPage::OnlineBank << kAccount << QList<int>{1, 2}
        << "UPDATE [报销单表] SET [出纳退回] = 1 WHERE [报销单ID] = 1" << "报销单BX001已被出纳退回" + tail << true;
    QTest::newRow("approval withdrawn")
        << PaymentPage::Cheque << kAccount << QList<int>{1, 2}
        << "UPDATE [报销单表] SET [审批通过] = 0 WHERE [报销单ID] = 2" << "报销单BX002未审批通过" + tail << true;
    QTest::newRow("deleted meanwhile")
        << PaymentPage::Cash << kAccount << QList<int>{1, 2}
        << "DELETE FROM [报销单表] WHERE [报销单ID] = 2" << "报销单BX002已不存在" + tail << true;
    // Claim 3 is altered first and claim 2 second, yet claim 2 is reported. The order of the list
    // decides, and only one claim is named.
    QTest::newRow("the first of two in list order")
        << PaymentPage::Cash << kAccount << QList<int>{1, 2, 3}
        << "UPDATE [报销单表] SET [作废日期] = '2024-03-10 00:00:00' WHERE [报销单ID] = 3; "
           "UPDATE [报销单表] SET [出纳退回] = 1 WHERE [报销单ID] = 2"
        << "报销单BX002已被出纳退回" + tail << true;
}

// A refusal must give exactly one message, return no slip number and leave the tables as they
// were.
void tst_PaymentConfirmation::refused()
{
    QFETCH(PaymentPage, page);
    QFETCH(QString, account);
    QFETCH(QList<int>, marked);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QFETCH(bool, waited);
    if (!meanwhile.isEmpty())
        m_db->exec(meanwhile);
    // Taken after the meanwhile change, so that the change itself does not count as a difference.
    const QStringList before = everything();

    QCOMPARE(confirm(page, marked, account), QString());

    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(m_responder->messages.first().title, QStringLiteral("系统提示"));
    QCOMPARE(m_waitShown, waited ? 1 : 0);
    QCOMPARE(everything(), before);
}

// Each trigger makes the engine abort one particular write, at a different point of the payment.
// The text completes the CREATE TRIGGER statement that failureWritesNothing() begins.
void tst_PaymentConfirmation::failureWritesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("error");

    QTest::newRow("contract payment stamp")
        << "BEFORE UPDATE ON [合同付款记录] BEGIN SELECT RAISE(ABORT, '合同付款记录被锁定'); END" << "合同付款记录被锁定";
    // Claim 4 is the last one marked, so the trigger lets the lines of the other claims pass and
    // hits only its line. The lines of claims 1 to 3 must not survive it.
    QTest::newRow("last slip line")
        << "BEFORE INSERT ON [报销支付确认清单] WHEN NEW.[凭证编号] = 'o202403000004' "
           "BEGIN SELECT RAISE(ABORT, '清单写入失败'); END"
        << "清单写入失败";
    // Claim 31 is never marked. It is updated only because claim 3 is paid, so this fails a write
    // that follows from the cost-sharing.
    QTest::newRow("claim generated by the cost-sharing")
        << "BEFORE UPDATE ON [报销单表] WHEN NEW.[报销单ID] = 31 BEGIN SELECT RAISE(ABORT, '分摊单据被锁定'); END"
        << "分摊单据被锁定";
}

// Pays claims 1 to 4 so that all three triggers are reached: 2 has the contract payments, 3 the
// cost-sharing and 4 the last line. Equal snapshots then show that the writes were undone
// together.
void tst_PaymentConfirmation::failureWritesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QString, error);
    m_db->exec(QStringLiteral("CREATE TRIGGER [失败] ") + trigger + u';');
    const QStringList before = everything();

    QCOMPARE(confirm(PaymentPage::Cash, {1, 2, 3, 4}), QString());

    QCOMPARE(m_responder->messages.size(), 1);
    const Dialogs::Message &m = m_responder->messages.first();
    QVERIFY2(m.text.startsWith(QStringLiteral("支付确认失败，本次没有写入任何数据。\n错误号：")), qPrintable(m.text));
    // The box describes the failure with the general text for its kind. The title also differs
    // from that of a refusal, 提示 instead of 系统提示.
    QVERIFY(m.text.endsWith(QStringLiteral("错误描述：") + DbError::userText(DbError::Kind::Failure)));
    QVERIFY(!m.text.contains(error)); // the engine's text stays out of the box
    QCOMPARE(m.title, QStringLiteral("提示"));
    QCOMPARE(everything(), before);
}

void tst_PaymentConfirmation::folderThatTakesNoFileIsSaidWithTheSlip_data()
{
    QTest::addColumn<QString>("planted"); // at the program folder's name
    QTest::addColumn<QString>("cause");
    QTest::newRow("a file") << "file" << "这个名字是一个文件，不是文件夹。\n请移走这个文件，或";
    // Another account could swap the bank file there for one naming its own card.
    QTest::newRow("a folder open to all") << "0777" << "别的账户可以在这个文件夹里写入（所有者 ";
}

// The payment's file is written later, by the page's own button: a program folder that cannot
// take it does not hold the payment back. The slip is stored, the user is told at once why its
// file cannot be written and how to write it once the folder is mended, and nothing goes there.
void tst_PaymentConfirmation::folderThatTakesNoFileIsSaidWithTheSlip()
{
    QFETCH(QString, planted);
    QFETCH(QString, cause);
    // Inside the test database's own folder, so the user's real program folder is not touched.
    const QString folder = m_db->folder() + QStringLiteral("/finora");
    if (planted == QLatin1String("file")) {
        QFile inTheWay(folder);
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkdir(folder));
        // Set with chmod because the mode a new directory gets is reduced by the umask. The text
        // is read as octal.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), planted.toUInt(nullptr, 8)), 0);
    }
    // Comes after the obstacle is in place and before the document is used, so the payment already
    // meets the unusable folder.
    ProgramFolder::setOverride(folder);
    PaymentDocument document(DBConnection());
    document.chooseAllDepartments(true);
    document.setClaims(PaymentPage::Cash, listedClaims(PaymentPage::Cash, {1, 2}));
    document.chooseCounterAccount(kAccount);

    const PaymentDocument::Confirmation confirmed =
        document.confirmPayment(document.paymentOrder(PaymentPage::Cash, kPicked, QStringLiteral("张敏")));

    QVERIFY(confirmed.outcome.isDone());
    QCOMPARE(confirmed.slipNumber, QStringLiteral("现金-2024-00001"));
    QCOMPARE(rows(QStringLiteral("SELECT [报销支付单编号] FROM [报销单表] WHERE [报销单ID] IN (1, 2)")),
             (QStringList{"现金-2024-00001", "现金-2024-00001"}));
    const QString note = confirmed.fileNote;
    // Only the beginning and the end are compared. In the open-folder case the text goes on with
    // the folder's owner, which depends on the machine.
    QVERIFY2(note.startsWith(QStringLiteral("支付单 现金-2024-00001 已经保存，但程序文件夹现在不能写入它的付款文件。\n"
                                            "程序文件夹 %1 无法使用：")
                                 .arg(folder)
                             + cause),
             qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral("解决后，在支付窗口的这一页按生成付款文件的按钮，即可写这个文件。")), qPrintable(note));
    // Holds for both obstacles: the planted folder must still be empty, and the planted file must
    // not have been replaced by a folder.
    QVERIFY(QDir(folder).isEmpty() || !QFileInfo(folder).isDir());
}

// In both rows another cashier writes slip 1 and stamps claim 4, while we pay claim 1. They differ
// only in whether that transaction is committed before ours starts.
void tst_PaymentConfirmation::secondCashier_data()
{
    QTest::addColumn<bool>("otherFinishedFirst");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QStringList>("slips");

    QTest::newRow("the other slip is stored") << true << "现金-2024-00002"
                                              << QStringList{"现金-2024-00001|王五", "现金-2024-00002|张敏"};
    // Our transaction cannot take the number the other one is still writing: it fails whole.
    QTest::newRow("the other slip is still being written") << false << "" << QStringList{"现金-2024-00001|王五"};
}

// The other cashier is a raw SQLite connection to the same file, so the two transactions meet in
// the engine's locks as those of two programs would.
void tst_PaymentConfirmation::secondCashier()
{
    QFETCH(bool, otherFinishedFirst);
    QFETCH(QString, ours);
    QFETCH(QStringList, slips);
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(m_db->file().toUtf8().constData(), &other), SQLITE_OK);
    const auto run = [other](const char *sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
    // BEGIN IMMEDIATE takes the write lock at once. Until COMMIT, no other connection can write to
    // this file.
    QCOMPARE(run("BEGIN IMMEDIATE; INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式]) "
                 "VALUES ('现金-2024-00001', 1, '2024-03-15 08:00:00', '王五', '现金'); "
                 "UPDATE [报销单表] SET [报销支付单编号] = '现金-2024-00001' WHERE [报销单ID] = 4;"),
             SQLITE_OK);
    // Committed now, slip 1 is visible and ours becomes 2. Left open, the lock makes our payment
    // fail.
    if (otherFinishedFirst)
        QCOMPARE(run("COMMIT;"), SQLITE_OK);

    const QString result = confirm(PaymentPage::Cash, {1});

    // Ends the open transaction only after our attempt has failed. The checks below then find the
    // other cashier's slip stored and nothing of ours.
    if (!otherFinishedFirst)
        QCOMPARE(run("COMMIT;"), SQLITE_OK);
    sqlite3_close(other);
    QCOMPARE(result, ours);
    QCOMPARE(m_responder->messages.size(), ours.isEmpty() ? 1 : 0);
    QCOMPARE(rows(QStringLiteral("SELECT [报销支付单编号], [确认人] FROM [报销支付确认单] ORDER BY [ID]")), slips);
    QCOMPARE(rows(QStringLiteral("SELECT [报销支付单编号] FROM [报销单表] WHERE [报销单ID] = 1")),
             QStringList{ours.isEmpty() ? QStringLiteral("-") : ours});
}

// What is written is the order taken when the button was pressed: marks changed and a
// listing replaced while the slip is written do not reach it.
void tst_PaymentConfirmation::clicksWhileWritingChangeNothing()
{
    PaymentDocument document(DBConnection());
    document.chooseAllDepartments(true);
    document.setClaims(PaymentPage::Cash, listedClaims(PaymentPage::Cash, {2}));
    document.chooseCounterAccount(kAccount);
    const PaymentOrder order = document.paymentOrder(PaymentPage::Cash, kPicked, QStringLiteral("张敏"));

    // The callback runs inside confirmPayment(), after the order was taken, and stands for a user
    // clicking during the wait. It swaps the marks of claims 1 and 2, then replaces the list with
    // one that has no marks.
    const Outcome outcome = document.confirmPayment(order, [&] {
        QVERIFY(document.toggleMark(PaymentPage::Cash, 0).isDone()); // claim 1 marked
        QVERIFY(document.toggleMark(PaymentPage::Cash, 1).isDone()); // claim 2 unmarked
        QList<ClaimRow> relisted = listedClaims(PaymentPage::Cash, {});
        // Puts claim 4 first, so code that went back to the list by row position would meet a
        // different claim.
        relisted.move(3, 0);
        document.setClaims(PaymentPage::Cash, relisted);
    }).outcome;

    QVERIFY(outcome.isDone());
    // The limit leaves out claim 33, which has a slip number from the start. Claim 2, the only one
    // marked when the order was taken, must be the only one left.
    QCOMPARE(rows(QStringLiteral("SELECT [报销单ID] FROM [报销单表] WHERE [报销支付单编号] IS NOT NULL "
                                 "AND [报销单ID] < 30")),
             QStringList{"2"});
    QCOMPARE(rows(QStringLiteral("SELECT [凭证编号], [金额] FROM [报销支付确认清单]")).size(), 1);
    QCOMPARE(Money::fromVariant(DBConnection().scalar(QStringLiteral("SELECT [金额] FROM [报销支付确认单]"))),
             Money::parse(QStringLiteral("200.25")).value());
}

// A confirmation finds the claims it stamps through an index, not by reading every claim of the file.
void tst_PaymentConfirmation::confirmationSeeksItsClaims()
{
    // The confirmation is checked inside the capture, so a payment that failed early is reported
    // as such and not as a missing statement.
    const QString sent = statementsSentBy(m_db->folder(), [&] { QVERIFY(!confirm(PaymentPage::Cash, {1, 2, 3}).isEmpty()); });
    int stamps = 0;
    for (const QString &tsql : sent.split(u'\n', Qt::SkipEmptyParts)) {
        if (!tsql.startsWith(QStringLiteral("UPDATE [报销单表]")))
            continue;
        ++stamps;
        // SQLite describes a read of the whole table as a SCAN step and an index lookup as SEARCH,
        // so no plan of a claim update may have a SCAN of the claims.
        for (const QString &step : planOf(m_db->file(), tsql))
            QVERIFY2(!step.startsWith(QStringLiteral("SCAN 报销单表")), qPrintable(step + QStringLiteral(" in ") + tsql));
    }
    // Without this the test would pass if no update of the claims was found, for instance after a
    // change in how the statement begins.
    QVERIFY(stamps > 0);
}

void tst_PaymentConfirmation::serialReadSeeksItsYear_data()
{
    QTest::addColumn<bool>("history");
    QTest::newRow("fresh file") << false;
    QTest::newRow("years of history") << true;
}

// The locked read of the greatest serial holds until the payment commits: it seeks its year's slips
// through the date's index, so that it holds them alone and not the whole table.
void tst_PaymentConfirmation::serialReadSeeksItsYear()
{
    QFETCH(bool, history);
    // The expected plan is the same with and without the history, so the choice of index must not
    // depend on how full the tables are.
    if (history)
        QVERIFY(m_db->exec(OfficeHistory::sql()));
    const QString sent = statementsSentBy(m_db->folder(), [&] { QVERIFY(!confirm(PaymentPage::Cash, {2}).isEmpty()); });
    const QStringList serialReads = sent.split(u'\n').filter(QStringLiteral("SELECT MAX([流水号]) FROM [报销支付确认单]"));
    QCOMPARE(serialReads.size(), 1);
    const QStringList plan = planOf(m_db->file(), serialReads.first());
    // A single step, so no sort or second read is added. Naming the date's index matters, because
    // a SEARCH through another one could hold slips of other years.
    QVERIFY2(plan.size() == 1
                 && plan.first().startsWith(QStringLiteral("SEARCH 报销支付确认单 USING INDEX IX_报销支付确认单_支付日期 ")),
             qPrintable(plan.join(u'\n')));
}

void tst_PaymentConfirmation::pagesReadOnlyUnpaidClaims_data()
{
    QTest::addColumn<PaymentPage>("page");
    QTest::addColumn<bool>("allDepartments");
    QTest::addColumn<bool>("history");
    const std::pair<const char *, PaymentPage> pages[] = {
        {"cash", PaymentPage::Cash}, {"cheque", PaymentPage::Cheque}, {"online bank", PaymentPage::OnlineBank}};
    // Gives 3 pages × 2 department choices × 2 histories = 12 rows, so each form of the page's
    // query is planned on both kinds of file.
    for (const auto &[name, page] : pages) {
        for (const bool all : {false, true}) {
            for (const bool history : {false, true})
                QTest::addRow("%s, %s, %s", name, all ? "all departments" : "one department",
                              history ? "years of history" : "fresh file")
                    << page << all << history;
        }
    }
}

// A page lists the few unpaid claims among years of paid ones: it reads them through the index that
// holds the unpaid claims alone, whether the engine knows the file's statistics or not.
void tst_PaymentConfirmation::pagesReadOnlyUnpaidClaims()
{
    QFETCH(PaymentPage, page);
    QFETCH(bool, allDepartments);
    QFETCH(bool, history);
    if (history)
        QVERIFY(m_db->exec(OfficeHistory::sql()));
    const ClaimLists::Request request{page, allDepartments, QStringLiteral("D1"), QDate(2024, 3, 31)};
    // The captured text goes to the planner as a single statement, with only the surrounding white
    // space removed.
    const QString tsql = statementsSentBy(m_db->folder(), [&] { ClaimLists::read(DBConnection(), request); }).trimmed();
    int claimReads = 0;
    for (const QString &step : planOf(m_db->file(), tsql)) {
        if (!step.startsWith(QStringLiteral("SEARCH 报销单表 ")) && !step.startsWith(QStringLiteral("SCAN 报销单表")))
            continue;
        // Looks at the condition of the index the step uses, not at its name. A SCAN is accepted
        // as well, as long as the index holds only claims without a payment date.
        QVERIFY2(partialIndexCondition(m_db->file(), step).startsWith(QStringLiteral("[财务支付确认日期] IS NULL")),
                 qPrintable(step));
        ++claimReads;
    }
    // Exactly one read of the claims. It also stops the test from passing when no step matched the
    // prefixes above.
    QCOMPARE(claimReads, 1);
}

void tst_PaymentConfirmation::statementsDoNotGrowWithClaims_data()
{
    QTest::addColumn<PaymentPage>("page");
    QTest::newRow("cash") << PaymentPage::Cash;
    QTest::newRow("cheque") << PaymentPage::Cheque;
    QTest::newRow("online bank") << PaymentPage::OnlineBank;
}

// Thirty contract claims are paid in as many statements as one: their slip lines, stamps and
// contract payments go as sets, each a round trip to SQL Server.
void tst_PaymentConfirmation::statementsDoNotGrowWithClaims()
{
    QFETCH(PaymentPage, page);
    // Creates count new contract claims, pays them in one order and returns how many statements
    // the payment sent, or -1 if it failed. It calls PaymentConfirmation directly, so the work of
    // the document around it is not counted.
    const auto statementsPaying = [&](int firstId, int count) {
        QString sql;
        // Picked today: the cheque page dates its slip now, and the next slip's serial follows it.
        PaymentOrder order{page, {}, kAccount, QDateTime::currentDateTime(), QStringLiteral("张敏")};
        for (int id = firstId; id < firstId + count; ++id) {
            sql += QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [审批日期], [审批通过], "
                                  "[出纳退回], [凭证编号]) VALUES (%1, 'HT%1', '合同付款', '2024-03-01 00:00:00', 1, 0, 'o%1');"
                                  "INSERT INTO [合同付款记录] ([凭证编号]) VALUES ('HT%1');")
                       .arg(id);
            ClaimRow claim;
            claim.id = id;
            claim.number = QStringLiteral("HT%1").arg(id);
            claim.type = QStringLiteral("合同付款");
            claim.voucherNumber = QStringLiteral("o%1").arg(id);
            claim.amount = Money::parse(QStringLiteral("1.25")).value();
            claim.claimant = claim.otherParty = QStringLiteral("钱七");
            order.claims << claim;
        }
        m_db->exec(sql);
        // Read after the claims are inserted, so preparing thirty claims does not add to the
        // count.
        const qint64 before = DBConnection().statementsSent();
        const PaymentConfirmation::Result result = PaymentConfirmation::confirm(DBConnection(), order);
        const qint64 sent = DBConnection().statementsSent() - before;
        return result.outcome.isDone() ? sent : -1;
    };
    const qint64 one = statementsPaying(100, 1);
    // Rules out -1 for the first payment. Otherwise two failed payments would compare equal below.
    QVERIFY(one > 0);
    // Ids 200 to 229 do not overlap id 100 of the first payment, so these claims are new and
    // unpaid.
    QCOMPARE(statementsPaying(200, 30), one);
    // 1 + 30 = 31 in each of the three tables. An equal number of statements would prove little if
    // some claims had been left out.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM [报销支付确认清单]")), QStringList{"31"});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM [报销单表] WHERE [报销单ID] >= 100 AND [财务支付确认日期] IS NOT NULL")),
             QStringList{"31"});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM [合同付款记录] WHERE [支付确认单编号] IS NOT NULL")),
             QStringList{"31"});
}

// Provides the main function that runs the private slots above. The generated moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_PaymentConfirmation)
#include "tst_paymentconfirmation.moc"
