/*
 * Runs the numbering of cash vouchers end to end against a test database and compares what the
 * page shows, what is stored and which messages appear. A test writes claims as SQL, opens the
 * shared connection if the run is to reach the database, then calls printVouchers, which builds
 * the document, asks the question and numbers the claims. shownNumbers then reads the document and
 * storedNumbers the table, so a number that reached just one of the two is noticed. The last test
 * calls VoucherNumbering directly to count statements.
 */
#include "payment/core/PaymentDocument.h"
#include "payment/core/VoucherNumbering.h"
#include "payment/VoucherNumberingQuestion.h"
#include "db/DbError.h"
#include "session/core/DbConnection.h"
#include "session/Presenter.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QTest>

// A listed claim is written "claim id|voucher number|x", the x when it is marked for printing.
class tst_VoucherNumbering : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row, not just each test function, so serials
    // stored by one row cannot shift the numbers expected in the next.
    void init();
    void cleanup();
    void numbering_data();
    void numbering();
    void question_data();
    void question();
    void failureNumbersNothing_data();
    void failureNumbersNothing();
    void voucherThatCannotShowItsAmountsIsNotNumbered_data();
    void voucherThatCannotShowItsAmountsIsNotNumbered();
    void claimGoneFromTheListIsNotNumbered_data();
    void claimGoneFromTheListIsNotNumbered();
    void statementsDoNotGrowWithClaims();

private:
    void storeClaims(const QString &values);
    QStringList storedNumbers() const;
    // The print button's work on the cash page's document: the question when some marked
    // claim has no number, then the numbering. Returns whether the print window opens.
    bool printVouchers(const QStringList &listed, const QDate &today);
    QStringList shownNumbers() const;

    // Claims can be stored through this before connect() is called; the shared connection that the
    // numbering uses exists only after it.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    // Null until printVouchers builds it, so shownNumbers may be called only afterwards.
    std::unique_ptr<PaymentDocument> m_document;
    Connection m_closed{Connection::Options{}};
};

namespace {

// A fixed day keeps the expected numbers constant. Its year and month appear in them as 202403;
// the day does not.
const QDate kMarch(2024, 3, 15);

QList<ClaimRow> cashClaims(const QStringList &listed)
{
    QList<ClaimRow> claims;
    for (const QString &text : listed) {
        // Both separators must be present, since field 2 is read unconditionally: "4||" gives
        // claim 4 with an empty number and no mark, while "4" alone would index past the end of
        // the list.
        const QStringList fields = text.split(u'|');
        ClaimRow claim;
        claim.id = fields.at(0).toLongLong();
        claim.voucherNumber = fields.at(1);
        claim.printMark = fields.at(2) == u"x";
        claims << claim;
    }
    return claims;
}

} // namespace

void tst_VoucherNumbering::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_responder = std::make_unique<TestResponder>();
}

void tst_VoucherNumbering::cleanup()
{
    // Teardown reverses the order of construction, so the document, which was built on a
    // connection, is gone before the database is.
    m_document.reset();
    m_responder.reset();
    m_db.reset();
}

void tst_VoucherNumbering::storeClaims(const QString &values)
{
    // The values are pasted into the statement as they stand, so they must be complete SQL tuples
    // in the column order id, number, serial, separated by commas and without a closing semicolon.
    m_db->exec(QStringLiteral("INSERT INTO [报销单表] ([报销单ID], [凭证编号], [凭证流水号]) VALUES ") + values + u';');
}

// "id number serial" per claim, in id order.
QStringList tst_VoucherNumbering::storedNumbers() const
{
    // This reads through the shared connection, so the test must have connected first. A NULL
    // comes back as empty text: an unnumbered claim 4 reads "4  ", with both separating spaces,
    // and NULL and '' look alike here.
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [报销单ID], [凭证编号], [凭证流水号] FROM [报销单表] ORDER BY [报销单ID]"));
    QStringList claims;
    while (rs.next())
        claims << QStringList{rs.text(0), rs.text(1), rs.text(2)}.join(u' ');
    return claims;
}

bool tst_VoucherNumbering::printVouchers(const QStringList &listed, const QDate &today)
{
    // Without the shared connection, a closed one: any database access fails and shows its error.
    m_document = std::make_unique<PaymentDocument>(hasDBConnection() ? DBConnection() : m_closed);
    m_document->setClaims(PaymentPage::Cash, cashClaims(listed));
    // The ids go on to numberVouchers in this order, and serials are handed out along it. An empty
    // list means that nothing is left to number, so printing may open without a question.
    const QList<qint64> claimIds = m_document->claimsToNumber(PaymentPage::Cash);
    if (claimIds.isEmpty())
        return true;
    // Answering no ends here, before numberVouchers is reached, so neither the table nor the
    // document changes and the print window stays shut.
    if (!VoucherNumbering::askToNumber())
        return false;
    // The outcome decides both results: a refused or failed run shows its message, the second
    // after the question, and returns false.
    return Presenter::show(m_document->numberVouchers(PaymentPage::Cash, claimIds, today));
}

QStringList tst_VoucherNumbering::shownNumbers() const
{
    QStringList numbers;
    // The numbers are read back from the document rather than from the list passed in, which
    // proves that the run updated the page as well.
    for (const ClaimRow &claim : m_document->page(PaymentPage::Cash).claims)
        numbers << claim.voucherNumber;
    return numbers;
}

void tst_VoucherNumbering::numbering_data()
{
    QTest::addColumn<QString>("claims");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored");

    // The next serial is the highest stored one plus one, here 122 + 1 = 123. The number is "o",
    // year and month, then the serial padded to six digits: o202403000123.
    QTest::newRow("serial 123 in March 2024")
        << "(1, NULL, NULL), (2, 'o202402000122', 122)" << QStringList{"1||x"} << kMarch
        << QStringList{"o202403000123"} << QStringList{"1 o202403000123 123", "2 o202402000122 122"};
    // The highest serial, 41, belongs to claim 9, which is not listed, so the whole table counts
    // and not just the page. Claims 1 and 3 get 42 and 43; claim 2 keeps its number and uses up no
    // serial, and claim 4 is unmarked and stays empty.
    QTest::newRow("a run with one numbered row in between")
        << "(1, NULL, NULL), (2, 'o202402000007', 7), (3, NULL, NULL), (4, NULL, NULL), (9, 'o202402000041', 41)"
        << QStringList{"1||x", "2|o202402000007|x", "3||x", "4||"} << kMarch
        << QStringList{"o202403000042", "o202402000007", "o202403000043", ""}
        << QStringList{"1 o202403000042 42", "2 o202402000007 7", "3 o202403000043 43", "4  ",
                       "9 o202402000041 41"};
    // Claims 2 and 4 hold numbers without a serial, so the highest serial is still 41. 42 would
    // repeat claim 2's number, so claim 1 gets 43; 44 would repeat claim 4's, so claim 3 gets 45.
    QTest::newRow("a taken number is passed over")
        << "(1, NULL, NULL), (2, 'o202403000042', NULL), (3, NULL, NULL), (4, 'o202403000044', NULL), "
           "(9, 'o202402000041', 41)"
        << QStringList{"1||x", "3||x"} << kMarch << QStringList{"o202403000043", "o202403000045"}
        << QStringList{"1 o202403000043 43", "2 o202403000042 ", "3 o202403000045 45", "4 o202403000044 ",
                       "9 o202402000041 41"};
    // The serial does not restart with the month: 43 in March is followed by 44 in April, and only
    // the 202404 part is new.
    QTest::newRow("the next month carries the series on")
        << "(1, NULL, NULL), (9, 'o202403000043', 43)" << QStringList{"1||x"} << QDate(2024, 4, 1)
        << QStringList{"o202404000044"} << QStringList{"1 o202404000044 44", "9 o202403000043 43"};
    // With no serial stored the series starts at 1. Claim 2 is listed first and so gets 1 ahead of
    // claim 1, which shows that list order counts and not id order; its stored '' is treated as no
    // number.
    QTest::newRow("the first serial of all")
        << "(1, NULL, NULL), (2, '', NULL)" << QStringList{"2||x", "1||x"} << kMarch
        << QStringList{"o202403000001", "o202403000002"}
        << QStringList{"1 o202403000002 2", "2 o202403000001 1"};
    // Six digits is a minimum width: 999999 + 1 gives 1000000, written in full, so the number
    // grows by one character instead of being cut or wrapping round.
    QTest::newRow("past six digits")
        << "(1, NULL, NULL), (9, 'o202402999999', 999999)" << QStringList{"1||x"} << kMarch
        << QStringList{"o2024031000000"} << QStringList{"1 o2024031000000 1000000", "9 o202402999999 999999"};
    // The grid was listed before another workstation numbered claim 1.
    QTest::newRow("a number given meanwhile is kept")
        << "(1, 'o202403000005', 5), (2, NULL, NULL), (9, 'o202402000041', 41)" << QStringList{"1||x", "2||x"}
        << kMarch << QStringList{"o202403000005", "o202403000042"}
        << QStringList{"1 o202403000005 5", "2 o202403000042 42", "9 o202402000041 41"};
}

void tst_VoucherNumbering::numbering()
{
    QFETCH(QString, claims);
    QFETCH(QStringList, rows);
    QFETCH(QDate, today);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, stored);
    storeClaims(claims);
    QVERIFY(m_db->connect());

    QVERIFY(printVouchers(rows, today));

    // No answer is queued in this test, so it relies on the responder letting the question through
    // by itself. A second message would mean that the numbering reported an error.
    QCOMPARE(m_responder->messages.size(), 1); // the question only
    QCOMPARE(shownNumbers(), shown);
    QCOMPARE(storedNumbers(), stored);
}

void tst_VoucherNumbering::question_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("sayYes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printOpens");
    QTest::addColumn<QStringList>("shown");

    // In the first three rows nothing marked lacks a number, so the question must not appear and
    // printing opens at once; the yes that is queued goes unused.
    QTest::newRow("no claim listed") << QStringList{} << true << false << true << QStringList{};
    QTest::newRow("no row marked") << QStringList{"1||"} << true << false << true << QStringList{""};
    QTest::newRow("marked rows all numbered")
        << QStringList{"2|o202402000007|x", "1||"} << true << false << true << QStringList{"o202402000007", ""};
    QTest::newRow("answered no") << QStringList{"2|o202402000007|x", "1||x"} << false << true << false
                                 << QStringList{"o202402000007", ""};
    // Claim 2 holds serial 7, so claim 1 is given 8.
    QTest::newRow("answered yes") << QStringList{"2|o202402000007|x", "1||x"} << true << true << true
                                  << QStringList{"o202402000007", "o202403000008"};
}

void tst_VoucherNumbering::question()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, sayYes);
    QFETCH(bool, asked);
    QFETCH(bool, printOpens);
    QFETCH(QStringList, shown);
    storeClaims(QStringLiteral("(1, NULL, NULL), (2, 'o202402000007', 7)"));
    // Without a connection any database access would fail and show its error.
    if (asked && sayYes)
        QVERIFY(m_db->connect());
    m_responder->answers.enqueue(sayYes ? Dialogs::Answer::Yes : Dialogs::Answer::No);

    QCOMPARE(printVouchers(rows, kMarch), printOpens);

    // Where no connection was opened, this count also proves that the database was left alone,
    // because an attempt to use it would have added an error message.
    QCOMPARE(m_responder->messages.size(), asked ? 1 : 0);
    if (asked) {
        const Dialogs::Message &m = m_responder->messages.first();
        QCOMPARE(m.text, QStringLiteral("打印凭证之前必须先获得凭证编号\n是否要生成凭证编号？\n\n*如果选择否，则退出打印*"));
        QCOMPARE(m.buttons, Dialogs::Buttons::YesNo);
        QCOMPARE(m.icon, Dialogs::Icon::Warning);
        QCOMPARE(m.title, Dialogs::programTitle());
    }
    QCOMPARE(shownNumbers(), shown);
}

void tst_VoucherNumbering::failureNumbersNothing_data()
{
    QTest::addColumn<int>("failingClaim");
    QTest::newRow("first claim fails") << 1;
    // By the time claim 3 fails, claims 1 and 2 may already have been written, so this row checks
    // that earlier writes are undone too.
    QTest::newRow("last claim fails") << 3;
}

void tst_VoucherNumbering::failureNumbersNothing()
{
    QFETCH(int, failingClaim);
    storeClaims(QStringLiteral("(1, NULL, NULL), (2, NULL, NULL), (3, NULL, NULL), (9, 'o202402000041', 41)"));
    // The trigger fires on updates of the number column alone, so the claims stored above are
    // unaffected. ABORT makes the write fail with an error, unlike the IGNORE used further down,
    // which skips the row silently.
    m_db->exec(QStringLiteral("CREATE TRIGGER [锁定] BEFORE UPDATE OF [凭证编号] ON [报销单表] WHEN NEW.[报销单ID] = %1 "
                              "BEGIN SELECT RAISE(ABORT, '凭证编号被锁定'); END;")
                   .arg(failingClaim));
    QVERIFY(m_db->connect());

    QVERIFY(!printVouchers({"1||x", "2||x", "3||x"}, kMarch));

    QCOMPARE(m_responder->messages.size(), 2);
    const Dialogs::Message &failure = m_responder->messages.last();
    QVERIFY2(failure.text.startsWith(QStringLiteral("生成凭证编号失败，没有写入任何凭证编号。\n错误号：")),
             qPrintable(failure.text));
    QVERIFY(failure.text.contains(QStringLiteral("错误描述：") + DbError::userText(DbError::Kind::Failure)));
    QCOMPARE(shownNumbers(), QStringList({"", "", ""}));
    QCOMPARE(storedNumbers(), QStringList({"1  ", "2  ", "3  ", "9 o202402000041 41"}));
}

void tst_VoucherNumbering::voucherThatCannotShowItsAmountsIsNotNumbered_data()
{
    QTest::addColumn<QString>("lines"); // of claim 2
    // The two amounts cancel out to 0, so a check of the total alone would let them pass; each
    // line has to be checked by itself.
    QTest::newRow("an amount out of range") << "(2, 1000000000000000, 0), (2, -1000000000000000, 0)";
    QTest::newRow("a tax out of range") << "(2, 5, 1000000000000000)";
    // Each part is below the 1000000000000000 refused above, but together they make
    // 1800000000000000. The next row reaches the same sum across two lines.
    QTest::newRow("a line's amount and tax together") << "(2, 900000000000000, 900000000000000)";
    QTest::newRow("the lines together") << "(2, 900000000000000, 0), (2, 900000000000000, 0)";
}

// A number would go to a voucher that can be neither shown nor printed; none of the run is numbered.
void tst_VoucherNumbering::voucherThatCannotShowItsAmountsIsNotNumbered()
{
    QFETCH(QString, lines);
    storeClaims(QStringLiteral("(1, NULL, NULL), (2, NULL, NULL), (9, 'o202402000041', 41)"));
    // Claim 1 gets an ordinary line of 10, so claim 2 is the sole cause of the refusal and claim 1
    // shows that the rest of the run is held back with it. The BX numbers are set because the
    // message names the claim by them.
    m_db->exec(QStringLiteral("UPDATE [报销单表] SET [报销单编号] = 'BX' || [报销单ID];"
                              "INSERT INTO [报销单明细] ([报销单ID], [金额], [税额]) VALUES (1, 10, 0), ")
               + lines + u';');
    QVERIFY(m_db->connect());

    QVERIFY(!printVouchers({"1||x", "2||x"}, kMarch));

    QCOMPARE(m_responder->messages.size(), 2);
    QCOMPARE(m_responder->messages.last().text,
             QStringLiteral("报销单【BX2】(ID：2)的金额超出允许的范围，凭证无法显示，本次没有生成任何凭证编号，请先核对它的金额！"));
    QCOMPARE(shownNumbers(), QStringList({"", ""}));
    QCOMPARE(storedNumbers(), QStringList({"1  ", "2  ", "9 o202402000041 41"}));
}

void tst_VoucherNumbering::claimGoneFromTheListIsNotNumbered_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("named");
    QTest::newRow("returned") << "UPDATE [报销单表] SET [出纳退回] = 1 WHERE [报销单ID] = 2" << "BX2";
    QTest::newRow("voided") << "UPDATE [报销单表] SET [作废日期] = '2024-03-10 00:00:00' WHERE [报销单ID] = 3" << "BX3";
    // With the row gone there is no BX number left to read, so the message falls back on the id.
    QTest::newRow("deleted") << "DELETE FROM [报销单表] WHERE [报销单ID] = 2" << "2";
    QTest::newRow("the first of two in list order")
        << "UPDATE [报销单表] SET [出纳退回] = 1 WHERE [报销单ID] IN (2, 3)" << "BX2";
    // The write itself passes claim 3 by: its count falls short.
    QTest::newRow("changed as it was written")
        << "CREATE TRIGGER [跳过] BEFORE UPDATE OF [凭证编号] ON [报销单表] WHEN NEW.[报销单ID] = 3 "
           "BEGIN SELECT RAISE(IGNORE); END"
        << "BX3";
}

// A claim returned, voided or deleted since it was listed refuses the run, named; nothing is numbered.
void tst_VoucherNumbering::claimGoneFromTheListIsNotNumbered()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, named);
    storeClaims(QStringLiteral("(1, NULL, NULL), (2, NULL, NULL), (3, NULL, NULL), (9, 'o202402000041', 41)"));
    // The change is made before the document is built, but the list handed to printVouchers still
    // shows all three claims as unnumbered, just as a page loaded earlier would.
    m_db->exec(QStringLiteral("UPDATE [报销单表] SET [报销单编号] = 'BX' || [报销单ID];") + meanwhile + u';');
    QVERIFY(m_db->connect());
    // Taken after the change, so a deleted claim is absent from both snapshots. In the trigger row
    // claims 1 and 2 can be written while 3 is skipped, and this comparison fails unless those
    // writes are taken back.
    const QStringList before = storedNumbers();

    QVERIFY(!printVouchers({"1||x", "2||x", "3||x"}, kMarch));

    QCOMPARE(m_responder->messages.size(), 2);
    QCOMPARE(m_responder->messages.last().text,
             QStringLiteral("报销单%1已被退回、作废或删除，本次没有生成任何凭证编号，请刷新列表后重新选择。").arg(named));
    QCOMPARE(shownNumbers(), QStringList({"", "", ""}));
    QCOMPARE(storedNumbers(), before);
}

// Numbering thirty claims sends as many statements as numbering one, each a round trip to SQL
// Server: one locked serial read, one read of the claims, of their lines and of the numbers taken,
// one write. (A number some other program stored without its serial costs one read more.)
void tst_VoucherNumbering::statementsDoNotGrowWithClaims()
{
    QString claims = QStringLiteral("(8, 'o202402000040', 40)");
    // Claims 100 to 130 are 31 in number: 100 for the single run and 101 to 130 for the run of
    // thirty.
    for (int id = 100; id < 131; ++id)
        claims += QStringLiteral(", (%1, NULL, NULL)").arg(id);
    storeClaims(claims);
    // Every claim gets a detail line, so the read of the lines has rows to return for each claim
    // in both runs.
    m_db->exec(QStringLiteral("INSERT INTO [报销单明细] ([报销单ID], [金额], [税额]) SELECT [报销单ID], 10, 1 FROM [报销单表];"));
    QVERIFY(m_db->connect());
    const auto statementsNumbering = [](const QList<qint64> &ids) {
        const qint64 before = DBConnection().statementsSent();
        const VoucherNumbering::Result result = VoucherNumbering::number(DBConnection(), ids, kMarch);
        // A run that failed or numbered too few claims yields -1, so two broken runs with equal
        // counts cannot pass for a match: the check for a positive count stops the first.
        return result.outcome.isDone() && result.numbers.size() == ids.size()
                   ? DBConnection().statementsSent() - before
                   : -1;
    };
    QList<qint64> thirty;
    for (qint64 id = 101; id < 131; ++id)
        thirty << id;

    const qint64 one = statementsNumbering({100});
    QVERIFY(one > 0);
    QCOMPARE(statementsNumbering(thirty), one);
    // The series runs on in list order without a gap.
    const QStringList stored = storedNumbers();
    // Index 0 is claim 8 with serial 40. Claim 100 therefore gets 41 in the first run, and the
    // thirty that follow get 42 to 71.
    QCOMPARE(stored.at(1), QStringLiteral("100 o202403000041 41"));
    QCOMPARE(stored.at(2), QStringLiteral("101 o202403000042 42"));
    QCOMPARE(stored.last(), QStringLiteral("130 o202403000071 71"));
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class, for the test to link.
QTEST_MAIN(tst_VoucherNumbering)
#include "tst_vouchernumbering.moc"
