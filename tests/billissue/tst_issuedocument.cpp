/*
 * Drives the issue document against a real test database and checks both the lists it keeps and
 * the tables it writes. init() gives each test a fresh database and a document with its manager's
 * one group already chosen, so a test starts by choosing a type. Tests that confirm go through
 * prepare() first, which marks books, moves them into the issue and picks who receives them;
 * confirm() then writes or refuses, and scalar() reads the tables back. Expected counts include
 * rows that the fixture holds from the start. Rows passed to the document count from 1, while the
 * lists it returns are indexed from 0.
 */
#include "IssueFixture.h"
#include "billissue/core/IssueDocument.h"
#include "session/core/DbConnection.h"
#include "support/TestDatabase.h"

#include <QTest>

// The issue window's document: what is offered, how books are marked and moved, and what a
// confirmation writes or refuses.
class tst_IssueDocument : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs this before each test function and again before each of its data rows, with
    // cleanup() after, so no row sees what an earlier one wrote.
    void init();
    void cleanup();
    void stockList_data();
    void stockList();
    void remainingBills();
    void taxTypeWaitsForMachine();
    void marks_data();
    void marks();
    void movesKeepTheFixedValueFlag();
    void bookInIssueNotLoadedAgain();
    void booksLeavingTheIssueGoBackUnderTheirType_data();
    void booksLeavingTheIssueGoBackUnderTheirType();
    void confirmationChecks_data();
    void confirmationChecks();
    void recordNumbers_data();
    void recordNumbers();
    void confirmationWrites_data();
    void confirmationWrites();
    void bookIssuedMeanwhileWritesNothing();
    void bookIssuedMeanwhileAmongManyIsNamed();
    void markingThatMissesABookWritesNothing();
    void statementsDoNotGrowWithTheBooks();
    void whoHolds_data();
    void whoHolds();

private:
    // Keeps the list order, so comparing the result checks the sorting as well as the contents.
    QStringList stockBooks() const;
    // Group 1 with R1 listed, and the given books moved into the issue for 02 / 1001.
    void prepare(const QStringList &books, const QString &type = QStringLiteral("R1"));
    // The value comes back as text, which is why counts are compared with strings such as "1".
    QString scalar(const QString &sql) const;
    // Index in the type list of a code; "全部" comes after the group's types.
    int typeIndex(const QString &code) const;

    // Declared before the document, so that member destruction would also take the document down
    // first.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<IssueDocument> m_document;
};

// The order matters: the tables are filled first, and the document is built on DBConnection() only
// after connect() has succeeded.
void tst_IssueDocument::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(issueFixtureSql());
    QVERIFY(m_db->connect());
    m_document = std::make_unique<IssueDocument>(DBConnection());
    m_document->loadManagerGroups(QStringLiteral("P1"));
    // Choosing index 0 below relies on P1 having exactly one group.
    QCOMPARE(m_document->groups().size(), 1);
    m_document->chooseGroup(0, QDate(2024, 5, 1));
}

// Takes things down in reverse: the document was built on the connection, and the connection leads
// to the database.
void tst_IssueDocument::cleanup()
{
    m_document.reset();
    CloseDBConnection();
    m_db.reset();
}

QStringList tst_IssueDocument::stockBooks() const
{
    QStringList books;
    for (const StockBook &b : m_document->stock())
        books << b.book;
    return books;
}

QString tst_IssueDocument::scalar(const QString &sql) const
{
    return DBConnection().scalar(sql).toString();
}

int tst_IssueDocument::typeIndex(const QString &code) const
{
    // A code that is not among the types falls through to the size of the list, and that is how 全部
    // is found: with the fixture's four types it gets index 4.
    for (int i = 0; i < m_document->types().size(); ++i) {
        if (m_document->types()[i].code == code)
            return i;
    }
    return int(m_document->types().size());
}

// Books that the chosen type does not list are passed over, and an empty list moves nothing, which
// is how confirmationChecks() gets an issue without books.
void tst_IssueDocument::prepare(const QStringList &books, const QString &type)
{
    QVERIFY(m_document->chooseType(typeIndex(type)).isDone());
    // All marks are set first and the move comes once after the loop, so row numbers do not shift
    // while the rows are still being compared.
    for (int row = 1; row <= m_document->stock().size(); ++row) {
        if (books.contains(m_document->stock()[row - 1].book))
            m_document->toggle(row);
    }
    m_document->moveMarked();
    m_document->chooseDepartment(0);
    m_document->chooseRecipient(0);
}

void tst_IssueDocument::stockList_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("books");
    // Never 小票, a used-up book, an issued one, another group's, a tax type's or a custom format's.
    QTest::newRow("全部: non-tax types, by number as text") << "全部" << QStringList{"A-1", "B-10", "B-9"};
    // Under 全部 the numbers compare as text, so B-10 comes before B-9 because '1' sorts before '9'.
    // Under a single type the length decides first: B-9 has three characters, B-10 has four, and
    // the order turns round.
    QTest::newRow("one type: shorter numbers first") << "R1" << QStringList{"B-9", "B-10"};
    QTest::newRow("fixed-value type") << "D1" << QStringList{"A-1"};
    QTest::newRow("custom format: none") << "Z1" << QStringList{};
}

void tst_IssueDocument::stockList()
{
    QFETCH(QString, type);
    QFETCH(QStringList, books);
    QCOMPARE(m_document->types().size(), 4);
    QVERIFY(m_document->chooseType(typeIndex(type)).isDone());
    QCOMPARE(stockBooks(), books);
    // Choosing a type opens an issue by itself when it lists at least one book; Z1 lists none, so
    // the document stays out of issuing.
    QCOMPARE(m_document->issuing(), !books.isEmpty());
}

// A-1 comes first under 全部 and has two bills left worth 20 together; its voided bill 02 is not
// among them.
void tst_IssueDocument::remainingBills()
{
    QVERIFY(m_document->chooseType(typeIndex("全部")).isDone());
    const StockBook &fixed = m_document->stock()[0];
    QCOMPARE(fixed.remaining, 2);
    QCOMPARE(fixed.amount, Money::fromInt(20));
    QVERIFY(fixed.fixedValue);
    // B-10 runs over three numbers, 0004 to 0006, but only 2 remain, so the cell after the count
    // shows 0005 and not 0004. The leading "1" is the row number passed in, although the book is
    // the second in the list.
    QCOMPARE(IssueDocument::stockCells(1, m_document->stock()[1]),
             (QStringList{"1", "", "收款收据", "B-10", "2024/03/02", "0004-0006", "2", "0005", "2.50"}));
}

// Choosing T1 only answers with a request for the machine. The books are read once the machine is
// chosen, and that same step sets the department and fills the recipients.
void tst_IssueDocument::taxTypeWaitsForMachine()
{
    const Outcome outcome = m_document->chooseType(typeIndex("T1"));
    QCOMPARE(outcome.message().text, QStringLiteral("请选择税控机"));
    QVERIFY(m_document->stock().isEmpty());
    QCOMPARE(m_document->machines().size(), 1);
    QVERIFY(m_document->chooseMachine(0, QDate(2024, 5, 1)).isDone());
    QCOMPARE(stockBooks(), QStringList{"T-1"});
    // The machine's department receives the books.
    QCOMPARE(m_document->departmentText(), QStringLiteral("03 二部"));
    QCOMPARE(m_document->recipients().size(), 1);
}

void tst_IssueDocument::marks_data()
{
    QTest::addColumn<QString>("clicks"); // t<row>: plain click, r<row>: with Shift, c: right button
    // marks() lists five rows and pads the result to six, so the last character is 0 in each data
    // row.
    QTest::addColumn<QString>("marked"); // per row of 6
    QTest::addColumn<int>("anchor");
    QTest::newRow("plain click marks and anchors") << "t2" << "010000" << 2;
    QTest::newRow("second click unmarks, no anchor") << "t2 t2" << "000000" << 0;
    // With no anchor the range starts at row 1, and it sets no anchor of its own: r3 marks rows 1
    // to 3 and the anchor stays 0.
    QTest::newRow("range without anchor: rows 1 to r") << "r3" << "111000" << 0;
    // The range leaves the anchor where the plain click put it, at 2, and does not move it to row
    // 5.
    QTest::newRow("range downwards from the anchor") << "t2 r5" << "011110" << 2;
    // t5 t5 marks and unmarks row 5 and drops the anchor, then t4 marks row 4 and anchors there.
    // r2 adds rows 2 and 3, and row 4 keeps the mark it already had, which gives 011100.
    QTest::newRow("range upwards leaves the anchor row as it is") << "t5 t5 t4 r2" << "011100" << 4;
    QTest::newRow("range on the anchor marks nothing more") << "t3 r3" << "001000" << 3;
    // The anchor given here is not compared, as marks() skips that check when the clicks end in c.
    QTest::newRow("right button clears every mark") << "r6 c" << "000000" << 0;
}

void tst_IssueDocument::marks()
{
    QFETCH(QString, clicks);
    QFETCH(QString, marked);
    QFETCH(int, anchor);
    // R1 already lists B-9 and B-10; C-0 to C-2, each with one bill, bring it to five rows, enough
    // for a range on either side of an anchor.
    for (int i = 0; i < 3; ++i)
        m_db->exec(QStringLiteral("INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [状态]) "
                                  "VALUES (1, 'C-%1', 'R1', '在库'); INSERT INTO [票据] ([入库单编号], [票据编号]) "
                                  "VALUES ('C-%1', '1');")
                       .arg(i));
    QVERIFY(m_document->chooseType(typeIndex("R1")).isDone());
    QCOMPARE(m_document->stock().size(), 5);
    for (const QString &click : clicks.split(u' ')) {
        // For "c" nothing follows the letter, so the row comes out as 0; clearMarks() takes no row
        // and the value goes unused.
        const int row = click.mid(1).toInt();
        if (click[0] == u't')
            m_document->toggle(row);
        else if (click[0] == u'r')
            m_document->markRange(row);
        else
            m_document->clearMarks();
    }
    QString shown;
    for (const StockBook &b : m_document->stock())
        shown += b.marked ? u'1' : u'0';
    QCOMPARE(shown.leftJustified(6, u'0'), marked);
    if (!clicks.endsWith(u'c'))
        QCOMPARE(m_document->anchor(), anchor);
}

// A book that goes to the issue, back and to the issue again must still be known as fixed-value,
// because settling at confirmation picks its books by that flag.
void tst_IssueDocument::movesKeepTheFixedValueFlag()
{
    prepare({"A-1", "B-9"}, "全部");
    QCOMPARE(stockBooks(), QStringList{"B-10"});
    QCOMPARE(m_document->count(), 2);
    // Only A-1 has a face value, 20; B-9 adds to the count but not to the total.
    QCOMPARE(m_document->total(), Money::fromInt(20));
    m_document->moveBack(1); // A-1 goes back to the end of the in-stock list
    QCOMPARE(stockBooks(), (QStringList{"B-10", "A-1"}));
    QCOMPARE(m_document->count(), 1);
    QCOMPARE(m_document->total(), Money());
    // A-1 is now row 2, after B-10. Moving it again appends it to the issue, so last() below is
    // A-1.
    m_document->toggle(2);
    m_document->moveMarked();
    QVERIFY(m_document->issue().last().fixedValue);
    QVERIFY(m_document->confirm(true, true, {}, QDate(2024, 5, 2), QDate(2024, 5, 3)).isDone());
    // The flag seen from the database: A-1's two remaining bills carry the department. Had the
    // flag been lost on the way, settling would have passed the book over and the count would be
    // 0.
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] = 'A-1' AND [开票部门编号] = '02'"),
             QStringLiteral("2"));
}

// In the database B-9 is still in stock until the confirmation, so a reload of the list has to
// leave out what the issue already holds; otherwise the same book could be moved twice.
void tst_IssueDocument::bookInIssueNotLoadedAgain()
{
    prepare({"B-9"});
    QVERIFY(m_document->chooseType(typeIndex("全部")).isDone()); // while issuing, the issue list stays
    QCOMPARE(stockBooks(), (QStringList{"A-1", "B-10"}));
    QCOMPARE(m_document->issue().size(), 1);
}

void tst_IssueDocument::booksLeavingTheIssueGoBackUnderTheirType_data()
{
    // Steps are parted by ", " and words by a space. The first word is the action: type takes a
    // code, move takes one or more books, back takes one, and machine, cancel, new and group stand
    // alone.
    QTest::addColumn<QString>("steps"); // see below
    QTest::addColumn<QStringList>("stock");
    QTest::addColumn<QStringList>("issue");
    // B-9 returns behind B-10: books given back are appended, not sorted into the list, whose own
    // order for R1 would be B-9, B-10.
    QTest::newRow("新增领用 after 取消新增") << "type R1, move B-9, cancel, new" << QStringList{"B-10", "B-9"}
                                         << QStringList{};
    // Changing the type does not empty the issue, so it holds B-9 and then A-1. 全部 shows both
    // types, and they come back behind B-10 in the order they were moved.
    QTest::newRow("新增领用 under 全部: books of two types")
        << "type R1, move B-9, type 全部, move A-1, cancel, new" << QStringList{"B-10", "B-9", "A-1"} << QStringList{};
    // The list shows D1 when the new issue starts, so only A-1 returns to it; B-9 belongs to R1
    // and is not shown.
    QTest::newRow("新增领用 under one type: another type's book waits")
        << "type R1, move B-9, type D1, move A-1, cancel, new" << QStringList{"A-1"} << QStringList{};
    QTest::newRow("<: another type's book comes back as the last row")
        << "type R1, move B-9 B-10, type D1, back B-9" << QStringList{"A-1", "B-9"} << QStringList{"B-10"};
    // Choosing R1 reads the list anew. B-9 is there, and B-10 is missing because the issue still
    // holds it.
    QTest::newRow("<: ... and under its own type once that is chosen")
        << "type R1, move B-9 B-10, type D1, back B-9, type R1" << QStringList{"B-9"} << QStringList{"B-10"};
    // A tax type's book is never read into the 全部 list, yet moving T-1 back appends it there all
    // the same.
    QTest::newRow("<: a machine's book comes back as the last row")
        << "type T1, machine, new, move T-1, type 全部, back T-1" << QStringList{"A-1", "B-10", "B-9", "T-1"}
        << QStringList{};
    // Here the list is read anew after the change of group, so the books stand in their usual
    // order and nothing is appended.
    QTest::newRow("group change: back when a type is chosen") << "type R1, move B-9, group, type R1"
                                                             << QStringList{"B-9", "B-10"} << QStringList{};
}

// A book that leaves the issue list unissued is in the in-stock list: "<" appends it, and
// 新增领用 or a change of group gives it back whenever the list shows its type.
void tst_IssueDocument::booksLeavingTheIssueGoBackUnderTheirType()
{
    QFETCH(QString, steps);
    const QDate today(2024, 5, 1);
    // Finds a book's row in the issue, counted from 1 as moveBack() takes it; 0 means the book is
    // not there.
    const auto issueRow = [this](const QString &book) {
        for (int row = 1; row <= m_document->issue().size(); ++row) {
            if (m_document->issue()[row - 1].book == book)
                return row;
        }
        return 0;
    };
    for (const QString &step : steps.split(QStringLiteral(", "))) {
        const QStringList words = step.split(u' ');
        if (words[0] == u"type") {
            // The outcome is left unchecked because T1 answers with the request for a machine,
            // which the next step meets.
            m_document->chooseType(typeIndex(words[1]));
        } else if (words[0] == u"machine") {
            QVERIFY(m_document->chooseMachine(0, today).isDone());
        } else if (words[0] == u"move") {
            for (int row = 1; row <= m_document->stock().size(); ++row) {
                // The list of words still holds "move" itself, which does no harm as no book has
                // that number.
                if (words.contains(m_document->stock()[row - 1].book))
                    m_document->toggle(row);
            }
            m_document->moveMarked();
        } else if (words[0] == u"back") {
            QVERIFY(issueRow(words[1]) > 0);
            m_document->moveBack(issueRow(words[1]));
        } else if (words[0] == u"cancel") {
            m_document->cancelIssue();
        } else if (words[0] == u"new") {
            m_document->startIssue();
        } else {
            // The last branch accepts only "group", so a misspelt step fails the test and is not
            // skipped.
            QCOMPARE(words[0], QStringLiteral("group"));
            m_document->chooseGroup(0, today);
        }
    }
    QTEST(stockBooks(), "stock");
    QStringList issue;
    for (const StockBook &b : m_document->issue())
        issue << b.book;
    QTEST(issue, "issue");
}

// The rows follow the order of the checks: department, recipient, issue list, typed number. The
// first row lacks the first three at once and must still name only the department.
void tst_IssueDocument::confirmationChecks_data()
{
    QTest::addColumn<QStringList>("books");
    QTest::addColumn<bool>("department");
    QTest::addColumn<bool>("recipient");
    QTest::addColumn<QString>("typedNumber"); // "auto" for a generated number
    QTest::addColumn<QString>("message");
    QTest::newRow("department first") << QStringList{} << false << false << "auto" << "请确定领用部门";
    QTest::newRow("then recipient") << QStringList{"B-9"} << true << false << "auto" << "请确定领用人";
    QTest::newRow("then the issue list") << QStringList{} << true << true << "auto" << "您没有选择任何的票据本！";
    // A single blank counts as no number at all.
    QTest::newRow("empty typed number") << QStringList{"B-9"} << true << true << " " << "请输入领用记录编号";
    QTest::newRow("typed number taken") << QStringList{"B-9"} << true << true << "PL-7"
                                        << "领用记录编号已经存在，请输入新的编号";
    // The message gives both the limit, 50, and the length found, 51. recordNumbers() has the
    // other side of the edge, where 50 characters are accepted.
    QTest::newRow("typed number one past its column")
        << QStringList{"B-9"} << true << true << QString(51, u'7')
        << "领用记录编号最多只能有50个字，这里有51个字。本次没有保存任何数据，请缩短后再保存。";
}

void tst_IssueDocument::confirmationChecks()
{
    QFETCH(QStringList, books);
    QFETCH(bool, department);
    QFETCH(bool, recipient);
    QFETCH(QString, typedNumber);
    QFETCH(QString, message);
    // PL-7 makes the "taken" row clash, and it is the one record that the count at the end expects
    // in all rows.
    m_db->exec(QStringLiteral("INSERT INTO [票据领用记录] ([票据领用记录编号], [流水号]) VALUES ('PL-7', 0);"));
    prepare(books);
    // Starting the issue this way leaves no department chosen, which the first message depends on.
    if (!department)
        m_document->startIssue(true);
    // Index -1 takes back the recipient that prepare() chose.
    if (!recipient)
        m_document->chooseRecipient(-1);
    const Outcome outcome = m_document->confirm(false, typedNumber == "auto", typedNumber, QDate(2024, 5, 2),
                                            QDate(2024, 5, 2));
    QCOMPARE(outcome.message().text, message);
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用记录]"), QStringLiteral("1"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用清单]"), QStringLiteral("0"));
}

void tst_IssueDocument::recordNumbers_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("typed"); // empty: generated
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("serial");
    QTest::newRow("empty table") << "" << "" << "PL-00000001" << 1;
    // The highest serial is 4, so PL-00000005 would be next, but a record with serial 0 already
    // has that number. The search goes on to PL-00000006, and 6 is stored as its serial.
    QTest::newRow("taken number is stepped over")
        << "('PL-00000004', 4), ('PL-00000005', 0)" << "" << "PL-00000006" << 6;
    // Storing 0 keeps a typed number out of the sequence from which the generated ones continue.
    QTest::newRow("typed number stores serial 0") << "('PL-00000004', 4)" << "LY-2024-1" << "LY-2024-1" << 0;
    QTest::newRow("typed number as long as its column") << "" << QString(50, u'7') << QString(50, u'7') << 0;
}

void tst_IssueDocument::recordNumbers()
{
    QFETCH(QString, records);
    QFETCH(QString, typed);
    QFETCH(QString, number);
    QFETCH(int, serial);
    // With no records the insert is left out, since VALUES followed by nothing is not valid SQL.
    if (!records.isEmpty())
        m_db->exec(QStringLiteral("INSERT INTO [票据领用记录] ([票据领用记录编号], [流水号]) VALUES ") + records + u';');
    prepare({"B-9"});
    QVERIFY(m_document->confirm(false, typed.isEmpty(), typed, QDate(2024, 5, 2), QDate(2024, 5, 2)).isDone());
    QCOMPARE(m_document->lastNumber(), number);
    QCOMPARE(scalar(QStringLiteral("SELECT [流水号] FROM [票据领用记录] WHERE [票据领用记录编号] = '%1'").arg(number)),
             QString::number(serial));
}

void tst_IssueDocument::confirmationWrites_data()
{
    QTest::addColumn<QStringList>("books");
    QTest::addColumn<bool>("settle");
    QTest::addColumn<QString>("settledBills"); // bills of A-1 issued by 02 afterwards
    QTest::newRow("not settled") << QStringList{"A-1", "B-9"} << false << "";
    // A-1 has the bills 01, 02 and 03, and 02 is voided, which leaves 01 and 03. B-9 is issued
    // along with it, but having no fixed value it gets nothing settled.
    QTest::newRow("settled: remaining fixed-value bills only") << QStringList{"A-1", "B-9"} << true << "01,03";
    QTest::newRow("settled without a fixed-value book") << QStringList{"B-9"} << true << "";
}

void tst_IssueDocument::confirmationWrites()
{
    QFETCH(QStringList, books);
    QFETCH(bool, settle);
    QFETCH(QString, settledBills);
    prepare(books, "全部");
    // The two dates differ on purpose of the checks below: 2 May must end up as the record's issue
    // date and 3 May on the settled bills, so exchanging them would show.
    QVERIFY(m_document->confirm(settle, true, {}, QDate(2024, 5, 2), QDate(2024, 5, 3)).isDone());
    // A successful confirmation empties the issue and ends issuing; a refused one keeps the books,
    // as bookIssuedMeanwhileWritesNothing() checks.
    QVERIFY(m_document->issue().isEmpty());
    QVERIFY(!m_document->issuing());
    {
        Recordset record = DBConnection().query(QStringLiteral(
            "SELECT [领用日期], [领用部门代号], [领用人代号], [领用数量], [领用票面金额合计], [领用时核销], [管理人ID] "
            "FROM [票据领用记录]"));
        QVERIFY(record.next());
        QCOMPARE(record.dateTime(QStringLiteral("领用日期")).date(), QDate(2024, 5, 2));
        QCOMPARE(record.text(1) + u'|' + record.text(2), QStringLiteral("02|1001"));
        QCOMPARE(record.integer(QStringLiteral("领用数量")), books.size());
        // The total is the face value of A-1 alone, so it is 20 with that book and 0 without it.
        QCOMPARE(record.money(QStringLiteral("领用票面金额合计")), Money::fromInt(books.contains("A-1") ? 20 : 0));
        QCOMPARE(record.truth(QStringLiteral("领用时核销")), settle);
        QCOMPARE(record.integer(QStringLiteral("管理人ID")), 1);
    }
    // The 1 is the book that the fixture has as issued from the start.
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据入库单] WHERE [状态] = N'领用'"), QString::number(1 + books.size()));
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用清单] WHERE [领用记录编号] = 'PL-00000001'"),
             QString::number(books.size()));
    Recordset settled = DBConnection().query(
        QStringLiteral("SELECT [票据编号] FROM [票据] WHERE [入库单编号] = 'A-1' AND [开票部门编号] = '02' "
                       "AND [收款日期] = ? AND [开票日期] = ? ORDER BY [票据编号]"),
        {QDate(2024, 5, 3), QDate(2024, 5, 3)});
    QStringList bills;
    while (settled.next())
        bills << settled.text(0);
    QCOMPARE(bills.join(u','), settledBills);
    // A voided bill stays as it was.
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据] WHERE [票据编号] = '02' AND [开票日期] IS NULL"), QStringLiteral("1"));
}

void tst_IssueDocument::bookIssuedMeanwhileWritesNothing()
{
    prepare({"A-1", "B-9"}, "全部");
    // Stands in for another user who issues B-9 after it was listed and moved here, but before the
    // confirmation.
    m_db->exec(QStringLiteral("UPDATE [票据入库单] SET [状态] = '领用' WHERE [入库单编号] = 'B-9';"));
    const Outcome outcome = m_document->confirm(true, true, {}, QDate(2024, 5, 2), QDate(2024, 5, 2));
    QVERIFY(outcome.message().text.contains(QStringLiteral("B-9")));
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用记录]"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用清单]"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT [状态] FROM [票据入库单] WHERE [入库单编号] = 'A-1'"), QStringLiteral("在库"));
    // One bill of department 02 is there beforehand. Settling A-1 would have made it three, so 1
    // shows that no bill was touched.
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据] WHERE [开票部门编号] = '02'"), QStringLiteral("1"));
    QCOMPARE(m_document->issue().size(), 2); // still there to fix and confirm again
}

// The books read in stock are held, so the one UPDATE that marks them all changes every one; were
// one missed all the same (here a trigger leaves it), the issue is refused whole.
void tst_IssueDocument::markingThatMissesABookWritesNothing()
{
    prepare({"A-1", "B-9"}, "全部");
    // RAISE(IGNORE) drops the change to B-9 without an error while A-1 is still updated, so only
    // the number of rows changed can give the miss away. The checks below show that A-1's change
    // is taken back too.
    m_db->exec(QStringLiteral("CREATE TRIGGER [留下B9] BEFORE UPDATE OF [状态] ON [票据入库单] "
                              "WHEN OLD.[入库单编号] = 'B-9' BEGIN SELECT RAISE(IGNORE); END;"));
    const Outcome outcome = m_document->confirm(true, true, {}, QDate(2024, 5, 2), QDate(2024, 5, 2));
    QVERIFY(!outcome.isDone());
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用记录]"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用清单]"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT [状态] FROM [票据入库单] WHERE [入库单编号] = 'A-1'"), QStringLiteral("在库"));
}

void tst_IssueDocument::bookIssuedMeanwhileAmongManyIsNamed()
{
    QStringList books;
    QString stock;
    for (int i = 0; i < 30; ++i) {
        // Padded to two digits, D-00 to D-29, so that the order as text is also the order by
        // number.
        books << QStringLiteral("D-%1").arg(i, 2, 10, QLatin1Char('0'));
        stock += QStringLiteral("INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [起始编号], [终止编号], "
                                "[入库时间], [状态]) VALUES (1, '%1', 'D1', '1', '1', '2024-03-09 00:00:00', '在库');"
                                "INSERT INTO [票据] ([入库单编号], [票据编号], [金额]) VALUES ('%1', '1', 10);")
                     .arg(books.last());
    }
    m_db->exec(stock);
    prepare(books, "D1");
    m_db->exec(QStringLiteral("UPDATE [票据入库单] SET [状态] = '领用' WHERE [入库单编号] IN ('D-17', 'D-23');"));
    const Outcome outcome = m_document->confirm(true, true, {}, QDate(2024, 5, 2), QDate(2024, 5, 2));
    // Two books are gone, D-17 and D-23, and the message names just the first.
    QCOMPARE(outcome.message().text, QStringLiteral("票据本D-17已不在库，可能刚被领用，本次领用没有保存"));
    // The fixture's issued book and the two set just above; none of the other 28 was changed.
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据入库单] WHERE [状态] = N'领用'"), QStringLiteral("3"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用清单]"), QStringLiteral("0"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据] WHERE [开票部门编号] = '02'"), QStringLiteral("1"));
}

// Each statement is a round trip to SQL Server: thirty books are issued in as many as one.
void tst_IssueDocument::statementsDoNotGrowWithTheBooks()
{
    // Adds count books numbered from first, confirms them, and returns whether that worked with
    // the number of statements it took.
    const auto sentByIssue = [&](int first, int count) {
        QStringList books;
        QString stock;
        for (int i = first; i < first + count; ++i) {
            books << QStringLiteral("D-%1").arg(i);
            stock += QStringLiteral("INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [起始编号], "
                                    "[终止编号], [入库时间], [状态]) VALUES (1, '%1', 'D1', '1', '2', "
                                    "'2024-03-09 00:00:00', '在库');"
                                    "INSERT INTO [票据] ([入库单编号], [票据编号], [金额]) VALUES ('%1', '1', 10), "
                                    "('%1', '2', 10);")
                         .arg(books.last());
        }
        m_db->exec(stock);
        prepare(books, "D1");
        // Read after prepare(), so that listing and moving the books are left out and only the
        // confirmation is counted.
        const qint64 before = DBConnection().statementsSent();
        const bool done = m_document->confirm(true, true, {}, QDate(2024, 5, 2), QDate(2024, 5, 2)).isDone();
        return std::pair(done, DBConnection().statementsSent() - before);
    };
    // D-0 alone, then D-1 to D-30: the ranges do not overlap, as the first book is already issued
    // by the second call. Together they make the 31 books and, at two bills each, the 62 bills
    // checked below.
    const auto [oneDone, forOne] = sentByIssue(0, 1);
    const auto [thirtyDone, forThirty] = sentByIssue(1, 30);
    QVERIFY(oneDone && thirtyDone);
    QCOMPARE(forThirty, forOne);
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据领用清单] WHERE [入库单编号] LIKE 'D-%'"), QStringLiteral("31"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据] WHERE [入库单编号] LIKE 'D-%' AND [开票部门编号] = '02' "
                    "AND [收款日期] IS NOT NULL"),
             QStringLiteral("62"));
}

void tst_IssueDocument::whoHolds_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("byBill");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("holder");
    // A bill leads to its holder through the book it belongs to: 0002 lies in B-9, so both ways
    // give the same answer.
    QTest::newRow("by bill") << 1 << true << "0002" << "一部|张三|2024-05-02";
    QTest::newRow("by book") << 1 << false << "B-9" << "一部|张三|2024-05-02";
    QTest::newRow("another group's issue") << 2 << false << "B-9" << "";
    QTest::newRow("no such bill") << 1 << true << "9999" << "";
}

void tst_IssueDocument::whoHolds()
{
    QFETCH(int, group);
    QFETCH(bool, byBill);
    QFETCH(QString, number);
    QFETCH(QString, holder);
    prepare({"B-9"});
    QVERIFY(m_document->confirm(false, true, {}, QDate(2024, 5, 2), QDate(2024, 5, 2)).isDone());
    // The issue was confirmed under P1's group; the same document then moves to P2's group, where
    // that issue must not be found.
    if (group == 2) {
        m_document->loadManagerGroups(QStringLiteral("P2"));
        m_document->chooseGroup(0, QDate(2024, 5, 1));
    }
    const std::optional<IssueHolder> found = m_document->whoHolds(byBill, number);
    // Finding no holder gives an empty string, which is what the last two data rows expect.
    QCOMPARE(found ? found->department + u'|' + found->recipient + u'|' + found->date.date().toString(Qt::ISODate)
                   : QString(),
             holder);
}

QTEST_MAIN(tst_IssueDocument)
#include "tst_issuedocument.moc"
