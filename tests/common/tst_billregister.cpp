/*
 * Checks the lookups against a small database that init() builds afresh for each test row and
 * cleanup() drops. A `_data` slot supplies the rows for the slot of the same name, which may
 * insert records on top of the shared ones, calls the lookup through DBConnection() and compares
 * the result. Group 1 carries the awkward entries: a bill type listed twice, a disabled format and
 * a department without a row. The status test builds its bills in memory and takes nothing from
 * the database.
 */
#include "common/core/BillStatus.h"
#include "common/core/BillTypes.h"
#include "common/core/IssueRecordNumber.h"
#include "common/core/ManagerGroups.h"
#include "common/core/TaxMachines.h"
#include "session/core/DbConnection.h"
#include "support/TestDatabase.h"

#include <QTest>

// The bill register's shared lookups: the bill-type list, the groups of a post, the machines
// in use, issue record numbers and the derived status of a bill.
class tst_BillRegister : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void billTypeList();
    void groupBillTypes();
    void groupsOfPost_data();
    void groupsOfPost();
    void machinesInUse_data();
    void machinesInUse();
    void machineOfMissingDepartment();
    void issueRecordNumber_data();
    void issueRecordNumber();
    void billStatus_data();
    void billStatus();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void tst_BillRegister::init()
{
    // Changing a row here shifts expectations in several tests: group 1 lists type 2 twice and the
    // format Z2, whose last value is 0, and it manages department 99, which has no row of its own.
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QStringLiteral(
        "INSERT INTO [票据类型] ([票据类型代号], [票据类型], [税控], [定额], [面值], [份数]) VALUES "
        "('10', '发票十', 1, 0, 0, 25), ('2', '收据二', 0, 1, 5, 100);"
        "INSERT INTO [票据自定义格式] VALUES ('Z1', '自定义一', 30, 1), ('Z2', '停用格式', 30, 0);"
        "INSERT INTO [票据管理人组] ([管理人ID], [名称]) VALUES (1, '甲组'), (2, '乙组');"
        "INSERT INTO [票据管理人票据类型] ([管理人ID], [票据类型代号]) VALUES (1, 'Z1'), (1, '2'), (1, '2'), (1, 'Z2'), (2, '10');"
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('02', '一部'), ('03', '二部');"
        "INSERT INTO [票据管理人管理部门] ([管理人ID], [部门]) VALUES (1, '02'), (1, '99');"));
    // A failed check in init() makes QTest skip the test function, so no lookup runs without a
    // connection.
    QVERIFY(m_db->connect());
}

void tst_BillRegister::cleanup()
{
    m_db.reset();
}

void tst_BillRegister::billTypeList()
{
    const QList<BillType> types = BillTypes::all(DBConnection());
    QStringList codes;
    for (const BillType &t : types)
        codes << t.code;
    // The order is part of the check: 10 before 2, then the custom format. Z2, entered with a
    // closing 0, is missing.
    QCOMPARE(codes, (QStringList{"10", "2", "Z1"}));
    // Index 2 is Z1. Its row holds no category and no tax flag, so the lookup has to supply both;
    // the 30 copies come from the row itself.
    QCOMPARE(types[2].category, QStringLiteral("Z收据"));
    QCOMPARE(types[2].copies, 30);
    QVERIFY(!types[2].taxControl);
    QVERIFY(types[0].taxControl);
    QCOMPARE(types[1].faceValue, Money::fromInt(5));
}

void tst_BillRegister::groupBillTypes()
{
    // Listed twice for the group: one entry; an unusable format is offered nowhere.
    QStringList codes;
    for (const BillType &t : BillTypes::ofGroup(DBConnection(), 1))
        codes << t.code;
    QCOMPARE(codes, (QStringList{"2", "Z1"}));
}

void tst_BillRegister::groupsOfPost_data()
{
    QTest::addColumn<QString>("members"); // (管理人ID, 岗位, 入库, 领用, 核销, 结束日期)
    QTest::addColumn<QString>("post");
    // The enum travels as an int column and is cast back to BillTask in groupsOfPost().
    QTest::addColumn<int>("task");
    QTest::addColumn<QList<int>>("groups");
    // Post P1 sits in both groups: group 1 may stock in and issue and has no end date, group 2 may
    // issue and write off but ended in 2020. Stock-in finds {1} by the flag alone, issue finds {1}
    // because group 2 has ended, and write-off finds nothing since group 1 lacks the flag.
    const QString two = QStringLiteral("(1, 'P1', 1, 1, 0, NULL), (2, 'P1', 0, 1, 1, '2020-01-01 00:00:00')");
    QTest::newRow("stock-in flag") << two << "P1" << int(BillTask::StockIn) << QList<int>{1};
    QTest::newRow("ended member gives no issue right") << two << "P1" << int(BillTask::Issue) << QList<int>{1};
    QTest::newRow("ended member gives no write-off right") << two << "P1" << int(BillTask::WriteOff) << QList<int>{};
    QTest::newRow("member twice, group once for the write-off")
        << "(1, 'P1', 0, 0, 1, NULL), (1, 'P1', 0, 0, 1, NULL)" << "P1" << int(BillTask::WriteOff) << QList<int>{1};
    // An empty post matches neither member row, and the answer is an empty list, not every group.
    QTest::newRow("super-user finds none") << two << "" << int(BillTask::Issue) << QList<int>{};
    // Stock-in keeps one entry per member row, giving {1, 1}, while the same doubling for the
    // write-off gives {1}. Users of the stock-in list must expect repeats.
    QTest::newRow("member twice, group twice")
        << "(1, 'P1', 1, 0, 0, NULL), (1, 'P1', 1, 0, 0, NULL)" << "P1" << int(BillTask::StockIn) << QList<int>{1, 1};
}

void tst_BillRegister::groupsOfPost()
{
    QFETCH(QString, members);
    QFETCH(QString, post);
    QFETCH(int, task);
    QFETCH(QList<int>, groups);
    // The tuples from the data rows become the VALUES list, so they must follow this column order.
    m_db->exec(QStringLiteral("INSERT INTO [票据管理人员] ([管理人ID], [岗位], [入库], [领用], [核销], [结束日期]) VALUES ") +
               members + u';');
    QList<int> found;
    for (const ManagerGroup &g : ManagerGroups::ofPost(DBConnection(), post, BillTask(task)))
        found << g.managerId;
    QCOMPARE(found, groups);
}

void tst_BillRegister::machinesInUse_data()
{
    QTest::addColumn<QString>("started");
    QTest::addColumn<QString>("stopped");
    QTest::addColumn<bool>("inUse");
    // Seen from 2024-05-10, the start day counts as in use and the stop day no longer does:
    // stopped on the 10th is out, stopped on the 11th is still in. Without a start date the
    // machine is not in use.
    QTest::newRow("started today") << "2024-05-10" << "" << true;
    QTest::newRow("started tomorrow") << "2024-05-11" << "" << false;
    QTest::newRow("stopped today") << "2024-01-01" << "2024-05-10" << false;
    QTest::newRow("stops tomorrow") << "2024-01-01" << "2024-05-11" << true;
    QTest::newRow("never started") << "" << "2024-05-11" << false;
}

void tst_BillRegister::machinesInUse()
{
    QFETCH(QString, started);
    QFETCH(QString, stopped);
    QFETCH(bool, inUse);
    // An empty value becomes the bare word NULL; a date gets its quotes and midnight here, because
    // the SQL below puts %1 and %2 in unquoted.
    auto date = [](const QString &d) { return d.isEmpty() ? QStringLiteral("NULL") : u'\'' + d + " 00:00:00'"; };
    m_db->exec(QStringLiteral("INSERT INTO [票据税控机] ([税控机编号], [启用日期], [终止日期], [使用单位]) VALUES "
                              "('A1', %1, %2, '02'), ('B1', '2020-01-01 00:00:00', NULL, '03');")
                   .arg(date(started), date(stopped)));
    // The day is passed in and not taken from the clock, so the boundary rows hold whenever the
    // test runs.
    const QDate today(2024, 5, 10);
    const QList<MachineInUse> ofGroup = TaxMachines::ofGroup(DBConnection(), 1, today);
    QCOMPARE(ofGroup.size(), inUse ? 1 : 0); // B1 is in use but not at the group's departments
    if (inUse)
        QCOMPARE(ofGroup[0].departmentName, QStringLiteral("一部"));
    // The lookup by machine number must agree with the group's list: it has a value exactly when
    // the machine is in use.
    QCOMPARE(TaxMachines::inUse(DBConnection(), QStringLiteral("A1"), today).has_value(), inUse);
}

// A machine whose department row is gone is still the group's, shown without a department.
void tst_BillRegister::machineOfMissingDepartment()
{
    // Group 1 manages both 02 and 99, but 99 has no department row. C1 must still be listed, with
    // 无使用单位 in place of the name.
    m_db->exec(QStringLiteral("INSERT INTO [票据税控机] ([税控机编号], [启用日期], [使用单位]) VALUES "
                              "('A1', '2024-01-01 00:00:00', '02'), ('C1', '2024-01-01 00:00:00', '99');"));
    QStringList captions;
    for (const MachineInUse &m : TaxMachines::ofGroup(DBConnection(), 1, QDate(2024, 5, 10)))
        captions << m.caption();
    // Sorting takes the order of the lookup's list out of the check.
    captions.sort();
    QCOMPARE(captions, (QStringList{"A1 一部", "C1 无使用单位"}));
}

void tst_BillRegister::issueRecordNumber_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("serial");
    QTest::newRow("first") << "" << "PL-00000001" << 1;
    // The greatest serial is 7, so 8 comes first; PL-00000008 is already stored, under serial 0,
    // so the search moves on to 9. Serial and number rise together.
    QTest::newRow("next free above the greatest serial")
        << "('PL-00000007', 7), ('PL-00000008', 0)" << "PL-00000009" << 9;
}

void tst_BillRegister::issueRecordNumber()
{
    QFETCH(QString, records);
    QFETCH(QString, number);
    QFETCH(int, serial);
    if (!records.isEmpty())
        m_db->exec(QStringLiteral("INSERT INTO [票据领用记录] ([票据领用记录编号], [流水号]) VALUES ") + records + u';');
    const RecordNumber next = nextIssueRecordNumber(DBConnection());
    QCOMPARE(next.number, number);
    QCOMPARE(next.serial, serial);
}

void tst_BillRegister::billStatus_data()
{
    QTest::addColumn<QString>("set"); // letters: k written off, z void, i issued, p paid, d department
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("remaining");
    QTest::newRow("blank") << "" << "未使用" << true;
    // Issued to a department but not paid is 预开; the payment in the next row turns it into 已使用.
    QTest::newRow("pre-issued") << "id" << "预开" << false;
    QTest::newRow("paid") << "ipd" << "已使用" << false;
    QTest::newRow("void") << "z" << "已作废" << false;
    QTest::newRow("written off wins") << "kzip" << "已核销" << false;
    // A department alone leaves the status at 未使用 yet takes the bill out of the remaining ones, so
    // isRemaining() cannot be replaced by a look at the status text.
    QTest::newRow("department only") << "d" << "未使用" << false;
}

void tst_BillRegister::billStatus()
{
    QFETCH(QString, set);
    QFETCH(QString, status);
    QFETCH(bool, remaining);
    // Qt takes a null QTime beside a valid date as midnight, so `day` is valid and differs from
    // the null QDateTime of a letter that is not set.
    const QDateTime day(QDate(2024, 1, 1), QTime());
    auto when = [&](QChar c) { return set.contains(c) ? day : QDateTime(); };
    const BillUse bill{when(u'k'), when(u'z'), when(u'i'), when(u'p'), set.contains(u'd') ? "02" : ""};
    // The `::` reaches the free function; the bare name would mean this slot.
    QCOMPARE(::billStatus(bill), status);
    QCOMPARE(isRemaining(bill), remaining);
}

QTEST_MAIN(tst_BillRegister)
#include "tst_billregister.moc"
