#include "WriteOffFixture.h"
#include "billwriteoff/core/WriteOffDocument.h"
#include "rows/RowChanges.h"
#include "session/core/DbConnection.h"
#include "support/EngineSteps.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QTest>

class tst_WriteOff : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void proposal_data();
    void proposal();
    void heldBookCounts();
    void usedUpOnly();
    void billsWrittenOff_data();
    void billsWrittenOff();
    void voidingKeepsHistory();
    void refusals_data();
    void refusals();
    void numberInUseIsPassedOver();
    void writeOffBeforeIssueIsRefused_data();
    void writeOffBeforeIssueIsRefused();
    void failureHalfWayLeavesNothing();
    void twoDesks_data();
    void twoDesks();
    void changedUnderTheWrite_data();
    void changedUnderTheWrite();
    void writtenOffWithoutReturnIsListedAgain();
    void newGroupClearsTheChoice();
    void markRange_data();
    void markRange();
    void oldBooksGoBeforeTheRead();
    void marksSayWhichBooksChanged();
    void numberStoredMeanwhileIsRaised();
    void numberTakenAtEveryInsertIsRefused();
    void statementsDoNotGrowWithTheBooks();

private:
    int count(const QString &sql);
    QString text(const QString &sql);
    void chooseD1();
    static void chooseD1(WriteOffDocument &document);
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<WriteOffDocument> m_document;
};

namespace {

const QDate kDay(2026, 3, 1);

// Marks the listed books of those numbers.
void mark(WriteOffDocument &document, const QStringList &books)
{
    for (int row = 0; row < document.books().size(); ++row) {
        if (books.contains(document.books()[row].bookNumber))
            document.toggle(row);
    }
}

} // namespace

void tst_WriteOff::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(kWriteOffFixture + kHeldBooks);
    QVERIFY(m_db->connect());
    m_document = std::make_unique<WriteOffDocument>(DBConnection());
}

void tst_WriteOff::cleanup()
{
    m_document.reset();
    m_db.reset();
}

int tst_WriteOff::count(const QString &sql)
{
    return DBConnection().scalar(sql).toInt();
}

QString tst_WriteOff::text(const QString &sql)
{
    return DBConnection().scalar(sql).toString();
}

void tst_WriteOff::chooseD1()
{
    chooseD1(*m_document);
}

void tst_WriteOff::chooseD1(WriteOffDocument &document)
{
    document.loadGroups(QStringLiteral("P1"));
    document.chooseGroup(1);
    document.setUsedUpOnly(false);
    document.chooseDepartment({QStringLiteral("D1"), QStringLiteral("一部")});
}

void tst_WriteOff::proposal_data()
{
    QTest::addColumn<QString>("stored"); // (字, 流水号) rows
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("number");
    QTest::newRow("empty table") << "" << "HX" << "HX00001";
    QTest::newRow("41 gives 42") << "('HX', 41), ('HX', 7)" << "HX" << "HX00042";
    QTest::newRow("six digits") << "('HX', 99999)" << "HX" << "HX100000";
    QTest::newRow("other prefix does not count") << "('AB', 41)" << "HX" << "HX00001";
    QTest::newRow("no prefix") << "(NULL, 3), ('AB', 41)" << "" << "00004";
    QTest::newRow("empty serial counts as 0") << "('HX', NULL)" << "HX" << "HX00001";
}

void tst_WriteOff::proposal()
{
    QFETCH(QString, stored);
    QFETCH(QString, prefix);
    QFETCH(QString, number);
    if (!stored.isEmpty()) {
        QStringList rows = stored.split(QStringLiteral("), ("));
        for (int i = 0; i < rows.size(); ++i) {
            const QString row = rows[i].remove(u'(').remove(u')');
            m_db->exec(QStringLiteral("INSERT INTO [票据核销记录] ([核销记录编号], [字], [流水号]) VALUES ('R%1', %2);")
                           .arg(i)
                           .arg(row));
        }
    }
    QCOMPARE(WriteOffs::proposal(DBConnection(), prefix).number, number);
}

void tst_WriteOff::heldBookCounts()
{
    chooseD1();
    QCOMPARE(m_document->books().size(), 2);
    const HeldBook b = m_document->books()[0];
    QCOMPARE(b.bookNumber, QStringLiteral("B1"));
    QCOMPARE(b.typeName, QStringLiteral("收据"));
    QCOMPARE((QList<int>{b.copies, b.issued, b.voided, b.blank, b.unpaid, b.writtenOff}),
             (QList<int>{10, 6, 1, 3, 2, 0}));
    QCOMPARE(b.issuedAmount.toString(), QStringLiteral("80.00"));
    QCOMPARE(b.unpaidAmount.toString(), QStringLiteral("40.00"));
    QCOMPARE(b.issueLineId, 11);
    QCOMPARE(m_document->books()[1].typeName, QStringLiteral("物业收据")); // custom format
}

void tst_WriteOff::usedUpOnly()
{
    chooseD1();
    m_document->setUsedUpOnly(true);
    QCOMPARE(m_document->books().size(), 1);
    QCOMPARE(m_document->books()[0].bookNumber, QStringLiteral("B2"));
}

void tst_WriteOff::billsWrittenOff_data()
{
    QTest::addColumn<bool>("voidBlank");
    QTest::addColumn<bool>("voidUnpaid");
    QTest::addColumn<int>("bills");
    // issued 6 (the 2 unpaid among them) + void 1, + blank 3 when voided; unpaid never twice
    QTest::newRow("unpaid voided") << false << true << 7;
    QTest::newRow("blank and unpaid voided") << true << true << 10;
}

void tst_WriteOff::billsWrittenOff()
{
    QFETCH(bool, voidBlank);
    QFETCH(bool, voidUnpaid);
    QFETCH(int, bills);
    chooseD1();
    m_document->toggle(0);
    const Outcome done = m_document->writeOff(kDay, {voidBlank, voidUnpaid, true}, QStringLiteral("已用完"),
                                          QStringLiteral("1001"));
    QVERIFY(done.isDone());
    QCOMPARE(count(QStringLiteral("SELECT [核销份数] FROM [票据核销] WHERE [入库单编号] = 'B1'")), bills);
    // The line and the bills agree: every bill it counts carries the stamp.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] = 'B1' AND [核销人] = '1001'")),
             bills);
    QCOMPARE(text(QStringLiteral("SELECT CONCAT([作废原因], ' ', CONVERT(varchar(8), [作废日期], 112)) FROM [票据] "
                                 "WHERE [入库单编号] = 'B1' AND [票据编号] = '5'")),
             QStringLiteral("填写错误 20260105"));
}

void tst_WriteOff::voidingKeepsHistory()
{
    chooseD1();
    m_document->toggle(0);
    QVERIFY(m_document->writeOff(kDay, {true, true, true}, QStringLiteral("审计"), QStringLiteral("1001")).isDone());
    // Voided earlier: date and reason kept, stamped now.
    QCOMPARE(text(QStringLiteral("SELECT CONCAT([作废原因], ' ', CONVERT(varchar(8), [作废日期], 112), ' ', "
                                 "CONVERT(varchar(8), [核销日期], 112)) FROM [票据] WHERE [入库单编号] = 'B1' AND [票据编号] = '5'")),
             QStringLiteral("填写错误 20260105 20260301"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] = 'B1' AND [作废原因] = N'核销时作废' "
                                  "AND [核销人] = '1001'")),
             5); // 3 blank, 2 unpaid
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] = 'B1' AND [核销日期] IS NULL")), 0);
    QCOMPARE(text(QStringLiteral("SELECT [状态] FROM [票据入库单] WHERE [入库单编号] = 'B1'")), QStringLiteral("在库"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据领用清单] WHERE [ID] = 11 AND [归还日期] IS NOT NULL "
                                  "AND [核销日期] IS NOT NULL")),
             1);
    const QString header = text(QStringLiteral(
        "SELECT CONCAT([核销记录编号], ' ', [核销部门代号], ' ', [核销数量], ' ', [已开数量], ' ', [作废数量], ' ', "
        "[未用数], ' ', [预开数量], ' ', [空白作废], ' ', [预开作废], ' ', [核销人], ' ', [流水号], ' ', "
        "ISNULL([字], 'NULL'), ' ', [核销说明]) FROM [票据核销记录]"));
    QCOMPARE(header, QStringLiteral("00001 D1 1 6 1 3 2 1 1 1001 1 NULL 审计"));
    QCOMPARE(m_document->books().size(), 1);
    QCOMPARE(m_document->number().number, QStringLiteral("00002"));
}

void tst_WriteOff::refusals_data()
{
    QTest::addColumn<bool>("mark");
    QTest::addColumn<bool>("voidUnpaid");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing marked") << false << false << QString() << "";
    QTest::newRow("unpaid pre-issued bills") << true << false << QString() << "存在未收款的预开票据，不能核销，请核对";
    QTest::newRow("reason past its column")
        << true << true << QString(101, u'因')
        << "核销原因最多只能有100个字，这里有101个字。本次没有保存任何数据，请缩短后再保存。";
}

void tst_WriteOff::refusals()
{
    QFETCH(bool, mark);
    QFETCH(bool, voidUnpaid);
    QFETCH(QString, reason);
    QFETCH(QString, message);
    chooseD1();
    if (mark)
        m_document->markAll(true);
    const Outcome outcome = m_document->writeOff(kDay, {false, voidUnpaid, true}, reason, QStringLiteral("1001"));
    QCOMPARE(outcome.message().text, message);
    if (mark)
        QCOMPARE(m_document->firstUnpaidMarked(), std::optional<int>(0));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据核销记录]")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [核销日期] IS NOT NULL")), 0);
    QCOMPARE(m_document->books().size(), 2);
}

void tst_WriteOff::writeOffBeforeIssueIsRefused_data()
{
    QTest::addColumn<QString>("b2Issued");
    QTest::addColumn<bool>("afterListing"); // the issue date changes after the document listed the books
    QTest::addColumn<QDate>("writeOffDate");
    QTest::addColumn<QString>("message");
    const QString refused = QStringLiteral("票据簿 B2 于 2026/12/15 领用，核销日期不能早于领用日期，本次核销没有保存，请重新选择核销日期");
    QTest::newRow("issued eleven months later") << "2026-12-15 00:00:00" << false << QDate(2026, 1, 5) << refused;
    QTest::newRow("issued the day after") << "2026-12-15 00:00:00" << false << QDate(2026, 12, 14) << refused;
    QTest::newRow("issue read in the write") << "2026-12-15 00:00:00" << true << QDate(2026, 1, 4) << refused;
    QTest::newRow("issued later the same day") << "2026-12-15 16:30:00" << false << QDate(2026, 12, 15) << "";
}

// Both books marked; B2's issue date is set before or after the listing. Nothing is stored when refused.
void tst_WriteOff::writeOffBeforeIssueIsRefused()
{
    QFETCH(QString, b2Issued);
    QFETCH(bool, afterListing);
    QFETCH(QDate, writeOffDate);
    QFETCH(QString, message);
    const QString setIssued = QStringLiteral("UPDATE [票据领用记录] SET [领用日期] = '%1' WHERE [票据领用记录编号] = 'PL-B2';")
                                  .arg(b2Issued);
    if (!afterListing)
        m_db->exec(setIssued);
    chooseD1();
    if (afterListing)
        m_db->exec(setIssued);
    m_document->markAll(true);
    const QStringList tables{"票据核销记录", "票据核销", "票据", "票据领用清单", "票据入库单"};
    const QString before = rowsOf(DBConnection(), tables);
    const Outcome outcome = m_document->writeOff(writeOffDate, {true, true, true}, {}, QStringLiteral("1001"));
    QCOMPARE(outcome.message().text, message);
    QCOMPARE(rowsOf(DBConnection(), tables) == before, !message.isEmpty());
    QCOMPARE(m_document->markedCount(), message.isEmpty() ? 0 : 2);
}

void tst_WriteOff::numberInUseIsPassedOver()
{
    chooseD1();
    m_document->setPrefix(QStringLiteral("HX"));
    QCOMPARE(m_document->number().number, QStringLiteral("HX00001"));
    // Taken meanwhile by another station, stored without serial.
    m_db->exec(QStringLiteral("INSERT INTO [票据核销记录] ([核销记录编号]) VALUES ('HX00001'), ('HX00002'), ('HX00003');"));
    m_document->toggle(1);
    QVERIFY(m_document->writeOff(kDay, {}, {}, QStringLiteral("1001")).isDone());
    QCOMPARE(m_document->lastWritten(), QStringLiteral("HX00004"));
    QCOMPARE(count(QStringLiteral("SELECT [流水号] FROM [票据核销记录] WHERE [核销记录编号] = 'HX00004'")), 4);
    QCOMPARE(m_document->number().number, QStringLiteral("HX00005"));
}

void tst_WriteOff::failureHalfWayLeavesNothing()
{
    chooseD1();
    m_document->markAll(true);
    m_db->exec(QStringLiteral("CREATE TRIGGER [stop] BEFORE INSERT ON [票据核销] WHEN NEW.[入库单编号] = 'B2' "
                              "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
    const Outcome failed = m_document->writeOff(kDay, {true, true, true}, {}, QStringLiteral("1001"));
    QCOMPARE(failed.kind(), Outcome::Kind::Failed);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据核销记录]")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据核销]")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [核销日期] IS NOT NULL OR [作废原因] = N'核销时作废'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据入库单] WHERE [状态] = N'在库'")), 0);
    QCOMPARE(m_document->markedCount(), 2);
    m_db->exec(QStringLiteral("DROP TRIGGER [stop];"));
    QVERIFY(m_document->writeOff(kDay, {true, true, true}, {}, QStringLiteral("1001")).isDone());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据核销记录]")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据核销]")), 2);
}

void tst_WriteOff::twoDesks_data()
{
    QTest::addColumn<QStringList>("firstMarks"); // written off by the first desk
    QTest::addColumn<bool>("firstGivesBack");
    QTest::addColumn<QString>("meanwhile");      // a change another program makes
    QTest::addColumn<QString>("message");
    const QString stale = QStringLiteral("下列票据簿已被其他用户处理，本次核销没有保存，请刷新后重新选择：");
    QTest::newRow("same books, returned") << QStringList{"B1", "B2"} << true << "" << stale + "B1、B2";
    QTest::newRow("same books, kept") << QStringList{"B1", "B2"} << false << "" << stale + "B1、B2";
    QTest::newRow("one of two returned to stock") << QStringList{"B2"} << true << "" << stale + "B2";
    QTest::newRow("one of two written off, kept") << QStringList{"B1"} << false << "" << stale + "B1";
    // Nothing to name: the voiding finds a blank bill used since the listing.
    QTest::newRow("blank bill issued meanwhile")
        << QStringList{} << true
        << "UPDATE [票据] SET [开票日期] = '2026-02-20 00:00:00', [金额] = 1 WHERE [入库单编号] = 'B1' AND [票据编号] = '8'"
        << "票据簿已被其他用户处理，本次核销没有保存，请刷新后重新选择。";
}

// Two desks list the same books; the first writes some off, the second confirms B1 and B2 from
// its list as it stood.
void tst_WriteOff::twoDesks()
{
    QFETCH(QStringList, firstMarks);
    QFETCH(bool, firstGivesBack);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    Connection otherDesk({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    otherDesk.open();
    WriteOffDocument second(otherDesk);
    chooseD1();
    chooseD1(second);
    if (!firstMarks.isEmpty()) {
        mark(*m_document, firstMarks);
        QVERIFY(m_document->writeOff(kDay, {false, true, firstGivesBack}, {}, QStringLiteral("1001")).isDone());
    }
    if (!meanwhile.isEmpty())
        m_db->exec(meanwhile + u';');
    const QStringList tables{"票据核销记录", "票据核销", "票据", "票据领用清单", "票据入库单"};
    const QString before = rowsOf(DBConnection(), tables);
    second.markAll(true);
    const Outcome refused = second.writeOff(kDay.addDays(1), {true, true, true}, QStringLiteral("审计"),
                                            QStringLiteral("1002"));
    QCOMPARE(refused.kind(), Outcome::Kind::Refused);
    QCOMPARE(refused.message().text, message);
    QCOMPARE(rowsOf(DBConnection(), tables), before);
    QCOMPARE(second.books().size(), 2);
    QCOMPARE(second.markedCount(), 2);
    QCOMPARE(second.number().number, QStringLiteral("00001"));
}

void tst_WriteOff::changedUnderTheWrite_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("book back in stock") << "UPDATE [票据入库单] SET [状态] = '在库' WHERE [入库单编号] = 'B2'";
    QTest::newRow("issue line returned") << "UPDATE [票据领用清单] SET [归还日期] = '2026-02-20 00:00:00' WHERE [ID] = 12";
    QTest::newRow("blank bill used")
        << "UPDATE [票据] SET [开票日期] = '2026-02-20 00:00:00' WHERE [入库单编号] = 'B1' AND [票据编号] = '8'";
    QTest::newRow("unpaid bill paid")
        << "UPDATE [票据] SET [收款日期] = '2026-02-20 00:00:00' WHERE [入库单编号] = 'B1' AND [票据编号] = '6'";
}

// Another desk acts after the books were checked, before they are written: the statements find
// other rows than the list counted.
void tst_WriteOff::changedUnderTheWrite()
{
    QFETCH(QString, change);
    chooseD1();
    m_document->markAll(true);
    const QStringList tables{"票据核销记录", "票据核销", "票据", "票据领用清单", "票据入库单"};
    const QString before = rowsOf(DBConnection(), tables);
    m_db->exec(QStringLiteral("CREATE TRIGGER [other desk] AFTER INSERT ON [票据核销记录] BEGIN %1; END;").arg(change));
    const Outcome refused = m_document->writeOff(kDay, {true, true, true}, {}, QStringLiteral("1001"));
    m_db->exec(QStringLiteral("DROP TRIGGER [other desk];"));
    QCOMPARE(refused.message().text, QStringLiteral("票据簿已被其他用户处理，本次核销没有保存，请刷新后重新选择。"));
    QCOMPARE(rowsOf(DBConnection(), tables), before);
    QCOMPARE(m_document->markedCount(), 2);
}

void tst_WriteOff::writtenOffWithoutReturnIsListedAgain()
{
    chooseD1();
    m_document->toggle(1);
    QVERIFY(m_document->writeOff(kDay, {false, false, false}, {}, QStringLiteral("1001")).isDone());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据领用清单] WHERE [归还日期] IS NULL AND [核销日期] IS NULL")), 2);
    m_document->chooseDepartment({QStringLiteral("D1"), QStringLiteral("一部")});
    QCOMPARE(m_document->books().size(), 2);
    QCOMPARE(m_document->books()[1].writtenOff, 5);
}

void tst_WriteOff::newGroupClearsTheChoice()
{
    chooseD1();
    m_document->toggle(0);
    m_document->chooseGroup(1);
    QVERIFY(m_document->departmentCode().isEmpty());
    QVERIFY(m_document->books().isEmpty());
    QCOMPARE(m_document->totals().books, 0);
    QCOMPARE(m_document->types().size(), 2);
}

// A department's books listed again are never held twice: the old ones go before the engine
// reads the new ones (the list's first statement).
void tst_WriteOff::oldBooksGoBeforeTheRead()
{
    chooseD1();
    const qsizetype listed = m_document->books().size();
    QVERIFY(listed > 0);
    qsizetype heldAtFirstStep = -1;
    {
        EngineSteps steps(*m_db, [&] {
            if (heldAtFirstStep < 0)
                heldAtFirstStep = m_document->books().size();
        });
        QVERIFY(m_document->setUsedUpOnly(false).isDone());
    }
    QCOMPARE(heldAtFirstStep, 0);
    QCOMPARE(m_document->books().size(), listed);
}

void tst_WriteOff::markRange_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<bool>>("marked");
    QTest::newRow("down") << 0 << 1 << QList<bool>{false, true};
    QTest::newRow("up") << 1 << 0 << QList<bool>{true, false};
    QTest::newRow("the current row alone") << 1 << 1 << QList<bool>{false, false};
}

// A range marks the rows from the current one to where it ends, up as down; the current row took
// its own click.
void tst_WriteOff::markRange()
{
    QFETCH(int, current);
    QFETCH(int, last);
    QFETCH(QList<bool>, marked);
    chooseD1();
    m_document->markRange(current, last);
    QCOMPARE((QList<bool>{m_document->isMarked(0), m_document->isMarked(1)}), marked);
    m_document->markAll(false);
    m_document->toggle(1);
    m_document->markRange(-1, 1); // covers a marked row: counted once
    QCOMPARE(m_document->markedCount(), 2);
    QCOMPARE(m_document->totals().issuedAmount.toString(), QStringLiteral("105.00"));
}

// Each change of the marks says once which books it changed, for the list that shows them.
void tst_WriteOff::marksSayWhichBooksChanged()
{
    chooseD1();
    QSignalSpy changed(&m_document->books().shared()->changes, &RowChanges::changed);
    const auto spans = [&changed] {
        QList<std::pair<int, int>> seen;
        for (const QList<QVariant> &signal : std::as_const(changed))
            seen.append({signal.at(0).toInt(), signal.at(1).toInt()});
        changed.clear();
        return seen;
    };
    using Spans = QList<std::pair<int, int>>;
    m_document->toggle(1);
    QCOMPARE(spans(), (Spans{{1, 1}}));
    m_document->markRange(-1, 1); // the book marked already is not changed again
    QCOMPARE(spans(), (Spans{{0, 0}}));
    m_document->markAll(true);
    QCOMPARE(spans(), Spans());
    m_document->markAll(false);
    QCOMPARE(spans(), (Spans{{0, 1}}));
}

// The number shown was proposed before another desk stored it: the write-off takes the next one.
void tst_WriteOff::numberStoredMeanwhileIsRaised()
{
    chooseD1();
    QCOMPARE(m_document->number().number, QStringLiteral("00001"));
    m_db->exec(QStringLiteral("INSERT INTO [票据核销记录] ([核销记录编号], [流水号]) VALUES ('00001', 1);"));
    m_document->toggle(0);
    QVERIFY(m_document->writeOff(kDay, {false, true, true}, {}, QStringLiteral("1001")).isDone());
    QCOMPARE(m_document->lastWritten(), QStringLiteral("00002"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据核销] WHERE [核销记录编号] = '00002'")), 1);
    QCOMPARE(m_document->number().number, QStringLiteral("00003"));
}

void tst_WriteOff::numberTakenAtEveryInsertIsRefused()
{
    m_db->exec(QStringLiteral("CREATE TRIGGER [抢号] BEFORE INSERT ON [票据核销记录] WHEN NEW.[核销数量] IS NOT NULL "
                              "BEGIN INSERT INTO [票据核销记录] ([核销记录编号]) VALUES (NEW.[核销记录编号]); END;"));
    chooseD1();
    m_document->toggle(0);
    const Outcome outcome = m_document->writeOff(kDay, {false, true, true}, {}, QStringLiteral("1001"));
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, QStringLiteral("该编号已被其他用户使用，请重试。"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据核销记录]")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [核销日期] IS NOT NULL")), 0);
    QCOMPARE(m_document->number().number, QStringLiteral("00001"));
}

QTEST_MAIN(tst_WriteOff)
#include "tst_writeoff.moc"

// Each statement is a round trip to SQL Server: thirty books are written off in as many as one.
void tst_WriteOff::statementsDoNotGrowWithTheBooks()
{
    const auto sentByWriteOff = [&](int first, int books) {
        QString held;
        for (int i = first; i < first + books; ++i)
            held += heldBookSql(QStringLiteral("C%1").arg(i), QStringLiteral("T1"), 3, QStringLiteral("D2"), 100 + i);
        m_db->exec(held);
        WriteOffDocument document(DBConnection());
        chooseD1(document);
        document.chooseDepartment({QStringLiteral("D2"), QStringLiteral("二部")});
        document.markAll(true);
        const qint64 before = DBConnection().statementsSent();
        const Outcome done = document.writeOff(kDay, {true, true, true}, QStringLiteral("已用完"), QStringLiteral("1001"));
        return std::pair(done.isDone(), DBConnection().statementsSent() - before);
    };
    const auto [oneDone, forOne] = sentByWriteOff(0, 1);
    const auto [thirtyDone, forThirty] = sentByWriteOff(1, 30);
    QVERIFY(oneDone && thirtyDone);
    QCOMPARE(forThirty, forOne);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据核销] WHERE [入库单编号] LIKE 'C%'")), 31);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] LIKE 'C%' AND [核销人] = '1001'")), 93);
}
