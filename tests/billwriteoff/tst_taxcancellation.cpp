/*
 * Checks how written-off receipt books are cancelled for tax, from the list of books that qualify
 * to the rows stored. A test starts from a fresh database holding the books A-9, A-10 and C-1, and
 * most go on to list, tick and confirm. Some drive TaxCancellationDocument directly; others work
 * the window through its grid, keys and buttons, with queued answers for its boxes. Competing
 * users are played by a second connection to the same file, by plain SQL or by a trigger. A
 * refusal has to leave the tables, the list and the ticks as they were.
 */
#include "WriteOffFixture.h"
#include "billwriteoff/core/TaxCancellationDocument.h"
#include "billwriteoff/frm票据税务注销处理.h"
#include "billwriteoff/frm票据税务注销记录.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "session/core/LoginRecord.h"
#include "support/TestResponder.h"
#include "session/core/DbConnection.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

// Qt Test calls init() before and cleanup() after a test function, and again for each data row, so
// a row never sees what another row stored. A slot named with _data supplies the rows for the slot
// of the same name without the suffix.
class tst_TaxCancellation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listedBooks_data();
    void listedBooks();
    void typeFilter();
    void rangeTicking();
    void rangeTicksUpAsDown_data();
    void rangeTicksUpAsDown();
    void cancels();
    void statementsDoNotGrowWithTheBooks();
    void duplicateNumberRefused();
    void twoDesks_data();
    void twoDesks();
    void cancelledUnderTheWrite();
    void numberTakenAtEveryInsertIsRefused();
    void secondDeskUnderAStaleNumber_data();
    void secondDeskUnderAStaleNumber();
    void windowProposesAgainWhenItsProposalIsTaken_data();
    void windowProposesAgainWhenItsProposalIsTaken();
    void proposal_data();
    void proposal();
    void windowMessages_data();
    void windowMessages();
    void windowKeepsAStaleList();
    void columnsShareAWideGrid();
    void currentRowShowsItsTick_data();
    void currentRowShowsItsTick();
    void keysTickTheBooksCancelled_data();
    void keysTickTheBooksCancelled();
    void shiftClickTicksUpAsDown_data();
    void shiftClickTicksUpAsDown();
    void recordsStayInFrontOfTheMainWindow();
    void returnTicksAsAClickDoes();

private:
    // Asks the database rather than the document, so a check made with it proves what was stored,
    // not what the list displays.
    int count(const QString &sql) { return DBConnection().scalar(sql).toInt(); }
    QStringList listed();
    // Declared before m_document, so that the document is destroyed first if the object goes away
    // with both still set.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TaxCancellationDocument> m_document;
};

namespace {

// Ticks the listed books of those numbers.
void tick(TaxCancellationDocument &document, const QStringList &books)
{
    // toggle() flips a row, so a book already ticked would lose its tick here. Numbers that are
    // not in the list are passed over silently; the tests rely on list() having run first.
    for (int row = 0; row < document.books().size(); ++row) {
        if (books.contains(document.books()[row].bookNumber))
            document.toggle(row);
    }
}

// The window as it opens, with the controls the tests drive and a responder for its boxes.
struct CancellationWindow
{
    // Ticks the first listed book as a click on it does.
    void tickFirstRow()
    {
        // The signal is emitted without a position, so the current cell is set beforehand. Grid
        // row 0 is the heading, which makes row 1 the document's row 0; column 2 holds the book
        // number.
        grid->setRow(1);
        grid->setCol(2);
        emit grid->clicked();
    }
    // Presses 注销处理确认 and answers its question.
    void confirm(Dialogs::Answer answer = Dialogs::Answer::Yes)
    {
        // The question is put while click() is still running, so its answer must already be
        // waiting in the queue.
        responder.answers.enqueue(answer);
        control<QPushButton>(&window, "Command2")->click();
    }

    // Members are built in this order: the responder exists before the window opens and outlives
    // it, and the three control pointers are looked up in a window that is already complete.
    // Moving them above the window would search an object not yet built.
    TestResponder responder;
    frm票据税务注销处理 window;
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    QLineEdit *number = control<QLineEdit>(&window, "Text8");
    QLineEdit *ticked = control<QLineEdit>(&window, "Text1");
};

// The refusal for a number the user chose. It offers no replacement, unlike proposalTaken(),
// because the number in the field is left for the user to change.
const QString kTypedNumberTaken = QStringLiteral("你输入的注销记录编号已经存在，请输入新的编号");

QString proposalTaken(const QString &taken, const QString &proposed)
{
    // Both numbers are filled in by one arg() call: taken "00001" and proposed "00002" give a text
    // that says 00001 is in use and the number is now 00002.
    return QStringLiteral("系统建议的注销记录编号%1已被使用，编号已改为%2，本次注销没有保存，请核对后再次确认。")
        .arg(taken, proposed);
}

// The tables a cancellation touches. rowsOf() reads them before and after a refused attempt, and
// equal results show that nothing was left half written.
const QStringList kCancellationTables{"票据税务注销记录", "票据税务注销清单", "票据入库单"};

} // namespace

void tst_TaxCancellation::init()
{
    // The rows are written before connect(), and the document comes last because it is built on
    // the connection that connect() sets up.
    m_db = std::make_unique<TestDatabase>();
    // A-10 goes in ahead of A-9, so a list in the order of insertion would fail listedBooks(). The
    // last argument differs from book to book; tests that add books carry on from 4, 100 or 1000
    // to stay clear of these three. The note stored with W1 is the text typeFilter() expects as
    // the reason.
    m_db->exec(kWriteOffFixture + writtenOffSql(QStringLiteral("A-10"), QStringLiteral("T1"), 1)
               + writtenOffSql(QStringLiteral("A-9"), QStringLiteral("T1"), 2)
               + writtenOffSql(QStringLiteral("C-1"), QStringLiteral("Z1"), 3)
               + QStringLiteral("INSERT INTO [票据核销记录] ([核销记录编号], [核销日期], [核销说明]) "
                                "VALUES ('W1', '2026-02-01 00:00:00', '已用完');"));
    QVERIFY(m_db->connect());
    LoginRecord.LoginUserID = QStringLiteral("1001"); // who the windows' cancellations name
    m_document = std::make_unique<TaxCancellationDocument>(DBConnection());
}

void tst_TaxCancellation::cleanup()
{
    // The document works on the database's connection, so it is released before the database is.
    m_document.reset();
    m_db.reset();
}

QStringList tst_TaxCancellation::listed()
{
    // An empty filter lists the books of all types, here both T1 and Z1. The list is read afresh,
    // so a change made just before by SQL shows up in the result.
    m_document->list({});
    QStringList books;
    for (const CancellableBook &b : m_document->books())
        books << b.bookNumber;
    return books;
}

void tst_TaxCancellation::listedBooks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("books");
    // Number length counts before the text: A-9 has three characters and A-10 four, so A-9 comes
    // first although plain text order would put A-10 ahead. C-1 is as short as A-9 but follows
    // both because its type Z1 sorts after T1.
    const QStringList all{"A-9", "A-10", "C-1"};
    QTest::newRow("by type, length, number; custom formats too") << "" << all;
    // From here a row changes one condition for one book, and that book alone has to drop out of
    // the list.
    QTest::newRow("still issued") << "UPDATE [票据入库单] SET [状态] = '领用' WHERE [入库单编号] = 'A-9'"
                                  << QStringList{"A-10", "C-1"};
    QTest::newRow("cancelled already")
        << "UPDATE [票据入库单] SET [税务注销日期] = '2026-03-01 00:00:00' WHERE [入库单编号] = 'A-10'"
        << QStringList{"A-9", "C-1"};
    // The newer issue of 2026-05-01 takes over from the book's earlier one. It has a write-off
    // date but no return date, so A-9 no longer qualifies even though its older line still would.
    QTest::newRow("latest issue line not returned")
        << "INSERT INTO [票据领用记录] ([票据领用记录编号], [领用日期]) VALUES ('PL-X', '2026-05-01 00:00:00');"
           "INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [核销日期]) VALUES ('PL-X', 'A-9', '2026-05-02 00:00:00')"
        << QStringList{"A-10", "C-1"};
    QTest::newRow("no write-off line") << "DELETE FROM [票据核销] WHERE [入库单编号] = 'C-1'" << QStringList{"A-9", "A-10"};
    // A second issue line and a second write-off line for A-9 could multiply it when the tables
    // are joined. The book must still come out once, or it could be ticked and counted twice.
    QTest::newRow("two lines of one day: one row")
        << "INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [归还日期], [核销日期]) "
           "VALUES ('PL-A-9', 'A-9', '2026-02-01 00:00:00', '2026-02-01 00:00:00');"
           "INSERT INTO [票据核销] ([核销记录编号], [入库单编号]) VALUES ('W1', 'A-9')"
        << all;
}

void tst_TaxCancellation::listedBooks()
{
    QFETCH(QString, change);
    QFETCH(QStringList, books);
    // The changes in the data rows end without a semicolon, so it is added here; the first row has
    // no change and lists the fixture as it stands.
    if (!change.isEmpty())
        m_db->exec(change + u';');
    QCOMPARE(listed(), books);
}

void tst_TaxCancellation::typeFilter()
{
    // The filter takes the type's code, Z1, while the listed book carries the type's name.
    // Comparing all five texts at once also catches two columns swapped.
    m_document->list(QStringLiteral("Z1"));
    QCOMPARE(m_document->books().size(), 1);
    const CancellableBook b = m_document->books()[0];
    QCOMPARE((QStringList{b.bookNumber, b.typeName, b.department, b.recipient, b.reason}),
             (QStringList{"C-1", "物业收据", "一部", "张三", "已用完"}));
}

void tst_TaxCancellation::rangeTicking()
{
    // With A-11 added the rows are A-9, A-10, A-11 and C-1, numbered 0 to 3.
    m_db->exec(writtenOffSql(QStringLiteral("A-11"), QStringLiteral("T1"), 4));
    m_document->list({});
    m_document->toggle(2);
    m_document->toggle(0);
    // Rows 0 and 2 are ticked already. The range sets ticks rather than flipping them, so row 2
    // keeps its own while rows 1 and 3 gain one: four in all. Flipping would leave three.
    m_document->tickRange(0, 3); // Shift released over row 4 with row 1 current
    QCOMPARE(m_document->tickedCount(), 4);
    // Two toggles cancel out, from four to three and back to four, so the running count must
    // follow both directions.
    m_document->toggle(1);
    m_document->toggle(1);
    QCOMPARE(m_document->tickedCount(), 4);
    m_document->tickRange(3, 1); // up from the current row: ticked rows stay ticked
    QCOMPARE(m_document->tickedCount(), 4);
}

void tst_TaxCancellation::rangeTicksUpAsDown_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<bool>>("ticked");
    // The current row is left out of the expected ticks: a range from 0 to 3 ticks 1, 2 and 3, and
    // the same range taken upward from 3 ticks 0, 1 and 2.
    QTest::newRow("down") << 0 << 3 << QList<bool>{false, true, true, true};
    QTest::newRow("up") << 3 << 0 << QList<bool>{true, true, true, false};
    QTest::newRow("up a row") << 2 << 1 << QList<bool>{false, true, false, false};
    // With both ends on the current row there is nothing left to tick, so the range does nothing.
    QTest::newRow("the current row alone") << 2 << 2 << QList<bool>{false, false, false, false};
}

// A range ticks the rows from the current one to where it ends, up as down; the current row took
// its own click.
void tst_TaxCancellation::rangeTicksUpAsDown()
{
    QFETCH(int, current);
    QFETCH(int, last);
    QFETCH(QList<bool>, ticked);
    m_db->exec(writtenOffSql(QStringLiteral("A-11"), QStringLiteral("T1"), 4));
    m_document->list({});
    QCOMPARE(m_document->books().size(), 4);
    m_document->tickRange(current, last);
    // The rows are compared one by one, not by count, because a range that is off by one could
    // tick the right number of wrong books.
    QList<bool> shown;
    for (int row = 0; row < 4; ++row)
        shown << m_document->isTicked(row);
    QCOMPARE(shown, ticked);
}

void tst_TaxCancellation::cancels()
{
    m_document->list({});
    QCOMPARE(m_document->proposal().number, QStringLiteral("00001"));
    // Rows 0 and 2 are A-9 and C-1, books of different types cancelled under one record.
    m_document->toggle(0);
    m_document->toggle(2);
    QVERIFY(m_document->cancel(QStringLiteral("00001"), QDate(2026, 3, 5), {}, QStringLiteral("1001")).isDone());
    // An empty note is stored as NULL, not as an empty text. The serial 1 matters because the next
    // proposal is worked out from it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销记录] WHERE [注销数量] = 2 AND [注销说明] IS NULL "
                                  "AND [流水号] = 1 AND [CzyDH] = '1001'")),
             1);
    QCOMPARE(count(QStringLiteral("SELECT SUM([注销份数]) FROM [票据税务注销清单] WHERE [注销记录编号] = '00001'")), 10);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据入库单] WHERE [税务注销日期] IS NOT NULL")), 2);
    // cancel() reads the list again when it succeeds: without a call to list() only A-10 is left,
    // and the proposal has moved on to 00002.
    QCOMPARE(m_document->books().size(), 1);
    QCOMPARE(m_document->proposal().number, QStringLiteral("00002"));
    // Row 0 is now A-10, since the rows moved up. Row numbers held from before a successful
    // cancel() must not be used again.
    m_document->toggle(0);
    QVERIFY(m_document->cancel(m_document->proposal().number, QDate(2026, 3, 5), QStringLiteral("说明"), {}).isDone());
    QVERIFY(m_document->books().isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销记录]")), 2);
}

// Each statement is a round trip to SQL Server: 500 books are cancelled in as many as 50.
void tst_TaxCancellation::statementsDoNotGrowWithTheBooks()
{
    // The lambda returns whether cancel() succeeded instead of testing it here, because QVERIFY
    // leaves the enclosing function with a bare return, which a lambda that returns a value cannot
    // contain.
    const auto sentByCancelling = [&](const QString &prefix, int books, int firstLine, const QString &number) {
        QString written;
        for (int i = 0; i < books; ++i)
            written += writtenOffSql(QStringLiteral("%1-%2").arg(prefix).arg(i), QStringLiteral("T1"), firstLine + i);
        m_db->exec(written);
        m_document->list({});
        for (int i = 0; i < m_document->books().size(); ++i)
            m_document->toggle(i);
        // Taken after listing and ticking, so the difference covers what cancel() sends and
        // nothing from the preparation.
        const qint64 before = DBConnection().statementsSent();
        const bool done = m_document->cancel(number, QDate(2026, 3, 5), {}, QStringLiteral("1001")).isDone();
        return std::pair(done, DBConnection().statementsSent() - before);
    };
    // The fixture's three books are still listed, so 47 more make 50. They are gone from the list
    // after this call, which leaves exactly the 500 new ones for the next.
    const auto [fiftyDone, forFifty] = sentByCancelling(QStringLiteral("N"), 50 - 3, 100, QStringLiteral("00001"));
    const auto [fiveHundredDone, forFiveHundred] = sentByCancelling(QStringLiteral("M"), 500, 1000, QStringLiteral("00002"));
    QVERIFY(fiftyDone && fiveHundredDone);
    qInfo("statements: %lld for 50 books, %lld for 500", forFifty, forFiveHundred);
    // Equal counts, not merely close ones: a single extra statement per book or per batch of books
    // would show up here.
    QCOMPARE(forFiveHundred, forFifty);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销清单]")), 550);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据入库单] WHERE [税务注销日期] IS NOT NULL")), 550);
}

void tst_TaxCancellation::duplicateNumberRefused()
{
    // The record is stored before the document lists, so this is a plain clash with a number known
    // from the start, not a race between two desks.
    m_db->exec(QStringLiteral("INSERT INTO [票据税务注销记录] ([注销记录编号], [流水号]) VALUES ('X1', 1);"));
    m_document->list({});
    m_document->toggle(0);
    const Outcome refused = m_document->cancel(QStringLiteral("X1"), QDate(2026, 3, 5), {}, QStringLiteral("1001"));
    QCOMPARE(refused.message().text, QStringLiteral("你输入的注销记录编号已经存在，请输入新的编号"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销记录]")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销清单]")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据入库单] WHERE [税务注销日期] IS NOT NULL")), 0);
    // The tick survives the refusal, so the user can enter another number and confirm again
    // without choosing the books anew.
    QCOMPARE(m_document->tickedCount(), 1);
}

void tst_TaxCancellation::twoDesks_data()
{
    QTest::addColumn<QStringList>("firstTicks"); // cancelled by the first desk
    QTest::addColumn<QString>("meanwhile");      // a change another program makes
    QTest::addColumn<QString>("number");        // the second desk's
    QTest::addColumn<QString>("message");
    const QString stale = QStringLiteral("下列票据簿已被其他用户处理，本次注销没有保存，请刷新后重新选择：");
    // The second desk uses 00002 in the first three rows, so that its number is free and the books
    // are the only reason to refuse. The message names just the books that changed, in list order:
    // with A-10 alone cancelled it ends in "A-10".
    QTest::newRow("same books") << QStringList{"A-9", "A-10", "C-1"} << "" << "00002" << stale + "A-9、A-10、C-1";
    QTest::newRow("one of three") << QStringList{"A-10"} << "" << "00002" << stale + "A-10";
    QTest::newRow("no longer written off")
        << QStringList{} << "UPDATE [票据入库单] SET [状态] = '领用' WHERE [入库单编号] = 'C-1'" << "00002" << stale + "C-1";
    // The first desk took the proposal too: the books are told first, and the proposal stays.
    QTest::newRow("same books under the same proposal")
        << QStringList{"A-9", "A-10", "C-1"} << "" << "00001" << stale + "A-9、A-10、C-1";
    QTest::newRow("one of three under the same proposal") << QStringList{"A-10"} << "" << "00001" << stale + "A-10";
}

// Two desks list the same books; the first cancels some, the second confirms all three from its
// list as it stood.
void tst_TaxCancellation::twoDesks()
{
    QFETCH(QStringList, firstTicks);
    QFETCH(QString, meanwhile);
    QFETCH(QString, number);
    QFETCH(QString, message);
    // A separate connection to the same file, so the second document sees what the first has
    // stored only when it reads the database again.
    Connection otherDesk({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    otherDesk.open();
    TaxCancellationDocument second(otherDesk);
    // Both lists are read before either desk writes; this is what makes the second one stale.
    m_document->list({});
    second.list({});
    if (!firstTicks.isEmpty()) {
        tick(*m_document, firstTicks);
        QVERIFY(m_document->cancel(QStringLiteral("00001"), QDate(2026, 3, 5), {}, QStringLiteral("1001")).isDone());
    }
    if (!meanwhile.isEmpty())
        m_db->exec(meanwhile + u';');
    const QStringList tables{"票据税务注销记录", "票据税务注销清单", "票据入库单"};
    // Taken after the first desk's cancellation, so the later comparison isolates the second desk.
    // That desk uses its own date, note and user, so anything it wrote would differ visibly.
    const QString before = rowsOf(DBConnection(), tables);
    tick(second, {"A-9", "A-10", "C-1"});
    const Outcome refused = second.cancel(number, QDate(2026, 3, 9), QStringLiteral("第二台"), QStringLiteral("1002"));
    QCOMPARE(refused.kind(), Outcome::Kind::Refused);
    QCOMPARE(refused.message().text, message);
    QCOMPARE(rowsOf(DBConnection(), tables), before);
    // A refusal over stale books does not reload: the three books, their ticks and the proposal
    // 00001 stay, even where 00001 has been stored by the first desk. The user is told to refresh
    // instead.
    QCOMPARE(second.books().size(), 3);
    QCOMPARE(second.tickedCount(), 3);
    QCOMPARE(second.proposal().number, QStringLiteral("00001"));
}

// Another desk cancels a book after the books were checked, before its date is written.
void tst_TaxCancellation::cancelledUnderTheWrite()
{
    m_document->list({});
    tick(*m_document, {"A-9", "A-10"});
    const QStringList tables{"票据税务注销记录", "票据税务注销清单", "票据入库单"};
    const QString before = rowsOf(DBConnection(), tables);
    // The trigger fires on the insert of the record itself, the moment after the check passed and
    // before the books are dated. A-10 then carries a date that cancel() did not write, which it
    // must notice while writing.
    m_db->exec(QStringLiteral("CREATE TRIGGER [other desk] AFTER INSERT ON [票据税务注销记录] BEGIN "
                              "UPDATE [票据入库单] SET [税务注销日期] = '2026-03-01 00:00:00' WHERE [入库单编号] = 'A-10'; END;"));
    const Outcome refused = m_document->cancel(QStringLiteral("00001"), QDate(2026, 3, 5), {}, QStringLiteral("1001"));
    m_db->exec(QStringLiteral("DROP TRIGGER [other desk];"));
    QCOMPARE(refused.message().text, QStringLiteral("票据簿已被其他用户处理，本次注销没有保存，请刷新后重新选择。"));
    // The trigger's own update is gone as well, which shows that record, lines and dates are
    // undone together. The message names no book here, unlike the one given by the check
    // beforehand.
    QCOMPARE(rowsOf(DBConnection(), tables), before);
    QCOMPARE(m_document->tickedCount(), 2);
}

void tst_TaxCancellation::proposal_data()
{
    QTest::addColumn<int>("serial");
    QTest::addColumn<QString>("number");
    // The serial 0 stands for a table without records. The number is the highest serial plus one,
    // padded to five digits; padding is a minimum, so 99999 gives 100000 and nothing is cut off.
    QTest::newRow("empty table") << 0 << "00001";
    QTest::newRow("41 gives 42") << 41 << "00042";
    QTest::newRow("six digits") << 99999 << "100000";
}

void tst_TaxCancellation::proposal()
{
    QFETCH(int, serial);
    QFETCH(QString, number);
    // The stored number 'S' has no digits in it, so a right result can only come from the serial.
    if (serial)
        m_db->exec(QStringLiteral("INSERT INTO [票据税务注销记录] ([注销记录编号], [流水号]) VALUES ('S', %1);").arg(serial));
    QCOMPARE(TaxCancellations::proposal(DBConnection()).number, number);
}

void tst_TaxCancellation::windowMessages_data()
{
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("left");
    const QString question = QStringLiteral("您确定当前选择的票据本要做税务注销处理吗？");
    // The last column is the number of books still listed: three after an answer of No or an empty
    // selection, two once A-9 is cancelled.
    QTest::newRow("declined") << true << int(Dialogs::Answer::No) << QStringList{question} << 3;
    // The request to choose books is the only text expected, so an empty selection is turned away
    // before the question is asked.
    QTest::newRow("nothing ticked") << false << int(Dialogs::Answer::Yes)
                                    << QStringList{"请先选择要做税务注销处理的票据本！"} << 3;
    QTest::newRow("cancelled") << true << int(Dialogs::Answer::Yes) << QStringList{question, "票据注销处理成功！"} << 2;
}

void tst_TaxCancellation::windowMessages()
{
    // This local hides the helper function tick() inside the test; the window is ticked through
    // tickFirstRow() instead.
    QFETCH(bool, tick);
    QFETCH(int, answer);
    QFETCH(QStringList, messages);
    QFETCH(int, left);
    CancellationWindow w;
    // The window fills its grid and proposes a number while it is built, without being displayed.
    QCOMPARE(w.grid->textMatrix(1, 2), QStringLiteral("A-9"));
    QCOMPARE(w.number->text(), QStringLiteral("00001"));
    if (tick) {
        w.tickFirstRow();
        QCOMPARE(w.ticked->text(), QStringLiteral("1"));
    }
    w.confirm(Dialogs::Answer(answer));
    QCOMPARE(w.responder.texts(), messages);
    QCOMPARE(w.window.document().books().size(), left);
    // The number moves on only with a stored cancellation, so two books left go with 00002 and
    // three with 00001.
    QCOMPARE(w.number->text(), left == 2 ? QStringLiteral("00002") : QStringLiteral("00001"));
}

void tst_TaxCancellation::windowKeepsAStaleList()
{
    CancellationWindow w;
    // Another desk cancels A-9 after this window listed it.
    m_db->exec(QStringLiteral("UPDATE [票据入库单] SET [税务注销日期] = '2026-03-01 00:00:00' WHERE [入库单编号] = 'A-9';"));
    w.tickFirstRow();
    w.confirm();
    QCOMPARE(w.responder.texts(), (QStringList{"您确定当前选择的票据本要做税务注销处理吗？",
                                               "下列票据簿已被其他用户处理，本次注销没有保存，请刷新后重新选择：A-9"}));
    // The heading and three books: A-9 stays on display with its mark, so the user can see which
    // book the message means.
    QCOMPARE(w.grid->rows(), 4);
    QCOMPARE(w.grid->textMatrix(1, 1), QStringLiteral("√"));
    QCOMPARE(w.ticked->text(), QStringLiteral("1"));
    QCOMPARE(w.number->text(), QStringLiteral("00001"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销记录]")), 0);
}

void tst_TaxCancellation::columnsShareAWideGrid()
{
    TestResponder responder;
    frm票据税务注销处理 window;
    window.resize(2400, 600);
    window.show();
    // Column widths are shared out from the real width of the grid, so the window has to be laid
    // out on screen before they are read.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    const int last = grid->cols() - 1;
    QCOMPARE(grid->colWidth(last), 0); // the id stays hidden
    int total = 0;
    for (int col = 0; col <= last; ++col)
        total += grid->colWidth(col);
    // Guards the checks below: columns that had all shrunk to nothing would be equal to each other
    // too.
    QVERIFY(total > grid->colWidth(0) + grid->colWidth(1));
    for (int col = 3; col < last; ++col)
        QCOMPARE(grid->colWidth(col), grid->colWidth(2));
    // Shares of the grid's width less 40 twips each, each rounded to a whole pixel (15 twips).
    const int spread = last - 2;
    QVERIFY(qAbs(pixelsToTwips(grid->width()) - total - 40 * spread) <= 15 * spread);
}

// Another desk stores the typed number between the check and the insert, on every attempt.
void tst_TaxCancellation::numberTakenAtEveryInsertIsRefused()
{
    // The row the trigger inserts leaves 注销数量 empty, so the WHEN condition keeps it from setting
    // off the trigger again. The real insert that follows then meets its own number already
    // stored.
    m_db->exec(QStringLiteral("CREATE TRIGGER [抢号] BEFORE INSERT ON [票据税务注销记录] WHEN NEW.[注销数量] IS NOT NULL "
                              "BEGIN INSERT INTO [票据税务注销记录] ([注销记录编号]) VALUES (NEW.[注销记录编号]); END;"));
    m_document->list({});
    m_document->toggle(0);
    const Outcome refused = m_document->cancel(QStringLiteral("00009"), QDate(2026, 3, 5), {}, QStringLiteral("1001"));
    QCOMPARE(refused.kind(), Outcome::Kind::Refused);
    QCOMPARE(refused.message().text, QStringLiteral("你输入的注销记录编号已经存在，请输入新的编号"));
    // Zero records, not one: the row put in by the trigger belongs to the refused attempt and is
    // undone with it.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销记录]")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据入库单] WHERE [税务注销日期] IS NOT NULL")), 0);
    QCOMPARE(m_document->tickedCount(), 1);
}

void tst_TaxCancellation::secondDeskUnderAStaleNumber_data()
{
    QTest::addColumn<QString>("stored");       // records stored before both desks list
    QTest::addColumn<QString>("firstNumber");  // empty: the first desk's proposal
    QTest::addColumn<QString>("secondNumber"); // empty: the second desk's proposal
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("proposal"); // the second desk's afterwards
    QTest::newRow("both proposals") << "" << "" << "" << proposalTaken("00001", "00002") << "00002";
    // Its serial is NULL, so it does not raise the highest serial. After the first desk stores
    // 00001 the next number would be 00002, which is in use, and the proposal goes on to 00003.
    QTest::newRow("the next proposal passes over a number in use")
        << "INSERT INTO [票据税务注销记录] ([注销记录编号], [流水号]) VALUES ('00002', NULL);" << "" << ""
        << proposalTaken("00001", "00003") << "00003";
    // What counts is whether the number equals the desk's own proposal, not how it was entered, so
    // this is answered like an untouched proposal.
    QTest::newRow("the first desk's proposal typed at the second") << "" << "" << "00001" << proposalTaken("00001", "00002")
                                                                   << "00002";
    // T-7 is nobody's proposal, so the second desk keeps 00001, which is still free for its next
    // attempt.
    QTest::newRow("a typed number") << "" << "T-7" << "T-7" << kTypedNumberTaken << "00001";
}

// Two desks list the books and propose the same number; the first cancels A-9, the second then
// cancels A-10 from its stale proposal, and again after the refusal.
void tst_TaxCancellation::secondDeskUnderAStaleNumber()
{
    QFETCH(QString, stored);
    QFETCH(QString, firstNumber);
    QFETCH(QString, secondNumber);
    QFETCH(QString, message);
    QFETCH(QString, proposal);
    // Stored before the two desks list, so both take the record into account and still start from
    // the same proposal.
    if (!stored.isEmpty())
        m_db->exec(stored);
    Connection otherDesk({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    otherDesk.open();
    TaxCancellationDocument second(otherDesk);
    m_document->list({});
    second.list({});
    QCOMPARE(second.proposal().number, m_document->proposal().number);
    tick(*m_document, {"A-9"});
    const QString first = firstNumber.isEmpty() ? m_document->proposal().number : firstNumber;
    QVERIFY(m_document->cancel(first, QDate(2026, 3, 5), {}, QStringLiteral("1001")).isDone());

    tick(second, {"A-10"});
    // The desks cancel different books, A-9 and A-10, so only the number can clash. The rows are
    // taken after the first desk is done, to hold the second desk's attempt against them.
    const QString before = rowsOf(DBConnection(), kCancellationTables);
    const QString number = secondNumber.isEmpty() ? second.proposal().number : secondNumber;
    const Outcome refused = second.cancel(number, QDate(2026, 3, 9), {}, QStringLiteral("1002"));
    QCOMPARE(refused.kind(), Outcome::Kind::Refused);
    QCOMPARE(refused.message().text, message);
    QCOMPARE(rowsOf(DBConnection(), kCancellationTables), before);
    QCOMPARE(second.tickedCount(), 1);
    QCOMPARE(second.proposal().number, proposal);

    // Confirmed again without listing or ticking, which works only if the refusal kept the tick on
    // A-10 and left a usable proposal behind.
    QVERIFY(second.cancel(second.proposal().number, QDate(2026, 3, 9), {}, QStringLiteral("1002")).isDone());
    // The last digit of the proposal is its serial, "00003" giving 3; this holds as long as the
    // proposals in the data have one significant digit. The join ties the line for A-10 to that
    // same record.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销记录] [c] INNER JOIN [票据税务注销清单] [l] "
                                  "ON [l].[注销记录编号] = [c].[注销记录编号] WHERE [c].[注销记录编号] = '%1' "
                                  "AND [c].[流水号] = %2 AND [l].[入库单编号] = 'A-10'")
                       .arg(proposal, proposal.right(1))),
             1);
}

void tst_TaxCancellation::windowProposesAgainWhenItsProposalIsTaken_data()
{
    QTest::addColumn<QString>("typed");       // into Text8; empty: the proposal stays
    QTest::addColumn<QString>("otherNumber"); // stored meanwhile by another desk
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("numberAfter");
    // An untouched proposal is replaced in the field by the next free number, while a typed one is
    // left as the user wrote it.
    QTest::newRow("proposal") << "" << "00001" << proposalTaken("00001", "00002") << "00002";
    QTest::newRow("typed number") << "T-7" << "T-7" << kTypedNumberTaken << "T-7";
}

void tst_TaxCancellation::windowProposesAgainWhenItsProposalIsTaken()
{
    QFETCH(QString, typed);
    QFETCH(QString, otherNumber);
    QFETCH(QString, message);
    QFETCH(QString, numberAfter);
    CancellationWindow w;
    QCOMPARE(w.number->text(), QStringLiteral("00001"));
    if (!typed.isEmpty())
        w.number->setText(typed);
    // Another desk cancels C-1 meanwhile.
    Connection otherDesk({Connection::Engine::Sqlite, {}, {}, {}, m_db->file(), {}});
    // The other desk takes C-1 and the window A-9, so no book is stale and the refusal can only
    // come from the number.
    otherDesk.open();
    TaxCancellationDocument other(otherDesk);
    other.list({});
    tick(other, {"C-1"});
    QVERIFY(other.cancel(otherNumber, QDate(2026, 3, 5), {}, QStringLiteral("1002")).isDone());

    w.tickFirstRow();
    w.confirm();
    const QString question = QStringLiteral("您确定当前选择的票据本要做税务注销处理吗？");
    QCOMPARE(w.responder.texts(), (QStringList{question, message}));
    QCOMPARE(w.number->text(), numberAfter);
    QCOMPARE(w.ticked->text(), QStringLiteral("1"));
    QCOMPARE(w.grid->textMatrix(1, 1), QStringLiteral("√"));
    // The one record is the other desk's; the refused attempt added none.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销记录]")), 1);
    // A typed T-7 would only be refused again, so the second confirmation makes sense for the
    // proposal alone.
    if (!typed.isEmpty())
        return;
    // Confirmed again as it stands, under the number now proposed.
    w.confirm();
    // The first two texts belong to the refused attempt and are skipped.
    QCOMPARE(w.responder.texts().mid(2), (QStringList{question, "票据注销处理成功！"}));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM [票据税务注销清单] WHERE [注销记录编号] = '00002' "
                                  "AND [入库单编号] = 'A-9'")),
             1);
    QCOMPARE(w.number->text(), QStringLiteral("00003"));
}

void tst_TaxCancellation::currentRowShowsItsTick_data()
{
    // The click counts and the tick expected after them come from a shared set, which supplies the
    // columns clicks and ticked.
    tickClicksData();
}

void tst_TaxCancellation::currentRowShowsItsTick()
{
    QFETCH(int, clicks);
    QFETCH(bool, ticked);
    TestResponder responder;
    frm票据税务注销处理 window;
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    for (int i = 0; i < clicks; ++i)
        clickCell(grid, 1, 1);
    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), ticked ? QStringLiteral("1") : QStringLiteral("0"));
    // The clicked row is also the current one. Reading the painted colour makes sure that a
    // selection highlight does not cover the tint of a ticked row or make an unticked one look
    // ticked.
    QCOMPARE(paintedColor(grid, 1, 1), ticked ? kTickTint : grid->palette().color(QPalette::Base));
}

void tst_TaxCancellation::keysTickTheBooksCancelled_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("rows"); // the grid rows ticked, and cancelled
    // ctrl+home goes to grid row 1, so two downs reach row 3.
    QTest::newRow("space") << "ctrl+home down down space" << QList<int>{3};
    QTest::newRow("space twice") << "ctrl+home space space down space" << QList<int>{2};
    // Space ticks row 1 and shift+down adds row 2. The start of the range is ticked by the Space,
    // not by the Shift, as the last row of this table shows: there row 3 stays unticked.
    QTest::newRow("shift and an arrow") << "ctrl+home space shift+down" << QList<int>{1, 2};
    QTest::newRow("shift and arrows") << "ctrl+home down space shift+down" << QList<int>{2, 3};
    QTest::newRow("shift and arrows up") << "ctrl+home ctrl+end space shift+up shift+up" << QList<int>{1, 2, 3};
    QTest::newRow("shift and an arrow up from a book not ticked") << "ctrl+home ctrl+end shift+up" << QList<int>{2};
}

// With the keys alone: Space ticks the book the arrows are on as a click does, Shift with an arrow
// ticks a range as a Shift+click does, and 注销处理确认 cancels the books ticked.
void tst_TaxCancellation::keysTickTheBooksCancelled()
{
    QFETCH(QString, keys);
    QFETCH(QList<int>, rows);
    TestResponder responder;
    LoginRecord.LoginUserID = QStringLiteral("1001");
    frm票据税务注销处理 window;
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    QCOMPARE(grid->rows(), 4);
    // The numbers are read before the confirmation, because the grid is filled again afterwards
    // and the same rows would then hold other books.
    QStringList books;
    for (int row : rows)
        books << grid->textMatrix(row, 2);

    QVERIFY(pressKeys(grid, keys));

    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), QString::number(rows.size()));
    responder.answers.enqueue(Dialogs::Answer::Yes);
    control<QPushButton>(&window, "Command2")->click();
    QCOMPARE(responder.texts(), (QStringList{"您确定当前选择的票据本要做税务注销处理吗？", "票据注销处理成功！"}));
    QStringList cancelled;
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [入库单编号] FROM [票据入库单] WHERE [税务注销日期] IS NOT NULL"));
    while (rs.next())
        cancelled << rs.text(0);
    // The query asks for no order, so both lists are sorted. Plain text order puts A-10 before
    // A-9, which does no harm as it applies to both sides.
    std::sort(cancelled.begin(), cancelled.end());
    std::sort(books.begin(), books.end());
    QCOMPARE(cancelled, books);
}

void tst_TaxCancellation::shiftClickTicksUpAsDown_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<int>>("rows"); // the grid rows ticked
    QTest::newRow("down") << "click 1, shift-click 3" << QList<int>{1, 2, 3};
    QTest::newRow("up") << "click 3, shift-click 1" << QList<int>{1, 2, 3};
    QTest::newRow("up a row") << "click 3, shift-click 2" << QList<int>{2, 3};
    // The second click on row 3 takes its tick away. The range up to row 1 then adds rows 2 and 1
    // but does not restore row 3.
    QTest::newRow("up from a book not ticked") << "click 3, click 3, shift-click 1" << QList<int>{1, 2};
}

// A Shift+click ticks the books from the one clicked before to the one clicked, upward as downward.
void tst_TaxCancellation::shiftClickTicksUpAsDown()
{
    QFETCH(QString, gesture);
    QFETCH(QList<int>, rows);
    TestResponder responder;
    frm票据税务注销处理 window;
    // The clicks go to positions inside the cells, and those are known only once the window has
    // been laid out.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    QCOMPARE(grid->rows(), 4);
    // The model holds no heading row, so grid row 1 is model row 0. The centre of the cell keeps
    // the click away from its borders.
    const auto at = [grid](int row) { return grid->visualRect(grid->model()->index(row - 1, 2)).center(); };

    QVERIFY(playGesture(grid, gesture, at));

    QList<int> ticked;
    for (int row = 1; row < grid->rows(); ++row) {
        // The document's rows also start at 0, one below the grid's. Asking the document shows
        // that the ticks reached the data and not just the display.
        if (window.document().isTicked(row - 1))
            ticked << row;
    }
    QCOMPARE(ticked, rows);
    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), QString::number(rows.size()));
}

// The records window belongs to the main window the processing window stands in.
void tst_TaxCancellation::recordsStayInFrontOfTheMainWindow()
{
    TestResponder responder;
    LoginRecord.LoginUserID = QStringLiteral("1001");
    QWidget mainWindow;
    // Made with new because the main window owns it after setParent() and deletes it when the test
    // ends. The parent is set before the click, since the records window is given its parent when
    // it is opened.
    auto *window = new frm票据税务注销处理;
    window->setParent(&mainWindow);
    control<QPushButton>(window, "Command3")->click();
    QPointer<QWidget> records;
    // The test has no pointer to the records window, so it is found by its object name among the
    // top-level windows. If none matches, records stays null and the check below ends the test
    // before it is used.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("frm票据税务注销记录"))
            records = w;
    }
    QVERIFY(records);
    QVERIFY(records->isWindow());
    QCOMPARE(records->parentWidget(), &mainWindow);
    // A tool window stays above its parent, so this type and the parent checked before it together
    // keep the records in front.
    QCOMPARE(records->windowType(), Qt::Tool);
    delete records;
}

// Return on a book ticks it, and again unticks it, as a click on it does.
void tst_TaxCancellation::returnTicksAsAClickDoes()
{
    TestResponder responder;
    frm票据税务注销处理 window;
    FlexGrid *grid = control<FlexGrid>(&window, "MSFlexGrid1");
    // Grid row 2 is ticked. The second Return comes without a move, so it also shows that the
    // first one left the current row where it was.
    QVERIFY(pressKeys(grid, QStringLiteral("ctrl+home down return")));
    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), QStringLiteral("1"));
    QVERIFY(pressKeys(grid, QStringLiteral("return")));
    QCOMPARE(control<QLineEdit>(&window, "Text1")->text(), QStringLiteral("0"));
}

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_TaxCancellation)
#include "tst_taxcancellation.moc"
