/*
 * Runs six numbering routines through one switch, number(), on records seeded by prepare(), and
 * reads the SQL they sent from a StatementLog. In one test a LockHolder plays desk A with an open
 * write transaction while number() plays desk B; the stored number and the order of the statements
 * are checked. In the other a trigger takes desk B's number at each insert, and two attempts must
 * end in a refusal with nothing stored. The order within a test matters: prepare(), then the
 * rival, then the log, then number().
 */
#include "billstock/core/DirectIssue.h"
#include "billstock/core/StockIn.h"
#include "payment/core/PaymentConfirmation.h"
#include "payment/core/VoucherNumbering.h"
#include "payroll/core/BonusDocument.h"
#include "payroll/core/SalaryDocument.h"
#include "db/DbError.h"
#include "session/core/DbConnection.h"
#include "support/PatientWaits.h"
#include "support/LockHolder.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Two desks numbering records of one kind on one database file: the second one's numbers never
// repeat the first one's, and a clash on the unique index reaches the user in Chinese.
class tst_NumberingRace : public QObject
{
    Q_OBJECT
public:
    // A new value needs a case in both prepare() and number(), besides its data rows.
    enum class Routine { BookSerial, IssueRecord, SalaryBatch, BonusPayout, PaymentSlip, VoucherNumber };
    // Registers the enum with the meta-object system, so that it can serve as a test-data column.
    Q_ENUM(Routine)

private slots:
    void cleanup();
    void secondDeskNumbersAfterTheFirst_data();
    void secondDeskNumbersAfterTheFirst();
    void clashIsRetriedOnceThenRefused_data();
    void clashIsRetriedOnceThenRefused();

private:
    void prepare(Routine routine);
    // Desk B numbers one record; `number` gets the number it stored.
    Outcome number(Routine routine, QString &number);

    // Created by prepare() and dropped by cleanup(), so a row starts on a fresh database file;
    // desk A opens that same file through file().
    std::unique_ptr<TestDatabase> m_db;
};

namespace {

// Its year and month show up in the expected numbers, as in 202403-00000002 and JF-2024-00000002,
// so moving the day changes the data rows too.
const QDate kToday(2024, 3, 9);

// The statements sent meanwhile, in their T-SQL form; whatever log was set keeps them too.
class StatementLog
{
public:
    // The old value is read in the initialiser, before the body points the variable at the
    // temporary file.
    StatementLog()
        : m_kept(qEnvironmentVariable("CORVANTA_SQL_LOG"))
    {
        qputenv("CORVANTA_SQL_LOG", m_dir.filePath(QStringLiteral("sql.log")).toUtf8());
    }
    ~StatementLog()
    {
        // The lines have to be read within this body: m_dir is destroyed right after it and takes
        // the file along.
        const QStringList sent = lines();
        qputenv("CORVANTA_SQL_LOG", m_kept.toUtf8());
        QFile kept(m_kept);
        // Opened for append, so the statements of successive tests gather in the kept log.
        if (!m_kept.isEmpty() && kept.open(QIODevice::Append | QIODevice::Text))
            kept.write((sent.join(u'\n') + u'\n').toUtf8());
    }
    // Reads the file anew on each call. A file that cannot be opened, for instance because nothing
    // was written, gives an empty list.
    QStringList lines() const
    {
        QFile file(m_dir.filePath(QStringLiteral("sql.log")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_kept;
};

// Matches the start of a line, so a long INSERT is found by its opening words. Returns -1 when no
// line from `from` onwards matches.
qsizetype indexOf(const QStringList &lines, const QString &start, qsizetype from = 0)
{
    for (qsizetype i = from; i < lines.size(); ++i) {
        if (lines[i].startsWith(start))
            return i;
    }
    return -1;
}

} // namespace

void tst_NumberingRace::cleanup()
{
    // Runs after each row, also a failed one, so no row's waiting time carries over into the next.
    Connection::setBusyTimeout(Connection::kBusyTimeout);
    m_db.reset();
}

// Seeds the records the routine works on, under the same keys that number() passes in; a key
// changed here must be changed there.
void tst_NumberingRace::prepare(Routine routine)
{
    m_db = std::make_unique<TestDatabase>();
    switch (routine) {
    case Routine::BookSerial:
        // Nothing to seed: the entry built in number() brings its own data.
        break;
    case Routine::IssueRecord:
        // Book B1 is in stock with ten bills, 0001 to 0010. number() asks for 10 from 0001 on
        // machine SK1, which has been in use since January.
        m_db->exec(QStringLiteral(
            "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('02', '一部');"
            "INSERT INTO [票据税控机] ([税控机编号], [启用日期], [使用单位]) VALUES ('SK1', '2024-01-01 00:00:00', '02');"
            "INSERT INTO [票据入库单] ([入库单编号], [份数], [起始编号], [终止编号], [状态]) "
            "VALUES ('B1', 10, '0001', '0010', '在库');"));
        break;
    case Routine::SalaryBatch:
        // The right to 工资支付 is given to department 0101 and post P001, the pair number() hands to
        // load(). Sheet S1 is approved, with 800 of its 1000 going to a card.
        m_db->exec(QStringLiteral(
            "INSERT INTO [专项审核权限表] ([类型], [部门代号], [岗位代号]) VALUES ('工资支付', '0101', 'P001');"
            "INSERT INTO [工资单类型] ([类型编号], [类型名称]) VALUES ('01', '月度工资');"
            "INSERT INTO [工资单] ([工资单编号], [工资单类别编号], [年月], [发放日期], [审批日期], [审批通过], [Finora]) "
            "VALUES ('S1', '01', '202403', '10', '2024-03-05 00:00:00', 1, 0);"
            "INSERT INTO [工资单明细] ([工资单编号], [员工编号], [实发金额], [入卡金额], [卡号], [全部入卡]) "
            "VALUES ('S1', '1001', 1000, 800, 'A', 0);"));
        break;
    case Routine::BonusPayout:
        // The single detail line of 100 makes up the whole total of the sheet, and the sheet is
        // approved and not returned.
        m_db->exec(QStringLiteral(
            "INSERT INTO [奖金单] ([编号], [制单部门], [日期], [退回], [同意], [审批日期], [总金额]) "
            "VALUES ('10', '0101', '2024-03-01 00:00:00', 0, 1, '2024-03-02 00:00:00', 100);"
            "INSERT INTO [奖金单详细] ([奖金单编号], [员工编号], [姓名], [金额]) VALUES ('10', '1001', '张三', 100);"));
        break;
    case Routine::PaymentSlip:
        // The claim is approved, not returned by the cashier, and already has its voucher number,
        // which number() repeats in the ClaimRow.
        m_db->exec(QStringLiteral(
            "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [审批通过], [审批日期], [出纳退回], [凭证编号]) "
            "VALUES (1, 'BX1', 1, '2024-03-01 00:00:00', 0, 'o202403000001');"));
        break;
    case Routine::VoucherNumber:
        // Two claims, because desk B numbers claim 1 while desk A's statement puts its voucher
        // number on claim 2.
        m_db->exec(QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [报销单编号]) VALUES (1, 'BX1'), (2, 'BX2');"));
        break;
    }
    QVERIFY(m_db->connect());
}

// Builds the input of the chosen routine, runs it and fetches the number from wherever that
// routine leaves it: the saved book, an out parameter, the document object or the result. This
// lets both tests treat the routines alike.
Outcome tst_NumberingRace::number(Routine routine, QString &number)
{
    Connection &db = DBConnection();
    switch (routine) {
    case Routine::BookSerial: {
        StockInEntry entry;
        entry.managerId = 7;
        entry.type.code = QStringLiteral("SJ");
        entry.machineChosen = true;
        entry.start = QStringLiteral("0001");
        entry.end = QStringLiteral("0010");
        entry.stockDate = kToday;
        BillBook saved;
        const Outcome outcome = StockIn::saveNew(db, entry, 2024, saved);
        number = saved.number;
        return outcome;
    }
    case Routine::IssueRecord:
        return DirectIssue::issue(db, {7, QStringLiteral("B1"), QStringLiteral("SK1"), 10, QStringLiteral("0001"), kToday},
                                  kToday, &number);
    case Routine::SalaryBatch: {
        // The document keeps state between calls: load() and build() prepare what pay() works on,
        // and the batch number is read from the same object afterwards.
        SalaryDocument desk(db);
        desk.load(QStringLiteral("0101"), QStringLiteral("P001"), kToday);
        desk.build({QStringLiteral("S1")});
        const Outcome outcome = desk.pay(QStringLiteral("张敏"), kToday);
        number = desk.batchNumber();
        return outcome;
    }
    case Routine::BonusPayout: {
        BonusDocument desk(db);
        desk.build({QStringLiteral("10")});
        const Outcome outcome =
            desk.payOut({QStringLiteral("10")}, BonusDocument::Method::Cash, kToday, QStringLiteral("张敏"), false, kToday);
        number = desk.lastPayoutNumber();
        return outcome;
    }
    case Routine::PaymentSlip: {
        ClaimRow claim;
        claim.id = 1;
        claim.number = QStringLiteral("BX1");
        claim.voucherNumber = QStringLiteral("o202403000001");
        const PaymentOrder order{PaymentPage::Cash, {claim}, QStringLiteral("1001 库存现金"),
                                 QDateTime(kToday, QTime(10, 0)), QStringLiteral("张敏")};
        const PaymentConfirmation::Result result = PaymentConfirmation::confirm(db, order);
        number = result.slipNumber;
        return result.outcome;
    }
    case Routine::VoucherNumber: {
        // The numbers are keyed by claim id; value() gives an empty string if claim 1 received
        // none, which then fails the comparison.
        const VoucherNumbering::Result result = VoucherNumbering::number(db, {1}, kToday);
        number = result.numbers.value(1);
        return result.outcome;
    }
    }
    // No listed Routine gets here, since each case returns.
    return Outcome::done();
}

// In each row desk A stores serial 1 and desk B must end with serial 2 in the routine's own
// format. The two statement columns are compared as line beginnings, so wording, spacing and lock
// hints must match the log exactly.
void tst_NumberingRace::secondDeskNumbersAfterTheFirst_data()
{
    QTest::addColumn<Routine>("routine");
    QTest::addColumn<QString>("firstDesk"); // what desk A's open transaction stores
    // In T-SQL, UPDLOCK keeps update locks until the transaction ends and HOLDLOCK extends them to
    // the range read, so two desks cannot both read the same maximum and go on.
    QTest::addColumn<QString>("numberRead"); // desk B's numbering read
    QTest::addColumn<QString>("numberWrite"); // the statement that stores desk B's number
    QTest::addColumn<QString>("expected");
    QTest::newRow("book serial")
        << Routine::BookSerial
        << "INSERT INTO [票据入库单] ([入库单编号], [流水号], [状态]) VALUES ('2024-00000001', 1, '在库');"
        << "SELECT MAX([流水号]) FROM [票据入库单] WITH (UPDLOCK, HOLDLOCK)"
        << "SET NOCOUNT ON; INSERT INTO [票据入库单]" << "2024-00000002";
    QTest::newRow("issue record")
        << Routine::IssueRecord
        << "INSERT INTO [票据领用记录] ([票据领用记录编号], [流水号]) VALUES ('PL-00000001', 1);"
        << "SELECT MAX([流水号]) FROM [票据领用记录] WITH (UPDLOCK, HOLDLOCK)"
        << "SET NOCOUNT ON; INSERT INTO [票据领用记录]" << "PL-00000002";
    QTest::newRow("salary batch")
        << Routine::SalaryBatch
        << "INSERT INTO [工资支付表] ([编号], [流水号]) VALUES ('202403-00000001', 1);"
        << "SELECT MAX([流水号]) FROM [工资支付表] WITH (UPDLOCK, HOLDLOCK)"
        << "SET NOCOUNT ON; INSERT INTO [工资支付表]" << "202403-00000002";
    QTest::newRow("bonus payout")
        << Routine::BonusPayout
        << "INSERT INTO [奖金出纳记录] ([发放编号], [流水号]) VALUES ('JF-2024-00000001', 1);"
        << "SELECT MAX([流水号]) FROM [奖金出纳记录] WITH (UPDLOCK, HOLDLOCK)"
        << "SET NOCOUNT ON; INSERT INTO [奖金出纳记录]" << "JF-2024-00000002";
    // The text stops at WHERE: this routine takes its maximum over a part of the table, not over
    // all slips.
    QTest::newRow("payment slip")
        << Routine::PaymentSlip
        << "INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付方式], [支付日期]) "
           "VALUES ('现金-2024-00001', 1, '现金', '2024-03-01 00:00:00');"
        << "SELECT MAX([流水号]) FROM [报销支付确认单] WITH (UPDLOCK, HOLDLOCK) WHERE"
        << "SET NOCOUNT ON; INSERT INTO [报销支付确认单]" << "现金-2024-00002";
    // Here the number goes into an existing claim, so the write to look for is an UPDATE and not
    // an INSERT.
    QTest::newRow("voucher number")
        << Routine::VoucherNumber
        << "UPDATE [报销单表] SET [凭证编号] = 'o202403000001', [凭证流水号] = 1 WHERE [报销单ID] = 2;"
        << "SELECT MAX([凭证流水号]) FROM [报销单表] WITH (UPDLOCK, HOLDLOCK)"
        << "UPDATE [报销单表] SET [凭证编号] = CASE" << "o202403000002";
}

// Desk A holds its transaction open, its number stored; desk B starts numbering meanwhile, waits,
// and reads its number under the lock inside the transaction that stores it.
void tst_NumberingRace::secondDeskNumbersAfterTheFirst()
{
    QFETCH(Routine, routine);
    QFETCH(QString, firstDesk);
    QFETCH(QString, numberRead);
    QFETCH(QString, numberWrite);
    QFETCH(QString, expected);
    prepare(routine);
    const PatientWaits patience; // the other desk lets go in a moment, however long that is here
    // The lock must be held before desk B starts, otherwise nothing would make it wait; holds()
    // confirms that.
    LockHolder deskA(m_db->file(), LockHolder::Lock::Write, firstDesk);
    QVERIFY(deskA.holds());
    // Arranged before number() is called, because that call waits in this thread until desk A has
    // committed.
    deskA.commitAfter(300);
    // Started after the preparation, so the log covers desk B's statements alone.
    StatementLog log;
    QString stored;
    const Outcome outcome = number(routine, stored);
    QVERIFY2(outcome.isDone(), qPrintable(outcome.message().text));
    QCOMPARE(stored, expected);

    const QStringList sent = log.lines();
    // Each search starts from the previous hit, so the four positions show the order begin, read,
    // write, commit and not just that the statements occur.
    const qsizetype begin = indexOf(sent, QStringLiteral("BEGIN TRANSACTION"));
    const qsizetype read = indexOf(sent, numberRead, begin);
    const qsizetype write = indexOf(sent, numberWrite, read);
    const qsizetype commit = indexOf(sent, QStringLiteral("COMMIT TRANSACTION"), write);
    QVERIFY2(begin >= 0 && read > begin && write > read && commit > write, qPrintable(sent.join(u'\n')));
    // The first commit after BEGIN must be the one after the write. With the read in a transaction
    // of its own, say BEGIN 0, read 1, COMMIT 2, BEGIN 3, write 4, COMMIT 5, the order check above
    // would still pass, but here 2 differs from 5.
    QCOMPARE(indexOf(sent, QStringLiteral("COMMIT TRANSACTION"), begin), commit);
}

void tst_NumberingRace::clashIsRetriedOnceThenRefused_data()
{
    QTest::addColumn<Routine>("routine");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("refusal");
    const QString taken = QStringLiteral("该编号已被其他用户使用，请重试。");
    // The table starts empty, so desk B's number is 2024-00000001, and this refusal names it. The
    // other three rows share the general text.
    QTest::newRow("book serial") << Routine::BookSerial << "票据入库单" << "入库单编号"
                                 << "2024-00000001入库单编号已经存在，请输入新的编号";
    QTest::newRow("issue record") << Routine::IssueRecord << "票据领用记录" << "票据领用记录编号" << taken;
    QTest::newRow("salary batch") << Routine::SalaryBatch << "工资支付表" << "编号" << taken;
    QTest::newRow("bonus payout") << Routine::BonusPayout << "奖金出纳记录" << "发放编号" << taken;
}

// Another desk stores desk B's number between its read and its insert, on every attempt.
void tst_NumberingRace::clashIsRetriedOnceThenRefused()
{
    QFETCH(Routine, routine);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, refusal);
    prepare(routine);
    // Just before desk B's row goes in, the trigger inserts a row with the same number, so desk
    // B's own insert then breaks the unique index. Being part of the schema, it meets the retry as
    // well. Voucher numbering stores by UPDATE, which an insert trigger would not catch.
    m_db->exec(QStringLiteral("CREATE TRIGGER [抢号] BEFORE INSERT ON [%1] WHEN NEW.[%2] IS NOT NULL "
                              "BEGIN INSERT INTO [%1] ([%2]) VALUES (NEW.[%2]); END;")
                   .arg(table, column));
    StatementLog log;
    QString stored;
    const Outcome outcome = number(routine, stored);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, refusal);
    // Three Latin letters in a row would mean that engine text, such as "UNIQUE constraint
    // failed", had reached the user. The digits of a record number pass.
    QVERIFY(!outcome.message().text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{3,}"))));
    // One begin for the first attempt and one for the single retry, and a rollback for each.
    // count() compares whole lines, so longer statements do not add to it.
    QCOMPARE(log.lines().count(QStringLiteral("BEGIN TRANSACTION")), 2);
    QCOMPARE(log.lines().count(QStringLiteral("ROLLBACK TRANSACTION")), 2);
    // The trigger's row is rolled back along with desk B's. That is also why the retry finds the
    // table empty again and clashes on the same number.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toInt(), 0);
}

QTEST_MAIN(tst_NumberingRace)
#include "tst_numberingrace.moc"
