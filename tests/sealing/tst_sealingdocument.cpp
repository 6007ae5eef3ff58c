/*
 * Checks SealingDocument against a real test database: sealing one department or several, listing
 * a department's sealings with those of its direct sub-departments, and taking a sealing back. The
 * tests insert rows with raw SQL, call the document, then compare two views: what the table holds,
 * read by `stored()`, and what the document shows, formatted by `listed()`. Keeping the two apart
 * reveals a list that no longer matches the table. A second connection to the same database file
 * plays another user for the tests about outdated lists.
 */
#include "SealingFixture.h"
#include "db/Connection.h"
#include "sealing/core/SealingDocument.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/TestDatabase.h"

#include <QTest>

using Department = SealingDocument::Department;

// Qt Test runs `init()` and `cleanup()` around every test function and every data row, so each
// case starts from the bare fixture. A slot ending in `_data` supplies the rows for the slot of
// the same name.
class tst_SealingDocument : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dateRule_data();
    void dateRule();
    void storedColumns();
    void listsOwnAndDirectSubDepartments();
    void sealingsOfOneDayInTimeOrder();
    void superUsersSealingIsListed();
    void unsealTakesTheFirstRowListed();
    void unsealFindsNothing_data();
    void unsealFindsNothing();
    void unsealFromAStaleListIsRefused_data();
    void unsealFromAStaleListIsRefused();
    void unsealReadsTheListAgain();
    void sealEachRefusesAnEmptyChoice();
    void sealEachReportsWhatItSkipped();
    void sealEachIsAllOrNothing();
    void sealEachStatementsDoNotGrowWithTheDepartments();

private:
    QStringList stored(const QString &department);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SealingDocument> m_doc;
};

namespace {

// The fields are the code, the code with the name, and the name alone. Refusals quote the second
// ("【B 一部】"), while listed rows show only the name ("一部"). The values repeat those in the fixture,
// so change both together.
const Department kA{QStringLiteral("A"), QStringLiteral("A 总部"), QStringLiteral("总部")};
const Department kB{QStringLiteral("B"), QStringLiteral("B 一部"), QStringLiteral("一部")};
const Department kC{QStringLiteral("C"), QStringLiteral("C 客服"), QStringLiteral("客服")};

// Flattens the rows to text such as "客服 2024-03-31 李四", so one QCOMPARE covers content and order.
// Time of day and ID don't appear in it.
QStringList listed(const QList<Sealings::Listed> &rows)
{
    QStringList texts;
    for (const Sealings::Listed &row : rows)
        texts << QStringLiteral("%1 %2 %3").arg(row.department, row.date.toString(Qt::ISODate), row.sealer);
    return texts;
}

} // namespace

void tst_SealingDocument::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(kSealingFixture);
    // Must succeed before `DBConnection()` is handed to the document on the next line.
    QVERIFY(m_db->connect());
    m_doc = std::make_unique<SealingDocument>(DBConnection());
}

void tst_SealingDocument::cleanup()
{
    // The document works on the database's connection, so it is released first.
    m_doc.reset();
    m_db.reset();
}

// The department's sealings as "封帐年月 封帐日期 封帐人", oldest first.
QStringList tst_SealingDocument::stored(const QString &department)
{
    QStringList rows;
    // Reads the table directly instead of asking the document. Ordering by ID gives the order of
    // insertion, which can differ from the order of the dates, and the sealer comes back as the
    // staff number, not the name.
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [封帐年月], [封帐日期], [封帐人] FROM [封帐] WHERE [职能部门代号] = ? ORDER BY [ID]"),
        {department});
    while (rs.next())
        rows << QStringLiteral("%1 %2 %3").arg(rs.text(0), rs.dateTime(QStringLiteral("封帐日期")).date().toString(Qt::ISODate),
                                              rs.text(2));
    return rows;
}

void tst_SealingDocument::dateRule_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("accepted");
    // B's newest date is inserted before its older one. A rule that looked at the last row
    // inserted would compare with 2023-12-31 and wrongly accept 2024-01-30.
    const QString ownAndSub = sealingSql("B", "2024-01-31") + sealingSql("B", "2023-12-31") + sealingSql("C", "2024-06-30");
    QTest::newRow("first sealing, any date") << QString() << QDate(1999, 1, 1) << true;
    QTest::newRow("before the latest") << ownAndSub << QDate(2024, 1, 30) << false;
    // The new date must be strictly later: 2024-01-31 against 2024-01-31 is refused, 2024-02-01
    // passes.
    QTest::newRow("on the latest") << ownAndSub << QDate(2024, 1, 31) << false;
    QTest::newRow("after the latest") << ownAndSub << QDate(2024, 2, 1) << true;
    QTest::newRow("a parent's sealing does not count") << sealingSql("A", "2024-12-31") << QDate(2024, 2, 1) << true;
}

// A sub-department's later sealing does not block its parent either ("after the latest").
void tst_SealingDocument::dateRule()
{
    QFETCH(QString, fixture);
    QFETCH(QDate, date);
    QFETCH(bool, accepted);
    if (!fixture.isEmpty())
        m_db->exec(fixture);
    const int before = stored("B").size();
    const Outcome outcome = m_doc->seal(kB, date, "1001", "张三");
    QCOMPARE(outcome.isDone(), accepted);
    QCOMPARE(stored("B").size(), before + (accepted ? 1 : 0));
    // Both refused rows use the same fixture, so fixed texts fit them. `list()` was never called
    // here: the refused sealing itself fills the list for B.
    if (!accepted) {
        // The sub-department's later sealing, listed first, is not what holds the date back.
        QCOMPARE(outcome.message().text, QStringLiteral("封帐日期必须大于最后封帐日期！\n【B 一部】最后封帐日期：2024-01-31"));
        QCOMPARE(outcome.message().icon, Dialogs::Icon::Information);
        QCOMPARE(listed(m_doc->rows()),
                 (QStringList{"客服 2024-06-30 李四", "一部 2024-01-31 李四", "一部 2023-12-31 李四"}));
        QCOMPARE(m_doc->listed()->code, "B");
    }
}

void tst_SealingDocument::storedColumns()
{
    QVERIFY(m_doc->seal(kB, QDate(2024, 1, 5), "1001", "张三").isDone());
    // The month is derived from the date, 2024-01-05 giving 202401, and the staff number is
    // stored. The list shows the name for the same row.
    QCOMPARE(stored("B"), QStringList{"202401 2024-01-05 1001"});
    // The table holds just the row sealed above, so the highest ID is the one the database gave
    // it.
    const qint64 id = DBConnection().scalar(QStringLiteral("SELECT MAX([ID]) FROM [封帐]")).toLongLong();
    QCOMPARE(m_doc->rows().first().id, id);
    QCOMPARE(listed(m_doc->rows()), QStringList{"一部 2024-01-05 张三"}); // named as the listed rows are
}

void tst_SealingDocument::listsOwnAndDirectSubDepartments()
{
    // A is B's parent and D is two levels below B, so neither may be listed. C's row of 2024-01-31
    // is inserted last, which puts it above B's row of the same day.
    m_db->exec(sealingSql("A", "2024-05-31") + sealingSql("B", "2024-01-31") + sealingSql("C", "2024-03-31", "1001")
               + sealingSql("D", "2024-04-30") + sealingSql("B", "2024-02-29") + sealingSql("C", "2024-02-15")
               + sealingSql("C", "2024-01-31"));
    QVERIFY(m_doc->list(kB).isDone());
    // Newest first across the departments; on one day the later sealing first.
    QCOMPARE(listed(m_doc->rows()), (QStringList{"客服 2024-03-31 张三", "一部 2024-02-29 李四", "客服 2024-02-15 李四",
                                                 "客服 2024-01-31 李四", "一部 2024-01-31 李四"}));
    QCOMPARE(m_doc->listed()->code, QStringLiteral("B"));
}

// Another program may store a time of day: the list and the unsealing both go by the date-time.
void tst_SealingDocument::sealingsOfOneDayInTimeOrder()
{
    // The rows go in from latest to earliest time. Ordering one day by ID alone would therefore
    // turn the expected list upside down.
    m_db->exec(QStringLiteral("INSERT INTO [封帐] ([职能部门代号], [封帐年月], [封帐日期], [封帐人]) VALUES "
                              "('B', '202401', '2024-01-31 10:00:00', '1001'), ('C', '202401', '2024-01-31 09:00:00', '1002'), "
                              "('B', '202401', '2024-01-31 08:00:00', '1002');"));
    QVERIFY(m_doc->list(kB).isDone());
    QCOMPARE(listed(m_doc->rows()), (QStringList{"一部 2024-01-31 张三", "客服 2024-01-31 李四", "一部 2024-01-31 李四"}));
    const std::optional<Sealings::Listed> sealing = m_doc->sealingToRemove();
    QVERIFY(sealing);
    QVERIFY(m_doc->unseal(*sealing).isDone());
    // The 10:00 row by 1001 is gone and the 08:00 row by 1002 remains; the sealer tells them
    // apart, as the date is the same.
    QCOMPARE(stored("B"), QStringList{"202401 2024-01-31 1002"});
}

void tst_SealingDocument::superUsersSealingIsListed()
{
    // The fixture gives the super user no entry in 员工档案, yet the row must still be listed, and
    // with a name.
    m_db->exec(sealingSql("B", "2024-01-31", kSuperUserId));
    QVERIFY(m_doc->list(kB).isDone());
    QCOMPARE(listed(m_doc->rows()), QStringList{"一部 2024-01-31 超级用户"});
}

// The newest sealing listed is a sub-department's: that one goes, and the question names it.
void tst_SealingDocument::unsealTakesTheFirstRowListed()
{
    m_db->exec(sealingSql("B", "2024-01-31") + sealingSql("B", "2023-12-31") + sealingSql("C", "2024-03-31"));
    QVERIFY(m_doc->list(kB).isDone());
    const std::optional<Sealings::Listed> first = m_doc->sealingToRemove();
    QVERIFY(first);
    QCOMPARE(SealingDocument::subjectOf(*first), QStringLiteral("C 客服 202403"));
    QVERIFY(m_doc->unseal(*first).isDone());
    QVERIFY(stored("C").isEmpty());
    QCOMPARE(stored("B").size(), 2);
    // Unsealing refreshes the list itself, so the next candidate is B's 202401 without another
    // `list()`.
    QCOMPARE(listed(m_doc->rows()), (QStringList{"一部 2024-01-31 李四", "一部 2023-12-31 李四"}));
    QCOMPARE(SealingDocument::subjectOf(*m_doc->sealingToRemove()), QStringLiteral("B 一部 202401"));
}

void tst_SealingDocument::unsealFindsNothing_data()
{
    QTest::addColumn<bool>("listFirst");
    QTest::newRow("nothing listed yet") << false;
    QTest::newRow("only the parent sealed") << true;
}

void tst_SealingDocument::unsealFindsNothing()
{
    QFETCH(bool, listFirst);
    // D is sealed too. It is a sub-department of C, not of B, so listing B still finds nothing.
    m_db->exec(sealingSql("A", "2024-03-31") + sealingSql("D", "2024-03-31"));
    if (listFirst)
        QVERIFY(m_doc->list(kB).isDone());
    QVERIFY(!m_doc->sealingToRemove());
}

// Another desk acts on 一部 after this desk listed its sealings of October to December.
enum class OtherDesk { Unseals, SealsLater, SealsSubDepartmentLater, SealsSubDepartmentEarlier };
// Lets the enum travel through the QVariant-based data columns. The macro has to stand at global
// scope, outside the unnamed namespaces.
Q_DECLARE_METATYPE(OtherDesk)

namespace {

// Opens its own connection and document on the same file, so the test's document keeps its old
// list. A failing QVERIFY returns from this helper only; the caller goes on and must notice by its
// own checks.
void actOnAnotherDesk(const QString &databaseFile, OtherDesk act)
{
    Connection other({Connection::Engine::Sqlite, {}, {}, {}, databaseFile, {}});
    other.open();
    SealingDocument desk(other);
    QVERIFY(desk.list(kB).isDone());
    switch (act) {
    case OtherDesk::Unseals: QVERIFY(desk.unseal(*desk.sealingToRemove()).isDone()); break;
    case OtherDesk::SealsLater: QVERIFY(desk.seal(kB, QDate(2027, 1, 31), "1001", "张三").isDone()); break;
    case OtherDesk::SealsSubDepartmentLater: QVERIFY(desk.seal(kC, QDate(2027, 3, 31), "1001", "张三").isDone()); break;
    case OtherDesk::SealsSubDepartmentEarlier: QVERIFY(desk.seal(kC, QDate(2026, 6, 30), "1001", "张三").isDone()); break;
    }
}

// All three are sealed by 1002, while the other desk seals as 1001. In the expected lists 李四 thus
// marks the original rows and 张三 the added ones.
const QString kAutumn = sealingSql("B", "2026-10-31") + sealingSql("B", "2026-11-30") + sealingSql("B", "2026-12-31");

} // namespace

void tst_SealingDocument::unsealFromAStaleListIsRefused_data()
{
    QTest::addColumn<OtherDesk>("act");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("rowsAfter"); // read again
    // Shared by two cases: a later sealing of B itself and one of its sub-department C block the
    // unsealing in the same way.
    const QString sealedLater = QStringLiteral("【B 一部 202612】之后其他用户又封了帐，本次没有解帐。列表已重新读取，请核对后重试。");
    const QStringList autumn{"一部 2026-12-31 李四", "一部 2026-11-30 李四", "一部 2026-10-31 李四"};
    QTest::newRow("the sealing shown was unsealed")
        << OtherDesk::Unseals << "【B 一部 202612】的封帐已被其他用户解除，本次没有解帐。列表已重新读取，请核对后重试。"
        << QStringList{"一部 2026-11-30 李四", "一部 2026-10-31 李四"};
    QTest::newRow("a later sealing was added") << OtherDesk::SealsLater << sealedLater
                                               << QStringList{"一部 2027-01-31 张三"} + autumn;
    QTest::newRow("a sub-department sealed later") << OtherDesk::SealsSubDepartmentLater << sealedLater
                                                   << QStringList{"客服 2027-03-31 张三"} + autumn;
}

// The question and the delete concern the sealing the grid showed, not the one listed first by now.
void tst_SealingDocument::unsealFromAStaleListIsRefused()
{
    QFETCH(OtherDesk, act);
    QFETCH(QString, refusal);
    QFETCH(QStringList, rowsAfter);
    m_db->exec(kAutumn);
    QVERIFY(m_doc->list(kB).isDone());
    const QStringList before = stored("B") + stored("C");
    actOnAnotherDesk(m_db->file(), act);
    const QStringList afterOtherDesk = stored("B") + stored("C");
    // Proves that the other desk really changed the table; otherwise the list would not be stale
    // and the case would test nothing.
    QVERIFY(before != afterOtherDesk);

    // Still answers from the old list: 202612 is returned even where that row is already deleted
    // or a 2027 sealing now stands above it.
    const std::optional<Sealings::Listed> shown = m_doc->sealingToRemove();
    QVERIFY(shown);
    QCOMPARE(SealingDocument::subjectOf(*shown), QStringLiteral("B 一部 202612"));
    const Outcome outcome = m_doc->unseal(*shown);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, refusal);
    // A refusal deletes nothing, neither the row shown nor the one that is newest by now. The list
    // is nevertheless read again.
    QCOMPARE(stored("B") + stored("C"), afterOtherDesk);
    QCOMPARE(listed(m_doc->rows()), rowsAfter);
}

// A sealing the other desk added below the one shown leaves it the newest: it goes, and the list shows both desks' work.
void tst_SealingDocument::unsealReadsTheListAgain()
{
    m_db->exec(kAutumn);
    QVERIFY(m_doc->list(kB).isDone());
    // C has no sealing yet, so 2026-06-30 is accepted, and it lies before 2026-12-31. B's 202612
    // stays the newest and may go.
    actOnAnotherDesk(m_db->file(), OtherDesk::SealsSubDepartmentEarlier);
    QVERIFY(m_doc->unseal(*m_doc->sealingToRemove()).isDone());
    QCOMPARE(listed(m_doc->rows()),
             (QStringList{"一部 2026-11-30 李四", "一部 2026-10-31 李四", "客服 2026-06-30 张三"}));
}

void tst_SealingDocument::sealEachRefusesAnEmptyChoice()
{
    const Outcome outcome = m_doc->canSealEach({});
    QCOMPARE(outcome.message().text, QStringLiteral("请选择封账部门"));
    // The empty choice is answered without an icon, unlike the date refusal, which uses
    // Information.
    QCOMPARE(outcome.message().icon, Dialogs::Icon::None);
    QVERIFY(m_doc->canSealEach({kA}).isDone());
}

void tst_SealingDocument::sealEachReportsWhatItSkipped()
{
    m_db->exec(sealingSql("B", "2024-01-31") + sealingSql("C", "2024-02-29"));
    QVERIFY(m_doc->list(kB).isDone());
    // A has no sealing and is sealed. B is skipped because its last date equals the new one, C
    // because its last date is later. Skipped departments don't make the outcome fail; they appear
    // only in the report.
    QVERIFY(m_doc->sealEach({kA, kB, kC}, QDate(2024, 1, 31), "1001").isDone());
    QCOMPARE(stored("A"), QStringList{"202401 2024-01-31 1001"});
    QCOMPARE(stored("B").size(), 1);
    QCOMPARE(stored("C").size(), 1);
    // A completed run empties the list, even though B was listed before and still has its sealing.
    QVERIFY(m_doc->rows().isEmpty());
    const std::optional<Dialogs::Message> report = m_doc->skippedReport();
    QVERIFY(report);
    QCOMPARE(report->wholeText(), QStringLiteral("下列部门没有封帐：\n"
                                          "B 一部：封帐日期必须大于最后封帐日期（最后封帐日期 2024-01-31）\n"
                                          "C 客服：封帐日期必须大于最后封帐日期（最后封帐日期 2024-02-29）"));
    // 2024-03-01 is after B's last date, so nothing is skipped and the previous run's report must
    // be gone.
    QVERIFY(m_doc->sealEach({kB}, QDate(2024, 3, 1), "1001").isDone());
    QVERIFY(!m_doc->skippedReport());
}

void tst_SealingDocument::sealEachIsAllOrNothing()
{
    // The trigger makes the database reject C's row alone. All three departments pass the date
    // rule, B with 2023-12-31 before 2024-01-31, so the failure comes from the insert and not from
    // a skip.
    m_db->exec(QStringLiteral("CREATE TRIGGER [拒绝C] BEFORE INSERT ON [封帐] WHEN NEW.[职能部门代号] = 'C' "
                              "BEGIN SELECT RAISE(ABORT, '拒绝'); END;")
               + sealingSql("B", "2023-12-31"));
    QVERIFY(m_doc->list(kB).isDone());
    const Outcome outcome = m_doc->sealEach({kA, kB, kC}, QDate(2024, 1, 31), "1001");
    QCOMPARE(outcome.kind(), Outcome::Kind::Failed);
    // A was acceptable, yet it must not stay sealed once C fails.
    QVERIFY(stored("A").isEmpty());
    QCOMPARE(stored("B").size(), 1);
    QCOMPARE(m_doc->rows().size(), 1); // the list stays as it was
}

// Each statement is a round trip to SQL Server: thirty departments are sealed in as many as three;
// one chosen twice is sealed once.
void tst_SealingDocument::sealEachStatementsDoNotGrowWithTheDepartments()
{
    const auto sentBySealing = [&](int departments, const QDate &date) {
        QList<SealingDocument::Department> chosen;
        for (int i = 0; i < departments; ++i)
            chosen.append({QStringLiteral("D%1").arg(i), QStringLiteral("D%1 部门").arg(i), QStringLiteral("部门")});
        // Repeats the first department, so each run also covers a duplicate choice.
        chosen.append(chosen.first());
        // The counter keeps running over the connection's life, so the cost of one run is the
        // difference around the call.
        const qint64 before = DBConnection().statementsSent();
        const bool done = m_doc->sealEach(chosen, date, "1001").isDone();
        return std::pair(done, DBConnection().statementsSent() - before);
    };
    const auto [threeDone, forThree] = sentBySealing(3, QDate(2024, 1, 31));
    // The first run sealed D0 to D2 on 2024-01-31. The second date has to be later, or those three
    // would be skipped and fewer than thirty sealed.
    const auto [thirtyDone, forThirty] = sentBySealing(30, QDate(2024, 2, 29));
    QVERIFY(threeDone && thirtyDone);
    qInfo("statements: %lld for 3 departments, %lld for 30", forThree, forThirty);
    QCOMPARE(forThirty, forThree);
    // One row per run although D0 was chosen twice in each. D29 took part only in the second run
    // and so has a single row.
    QCOMPARE(stored("D0"), (QStringList{"202401 2024-01-31 1001", "202402 2024-02-29 1001"}));
    QCOMPARE(stored("D29"), QStringList{"202402 2024-02-29 1001"});
}

// Runs the tests without a GUI. The class with Q_OBJECT is defined in this .cpp, so its moc output
// has to be included below.
QTEST_GUILESS_MAIN(tst_SealingDocument)
#include "tst_sealingdocument.moc"
