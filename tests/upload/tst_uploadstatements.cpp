#include "UploadFixture.h"
#include "UploadState.h"
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"
#include "support/TestDatabase.h"
#include "upload/core/UploadBatch.h"
#include "upload/core/UploadDocument.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace UploadFixture;
using namespace UploadState;

namespace {

const QString kUser = QStringLiteral("1002");
const QString kOther = QStringLiteral("1001");

// `count` claims of one line and as many income vouchers of one line, all of D1: 2 × `count` records.
QString records(int count)
{
    QString sql;
    for (int i = 1; i <= count; ++i) {
        sql += claim(i, QStringLiteral("BX%1").arg(i)) + claimLine(i, "660201", "纸", "100")
               + voucher(i, QStringLiteral("SZ%1").arg(i), 0) + voucherLine(i, "6001", "0", "100");
    }
    return sql;
}

// Whose claims these are, left after an upload that ended without a verdict.
QString heldAfterUnknownOutcome(const QString &user)
{
    return QStringLiteral("UPDATE [凭证上传认领] SET [认领人] = '%1', [结果未知] = 1, [上传标识] = NULL;").arg(user);
}

qint64 sentBy(const std::function<void()> &action)
{
    const qint64 before = DBConnection().statementsSent();
    action();
    return DBConnection().statementsSent() - before;
}

} // namespace

// An upload claims, stamps and names its records as sets: the statements it sends do not grow with
// the records, but by one a statement's worth of keys.
class tst_UploadStatements : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void boundedByTheServersLimits_data();
    void boundedByTheServersLimits();
    void partlyTakenClaimsNone();
    void stampThatMissesARecordStampsNone();

private:
    // A fresh database of 2 × `count` records of D1, listed by the user's desk.
    void listRecords(int count);
    // The statements `action` sends over 2 × `count` records.
    qint64 statementsOf(const QString &action, int count);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<UploadDocument> m_desk;
};

void tst_UploadStatements::cleanup()
{
    m_desk.reset();
    m_db.reset();
}

void tst_UploadStatements::listRecords(int count)
{
    m_desk.reset();
    m_db.reset();
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(base() + records(count)
               + QStringLiteral("INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张敏'), ('1002', '李强');"));
    QVERIFY(m_db->connect());
    m_desk = std::make_unique<UploadDocument>(DBConnection());
    QVERIFY(m_desk->activate().isDone());
    QVERIFY(m_desk->list({{"D1", "物业一部"}}, false, kUser).isDone());
    QCOMPARE(m_desk->lines().size(), 2 * count);
}

qint64 tst_UploadStatements::statementsOf(const QString &action, int count)
{
    listRecords(count);
    if (QTest::currentTestFailed())
        return -1;
    UploadBatch &batch = m_desk->batch();
    const QList<UploadLine> lines = m_desk->lines();
    const int all = 2 * count;
    if (action == QStringLiteral("claim"))
        return sentBy([&] { QVERIFY(batch.claim(lines, kUser, false).isDone()); });
    if (action == QStringLiteral("stamp")) {
        if (!batch.claim(lines, kUser, false).isDone() || !batch.holdForVerdict().isDone())
            return -1;
        const qint64 sent = sentBy([&] { QVERIFY(m_desk->markUploaded().isDone()); });
        return stamped().size() == all && claims().isEmpty() ? sent : -1;
    }
    if (action == QStringLiteral("stamped meanwhile")) {
        if (!batch.claim(lines, kUser, false).isDone() || !batch.holdForVerdict().isDone())
            return -1;
        m_db->exec(QStringLiteral("UPDATE [收入凭证] SET [上传日期] = '2024-04-01 09:00:00', [上传人] = '1001';"));
        const qint64 sent = sentBy([&] { QVERIFY(!m_desk->markUploaded().isDone()); });
        return stamped().size() == count && claims().size() == count ? sent : -1;
    }
    if (action == QStringLiteral("taken by another desk")) {
        UploadBatch other(DBConnection());
        if (!other.claim(lines, kOther, false).isDone())
            return -1;
        Outcome refused = Outcome::done();
        const qint64 sent = sentBy([&] { refused = batch.claim(lines, kUser, false); });
        const QString names = refused.message().wholeText();
        return names.count(QStringLiteral("付款凭证 BX")) == count && names.count(QStringLiteral("收入凭证 SZ")) == count
                       && claims().filter(QStringLiteral(" 1001 0")).size() == all
                   ? sent
                   : -1;
    }
    if (action == QStringLiteral("sent again after an unknown outcome")) {
        UploadBatch before(DBConnection());
        if (!before.claim(lines, kUser, false).isDone())
            return -1;
        m_db->exec(heldAfterUnknownOutcome(kUser));
        const qint64 sent = sentBy([&] { QVERIFY(batch.claim(lines, kUser, true).isDone()); });
        return claims().filter(QStringLiteral(" 1002 0")).size() == all ? sent : -1;
    }
    qFatal("no such action");
}

void tst_UploadStatements::boundedByTheServersLimits_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("count"); // claims, and as many vouchers
    QTest::addColumn<int>("tenfold");
    QTest::addColumn<int>("more"); // the statements the tenfold may add: one a full statement of keys
    for (const char *action : {"claim", "stamp", "stamped meanwhile", "taken by another desk",
                               "sent again after an unknown outcome"})
        QTest::newRow(action) << action << 3 << 30 << 0;
    // 2 × 1 100 keys: more than one statement takes, beside its other values.
    QTest::newRow("claim past a statement's keys") << "claim" << 110 << 1100 << 1;
    QTest::newRow("stamp past a statement's keys") << "stamp" << 110 << 1100 << 2;
}

void tst_UploadStatements::boundedByTheServersLimits()
{
    QFETCH(QString, action);
    QFETCH(int, count);
    QFETCH(int, tenfold);
    QFETCH(int, more);
    QVERIFY(2 * tenfold <= itemsPerStatement(1, 4) || more > 0);
    const qint64 atCount = statementsOf(action, count);
    QVERIFY(atCount > 0);
    const qint64 atTenfold = statementsOf(action, tenfold);
    QVERIFY(atTenfold > 0);
    QVERIFY2(atTenfold >= atCount && atTenfold <= atCount + more,
             qPrintable(QStringLiteral("%1 statements for %2 records, %3 for %4")
                            .arg(atCount)
                            .arg(2 * count)
                            .arg(atTenfold)
                            .arg(2 * tenfold)));
}

void tst_UploadStatements::partlyTakenClaimsNone()
{
    listRecords(30);
    const QList<UploadLine> lines = m_desk->lines();
    // Another desk claims one claim and one voucher among the list's records first.
    QList<UploadLine> two = lines;
    two.removeIf([](const UploadLine &line) {
        const QString &number = line.voucher->voucherNumber;
        return number != QStringLiteral("BX7") && number != QStringLiteral("SZ12");
    });
    UploadBatch other(DBConnection());
    QVERIFY(other.claim(two, kOther, false).isDone());

    const Outcome refused = m_desk->batch().claim(lines, kUser, false);
    QCOMPARE(refused.message().wholeText(),
             QStringLiteral("以下凭证正由用户 1001 张敏 上传：\n付款凭证 BX7\n收入凭证 SZ12\n"
                            "本次没有发送任何凭证，请重新列出凭证后再上传！\n（上传中途程序意外退出的，其凭证%1分钟后可重新上传。）")
                 .arg(UploadRecords::kClaimLifeMinutes));
    // All or nothing: none of the others is claimed.
    QCOMPARE(claims(), (QStringList{"报销单7 1001 0", "收入凭证12 1001 0"}));
}

// The records are claimed, so the stamp changes every one; were one missed all the same (here a
// trigger leaves it), none of the stamp stands.
void tst_UploadStatements::stampThatMissesARecordStampsNone()
{
    listRecords(3);
    UploadBatch &batch = m_desk->batch();
    QVERIFY(batch.claim(m_desk->lines(), kUser, false).isDone());
    QVERIFY(batch.holdForVerdict().isDone());
    m_db->exec(QStringLiteral("CREATE TRIGGER [留下一张] BEFORE UPDATE OF [上传日期] ON [收入凭证] "
                              "WHEN OLD.[ID] = (SELECT MIN([ID]) FROM [收入凭证]) BEGIN SELECT RAISE(IGNORE); END;"));
    QVERIFY(!m_desk->markUploaded().isDone());
    QVERIFY2(stamped().isEmpty(), qPrintable(stamped().join(u',')));
}

QTEST_MAIN(tst_UploadStatements)
#include "tst_uploadstatements.moc"
