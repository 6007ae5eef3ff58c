/*
 * Runs batch stock-in against a SQLite database that is made anew for each test row, and checks
 * the outcome, the messages and the rows stored. Tests start from the entry made by entry(),
 * change a few fields, then call the planning functions directly or go through
 * BatchStockInDocument, whose check() looks at an entry and whose run() writes it. The races need
 * real processes, so this executable also plays the other desks: main() looks at the arguments
 * first and either serves as a desk or runs the tests. Parent and desk speak over standard input
 * and output in a fixed order: the desk prints "ready", gets "go", does its work and prints a
 * report.
 */
#include "billstock/core/BatchStockInDocument.h"
#include "billstock/core/BillBooks.h"
#include "billstock/core/StockIn.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"
#include "support/PatientWaits.h"
#include "support/StatementLog.h"
#include "support/LockHolder.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <array>
#include <functional>

// Batch stock-in: numbering rules, checks and their messages, books written one by one, and
// desks in other processes stocking in the same bills meanwhile.
class tst_BatchStockIn : public QObject
{
    Q_OBJECT
public:
    // Three books of 50 receipts from 0101 on, numbered by their first bills.
    static BatchEntry entry();

private slots:
    void init();
    void cleanup();
    void numbering_data();
    void numbering();
    void checks_data();
    void checks();
    void endNumber_data();
    void endNumber();
    void writesBooksWithBills();
    void failureKeepsEarlierBooks();
    void booksInFewStatements_data();
    void booksInFewStatements();
    void numberStockedInMeanwhileIsRefused();
    void rangeHeldByAnotherBook_data();
    void rangeHeldByAnotherBook();
    void rangeStoredMeanwhileIsRefused_data();
    void rangeStoredMeanwhileIsRefused();
    void overlappingDesksLeaveOneBookPerBill_data();
    void overlappingDesksLeaveOneBookPerBill();
    void deskWaitingToWriteGetsInBetweenSlices();

private:
    // Held by pointer so that init() can build a new database and cleanup() can drop it between
    // rows.
    std::unique_ptr<TestDatabase> m_db;
};

// QtTest calls this before each data row, not just once per test function, so rows never see one
// another's books.
void tst_BatchStockIn::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
}

// Runs after a failed row too, so the next init() starts without the old database.
void tst_BatchStockIn::cleanup()
{
    m_db.reset();
}

// The numbers agree with one another: 3 books of 50 are 150 bills, and 101 + 150 - 1 = 250. Tests
// that run other amounts set the end again with endNumber(). Numbers are kept as text, as typed,
// so that a test can put in blanks, letters or nothing.
BatchEntry tst_BatchStockIn::entry()
{
    BatchEntry e;
    e.managerId = 3;
    BillType type;
    type.code = QStringLiteral("SJ");
    type.name = QStringLiteral("收据");
    e.type = type;
    e.rule = BatchEntry::Rule::FirstBill;
    e.copies = QStringLiteral("50");
    e.start = QStringLiteral("0101");
    e.end = QStringLiteral("0250");
    e.books = QStringLiteral("3");
    e.stockDate = QDate(2024, 5, 10);
    return e;
}

void tst_BatchStockIn::numbering_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("books");
    QTest::addColumn<QStringList>("planned"); // number first-last
    QTest::newRow("first bill") << "first" << "" << "0101" << "50" << "3"
                                << QStringList{"0101 0101-0150", "0151 0151-0200", "0201 0201-0250"};
    // The prefix goes on the book number and not on the bills. The second book starts at 101 + 100
    // = 201, padded to the six digits of the start.
    QTest::newRow("first bill with prefix") << "first" << "PJ" << "000101" << "100" << "2"
                                            << QStringList{"PJ000101 000101-000200", "PJ000201 000201-000300"};
    // The books count on from serial 5 in the pattern 0000, both set in numbering(), so they
    // become A0005 and A0006. The bills count separately, from 1.
    QTest::newRow("serial with pattern") << "serial" << "A" << "1" << "1" << "2" << QStringList{"A0005 1-1", "A0006 2-2"};
    // The width of the start is a minimum: 9999 + 1 takes a fifth digit instead of wrapping to
    // 0000.
    QTest::newRow("width grows") << "first" << "" << "9999" << "1" << "2"
                                 << QStringList{"9999 9999-9999", "10000 10000-10000"};
    // A blank at either end is dropped before the width is taken; counted in, it would pad 0101 to
    // five digits.
    QTest::newRow("blank before start") << "first" << "" << " 0101" << "50" << "2"
                                        << QStringList{"0101 0101-0150", "0151 0151-0200"};
    QTest::newRow("blank after start") << "first" << "" << "0101 " << "50" << "2"
                                       << QStringList{"0101 0101-0150", "0151 0151-0200"};
}

// Plans the entry without a document and writes each planned book as "number first-last", so one
// list comparison covers the count, order, numbers and ranges of the books.
void tst_BatchStockIn::numbering()
{
    QFETCH(QString, rule);
    QFETCH(QString, prefix);
    QFETCH(QString, start);
    QFETCH(QString, copies);
    QFETCH(QString, books);
    QFETCH(QStringList, planned);
    BatchEntry e = entry();
    e.rule = rule == u"serial" ? BatchEntry::Rule::Serial : BatchEntry::Rule::FirstBill;
    e.prefix = prefix;
    // Set for the first-bill rows as well, whose expected numbers show that serial and pattern
    // have no effect under that rule.
    e.firstSerial = QStringLiteral("5");
    e.pattern = QStringLiteral("0000");
    e.start = start;
    e.copies = copies;
    e.books = books;
    QStringList found;
    for (const PlannedBook &b : BatchStockIn::plan(e))
        found << b.number + u' ' + b.first + u'-' + b.last;
    QCOMPARE(found, planned);
}

// Each change is either a bare word or "field=value", which checks() turns into one altered field.
// The last column is the field the check must point at, with None where the message belongs to no
// single field.
void tst_BatchStockIn::checks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    QTest::newRow("no type") << "type" << "请选择票据类型！" << int(BatchField::Type);
    QTest::newRow("no copies") << "copies=" << "请输入每本份数！" << int(BatchField::Copies);
    QTest::newRow("fractional books") << "books=2.5" << "请输入整数！" << int(BatchField::Books);
    QTest::newRow("books without digits") << "books=abc" << "请输入整数！" << int(BatchField::Books);
    QTest::newRow("zero copies") << "copies=0" << "每本份数应在1到1000000之间！" << int(BatchField::Copies);
    QTest::newRow("negative books") << "books=-2" << "本数应在1到100000之间！" << int(BatchField::Books);
    QTest::newRow("no start") << "start=" << "请输入起始编号！" << int(BatchField::Start);
    QTest::newRow("no end") << "end=" << "请输入终止编号！" << int(BatchField::End);
    QTest::newRow("letter in start") << "start=01a1" << "起始编号只能是数字！" << int(BatchField::Start);
    // Blanks around a number are dropped, as the numbering rows show, but one between digits is
    // refused like a letter.
    QTest::newRow("blank inside start") << "start=01 01" << "起始编号只能是数字！" << int(BatchField::Start);
    QTest::newRow("blank inside end") << "end=02 50" << "终止编号只能是数字！" << int(BatchField::End);
    QTest::newRow("tax type without machine") << "tax" << "请选择对应的税控机" << int(BatchField::Machine);
    QTest::newRow("no rule") << "norule" << "请选择票据本编号规则" << int(BatchField::None);
    QTest::newRow("serial not numeric") << "serial=x" << "请输入票据本起始编号" << int(BatchField::None);
    // The rows go in as 0201, then 0101, so the expected ascending list shows that the message
    // does not follow the order of the insert. The free number 0151 is not named.
    QTest::newRow("existing books listed")
        << "exists" << "下列编号已经存在，请核对！\n0101\n0201" << int(BatchField::None);
    // The prefix and the first bill's number make the book number, whose column holds 50.
    QTest::newRow("book number past its column")
        << "prefix=" + QString(47, u'字')
        << "票据本编号最多只能有50个字，这里有51个字。本次没有保存任何数据，请缩短后再保存。" << int(BatchField::None);
}

// Changes one thing in a good entry and expects check() to refuse it with exactly this message and
// field. A change that matches no line below would leave the entry good and fail at
// QVERIFY(refusal).
void tst_BatchStockIn::checks()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(int, field);
    BatchEntry e = entry();
    // Takes everything after the first equals sign. "copies=" gives an empty text, which is how
    // the rows for missing input are made.
    const QString value = change.section(u'=', 1);
    if (change == u"type") e.type.reset();
    if (change.startsWith(u"copies=")) e.copies = value;
    if (change.startsWith(u"books=")) e.books = value;
    if (change.startsWith(u"start=")) e.start = value;
    if (change.startsWith(u"end=")) e.end = value;
    if (change.startsWith(u"prefix=")) e.prefix = value;
    // The type becomes a tax-control one while the entry still names no machine, the pair that
    // must be refused.
    if (change == u"tax") e.type->taxControl = true;
    if (change == u"norule") e.rule = BatchEntry::Rule::None;
    if (change.startsWith(u"serial=")) { e.rule = BatchEntry::Rule::Serial; e.firstSerial = value; }
    if (change == u"exists")
        m_db->exec(QStringLiteral("INSERT INTO [票据入库单] ([入库单编号]) VALUES ('0201'), ('0101');"));
    BatchField at = BatchField::None;
    const auto refusal = BatchStockInDocument(DBConnection(), e.managerId).check(e, &at);
    // Has to stand before the message is read, since refusal holds nothing when the entry passes.
    QVERIFY(refusal);
    QCOMPARE(refusal->message().wholeText(), message);
    QCOMPARE(int(at), field);
}

// Rows for the end number proposed from start, copies and books: start + copies * books - 1,
// padded to the width of the start, or empty where no end can be given.
void tst_BatchStockIn::endNumber_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<QString>("books");
    QTest::addColumn<QString>("end");
    QTest::newRow("padded") << "0101" << "50" << "3" << "0250";
    // 9999 + 1 * 2 - 1 = 10000, so the end may be longer than the start.
    QTest::newRow("grows") << "9999" << "1" << "2" << "10000";
    QTest::newRow("no start") << "" << "1" << "2" << "";
    QTest::newRow("blanks around start") << " 0101 " << "50" << "3" << "0250";
    // Both amounts are the largest the check lets through. 1 + 1000000 * 100000 - 1 = 100000000000
    // is past 32 bits, so the sum needs 64.
    QTest::newRow("whole books") << "1" << "1000000" << "100000" << "100000000000";
    // No end is shown for what the run's check refuses.
    QTest::newRow("copies beyond a book") << "9" << "9223372036854775807" << "1" << "";
    // Here the product of copies and books would overflow 64 bits; in the row above, adding the
    // start to the copies would. Both must give an empty text and not a wrapped number.
    QTest::newRow("books past counting") << "1" << "1000000" << "9223372036854775807" << "";
}

void tst_BatchStockIn::endNumber()
{
    QFETCH(QString, start);
    QFETCH(QString, copies);
    QFETCH(QString, books);
    QFETCH(QString, end);
    QCOMPARE(BatchStockIn::endNumber(start, copies, books), end);
}

// A full run that succeeds: progress, the list of books made, one stored book read back, the
// bills, and the serial proposed next.
void tst_BatchStockIn::writesBooksWithBills()
{
    BatchEntry e = entry();
    e.machine = QStringLiteral("SK9"); // any type given a machine is a tax-control book
    QList<int> progress;
    QStringList made;
    QVERIFY(BatchStockInDocument(DBConnection(), e.managerId).run(e, [&](int i) { progress << i; }, made).isDone());
    // Progress is called once for each book and counts from 1.
    QCOMPARE(progress, (QList<int>{1, 2, 3}));
    QCOMPARE(made, (QStringList{"0101", "0151", "0201"}));
    const auto book = BillBooks::find(DBConnection(), QStringLiteral("0151"));
    QCOMPARE(book->end, QStringLiteral("0200"));
    QCOMPARE(book->managerId, 3);
    // The type in the entry is not a tax-control one; the machine set above is what makes the book
    // so.
    QVERIFY(book->taxControl);
    QVERIFY(!book->serial);
    // 3 books of 50 make 150 bills. Each has to hold a zero amount, because a NULL would not match
    // the comparison and would be missing from the count.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [金额] = 0")).toInt(), 150);
    // One past the last book number, 0201, and given without its leading zero.
    QCOMPARE(BatchStockIn::proposedFirstSerial(DBConnection()), QStringLiteral("202"));
}

// A failure in the middle of a run undoes the book being written and keeps those before it. The
// bill put in beforehand has no book row of its own, so the run gets past its checks and meets the
// bill while writing.
void tst_BatchStockIn::failureKeepsEarlierBooks()
{
    // The third book's fifth bill is already there under its number.
    m_db->exec(QStringLiteral("INSERT INTO [票据] ([入库单编号], [票据编号]) VALUES ('0201', '0205');"));
    QStringList made;
    const Outcome outcome = BatchStockInDocument(DBConnection(), entry().managerId).run(entry(), {}, made);
    // Failed, not Refused: the database turned the insert down, and no rule of stock-in did.
    QCOMPARE(outcome.kind(), Outcome::Kind::Failed);
    QCOMPARE(made, (QStringList{"0101", "0151"}));
    QVERIFY(!BillBooks::exists(DBConnection(), QStringLiteral("0201")));
    // Two whole books of 50 and the one bill put in beforehand make 101. Bills 0201 to 0204 of the
    // third book must not be left behind.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据]")).toInt(), 101);
}

// Both rows store 30 bills, once spread over many books and once in a single book, so the inserts
// of books and those of bills are both put to the test.
void tst_BatchStockIn::booksInFewStatements_data()
{
    QTest::addColumn<int>("books");
    QTest::addColumn<int>("copies");
    QTest::newRow("thirty books") << 30 << 1;
    QTest::newRow("thirty bills a book") << 1 << 30;
}

// Each statement is a round trip to SQL Server: a slice's books and bills go in as many at a time
// as SQL Server takes in one statement.
void tst_BatchStockIn::booksInFewStatements()
{
    QFETCH(int, books);
    QFETCH(int, copies);
    // What the batch sent and in how many slices: a slice cut short by a starved machine costs its
    // own statements, no more than a batch of one book does.
    struct Sent
    {
        // Counts as done only if the run succeeded and named all the books asked for.
        bool done = false;
        qint64 statements = 0;
        // The number of transactions begun, read from the statement log.
        qsizetype slices = 0;
    };
    // Stocks in n books of p bills from the given start and measures what that sent. The end is
    // worked out again because entry() has the one for 150 bills.
    const auto sentByBatch = [&](const QString &start, int n, int p) {
        BatchEntry e = entry();
        e.start = start;
        e.copies = QString::number(p);
        e.books = QString::number(n);
        e.end = BatchStockIn::endNumber(e.start, e.copies, e.books);
        QStringList made;
        Sent sent;
        // The connection's counter runs on from earlier work, so the batch's share is the
        // difference between two readings.
        const qint64 before = DBConnection().statementsSent();
        const QString log = statementsSentBy(m_db->folder(), [&] {
            sent.done = BatchStockInDocument(DBConnection(), e.managerId).run(e, {}, made).isDone() && made.size() == n;
        });
        sent.statements = DBConnection().statementsSent() - before;
        sent.slices = log.count(QStringLiteral("BEGIN TRANSACTION"));
        return sent;
    };
    // One book with one bill is the yardstick. Its number 1001 lies outside the second batch, 2001
    // to 2030, so the two do not collide.
    const Sent one = sentByBatch(QStringLiteral("1001"), 1, 1);
    const Sent many = sentByBatch(QStringLiteral("2001"), books, copies);
    QVERIFY(one.done && many.done);
    QCOMPARE(one.slices, 1);
    // The limit grows with the slices and not with the books. If one bill took 8 statements and
    // the 30 books went in 2 slices, 16 would be allowed, fewer than one statement a book.
    QVERIFY2(many.statements <= one.statements * many.slices,
             qPrintable(QStringLiteral("%1 statements for one bill, %2 in %3 slices")
                            .arg(one.statements)
                            .arg(many.statements)
                            .arg(many.slices)));
    // Leaves out the yardstick's bill 1001; comparing as text works because these numbers all have
    // four digits.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据] WHERE [票据编号] >= '2001'")).toInt(),
             books * copies);
}

// The trigger stands in for the other desk. It fires just for manager 3, so the row it inserts for
// manager 9 does not set it off again, and the batch's own insert then meets the number already
// taken.
void tst_BatchStockIn::numberStockedInMeanwhileIsRefused()
{
    // Another desk stocks in the second book's number after the check, just before this insert.
    m_db->exec(QStringLiteral("CREATE TRIGGER [抢号] BEFORE INSERT ON [票据入库单] WHEN NEW.[入库单编号] = '0151' "
                              "AND NEW.[管理人ID] = 3 BEGIN INSERT INTO [票据入库单] ([入库单编号], [管理人ID]) "
                              "VALUES (NEW.[入库单编号], 9); END;"));
    QStringList made;
    const Outcome outcome = BatchStockInDocument(DBConnection(), entry().managerId).run(entry(), {}, made);
    // The clash comes from the database during the insert, yet it must reach the user as the same
    // refusal the check gives and not as a failure.
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().wholeText(), QStringLiteral("下列编号已经存在，请核对！\n0151"));
    QCOMPARE(made, QStringList{"0101"});
    // Just 0101 is left. The trigger's row for manager 9 was part of the write that was refused
    // and is undone with it.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据入库单]")).toInt(), 1);
}

// Each row is one book already in stock, set against the entry's bills 0101 to 0250. A single
// shared number is enough to refuse, as 0250 and 0101 in the first two rows show.
void tst_BatchStockIn::rangeHeldByAnotherBook_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("cancelled"); // 税务注销日期, SQL
    QTest::addColumn<bool>("refused");
    QTest::newRow("last book's bills") << "SJ" << "0250" << "0300" << "在库" << "NULL" << true;
    QTest::newRow("first book's bills") << "SJ" << "0001" << "0101" << "在库" << "NULL" << true;
    // Ranges have to be compared as numbers: 150 to 160 lies inside 101 to 250, though as text
    // "150" sorts after "0250".
    QTest::newRow("written without zeros") << "SJ" << "150" << "160" << "在库" << "NULL" << true;
    // Ends at 100, right before the first bill 101, so the ranges touch without sharing a number.
    QTest::newRow("just before") << "SJ" << "0001" << "0100" << "在库" << "NULL" << false;
    QTest::newRow("another type") << "FP" << "0101" << "0250" << "在库" << "NULL" << false;
    QTest::newRow("issued") << "SJ" << "0101" << "0250" << "领用" << "NULL" << true;
    QTest::newRow("written off") << "SJ" << "0101" << "0250" << "核销" << "NULL" << false;
    QTest::newRow("cancelled with the tax office")
        << "SJ" << "0101" << "0250" << "核销" << "'2024-05-01 00:00:00'" << false;
}

// The stored book is numbered SJ-7, which the batch does not use, so a refusal can come from the
// bill range alone.
void tst_BatchStockIn::rangeHeldByAnotherBook()
{
    QFETCH(QString, type);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, state);
    QFETCH(QString, cancelled);
    QFETCH(bool, refused);
    // The cancellation date goes in as bare SQL so that a row can give NULL or a quoted date; the
    // other values get their quotes here.
    m_db->exec(QStringLiteral("INSERT INTO [票据入库单] ([入库单编号], [管理人ID], [票据类型编号], [起始编号], [终止编号], "
                              "[状态], [税务注销日期]) VALUES ('SJ-7', 9, '%1', '%2', '%3', '%4', %5);")
                   .arg(type, start, end, state, cancelled));
    BatchField at = BatchField::None;
    const auto refusal = BatchStockInDocument(DBConnection(), entry().managerId).check(entry(), &at);
    QCOMPARE(bool(refusal), refused);
    // Passing the check is not enough, because run() checks the books again while writing. It must
    // let the same range through.
    if (!refused) {
        QStringList made;
        QVERIFY(BatchStockInDocument(DBConnection(), entry().managerId).run(entry(), {}, made).isDone());
        QCOMPARE(made, (QStringList{"0101", "0151", "0201"}));
        // Leaves before the lines below, which read a refusal that does not exist here.
        return;
    }
    // The message names the whole range of the batch and the book in the way, not the bills they
    // share.
    QCOMPARE(refusal->message().wholeText(), QStringLiteral("票据号码0101 - 0250中有票据已在票据本SJ-7中入库，不能重复入库"));
    QCOMPARE(int(at), int(BatchField::Start));
}

// The stored range meets either the first or the third book. Books before the one that clashes
// stay stored, and the message gives that book's range, where check() gives the range of the whole
// batch.
void tst_BatchStockIn::rangeStoredMeanwhileIsRefused_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("made");
    QTest::newRow("the first book's bills")
        << "0120" << "0130" << "票据号码0101 - 0150中有票据已在票据本X-1中入库，不能重复入库" << QStringList{};
    QTest::newRow("the last book's bills") << "0240" << "0260"
                                           << "票据号码0201 - 0250中有票据已在票据本X-1中入库，不能重复入库"
                                           << QStringList{"0101", "0151"};
}

// Another desk stores a book after the run's first look at the numbers, while the run waits for
// the write lock: each book is checked again inside the transaction that writes it.
void tst_BatchStockIn::rangeStoredMeanwhileIsRefused()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, refusal);
    QFETCH(QStringList, made);
    const PatientWaits patience; // the other desk lets go in a moment, however long that is here
    LockHolder other(m_db->file(), LockHolder::Lock::Write,
                     QStringLiteral("INSERT INTO [票据入库单] ([入库单编号], [管理人ID], [票据类型编号], [起始编号], [终止编号], "
                                    "[状态]) VALUES ('X-1', 9, 'SJ', '%1', '%2', '在库');")
                         .arg(start, end));
    // Without the lock the run could write before the other desk's book is in, and the test would
    // prove nothing.
    QVERIFY(other.holds());
    // The lock is let go 300 ms from now, while the run below is under way. Until that commit the
    // other book cannot be seen by the run's first look.
    other.commitAfter(300);
    QStringList stored;
    const Outcome outcome = BatchStockInDocument(DBConnection(), entry().managerId).run(entry(), {}, stored);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().wholeText(), refusal);
    QCOMPARE(stored, made);
    // Counting by manager 3 leaves out X-1, which belongs to manager 9.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据入库单] WHERE [管理人ID] = 3")).toInt(),
             made.size());
    // X-1 is stored without bills, so what is there comes from the batch: none in the first row,
    // 100 in the second.
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据]")).toInt(), 50 * made.size());
}

namespace {

// First argument that makes this executable a batch desk; main() and the race test have to use the
// same one.
const QLatin1String kDeskMode("--desk");

// A desk of the race: three books of ten bills from `start` on, each numbered P and its first bill.
BatchEntry raceEntry(const QString &start)
{
    BatchEntry e = tst_BatchStockIn::entry();
    // Starts 1000, 1005 and 1010 give P1000, P1010, P1020, then P1005, P1015, P1025, then P1010,
    // P1020, P1030. The first and third desks thus clash over book numbers as well as bills, the
    // second over bills alone.
    e.prefix = QStringLiteral("P");
    e.copies = QStringLiteral("10");
    e.start = start;
    // Comes after copies and start are set, as it is worked out from them: 1000 + 10 * 3 - 1 =
    // 1029.
    e.end = BatchStockIn::endNumber(start, e.copies, e.books);
    return e;
}

// What a desk did, carried from the child to the test as text by runAsDesk() and reportOf().
struct DeskReport
{
    // Starts as Failed, so a report that was not filled in does not pass for a success.
    Outcome::Kind kind = Outcome::Kind::Failed;
    QStringList made;
    QString message;
};

// The child process of a desk: opens the database, says it is ready, and once told to go does its
// work; prints the outcome's kind, the books made and the message.
int runAsDesk(const QString &file, const std::function<DeskReport(Connection &)> &work)
{
    Connection connection({Connection::Engine::Sqlite, {}, {}, {}, file, {}});
    connection.open();
    QTextStream out(stdout);
    // Qt::endl also flushes. Left in the buffer, the line would not reach the parent, which sends
    // "go" only after reading it.
    out << "ready" << Qt::endl;
    QFile in;
    // Blocks until the parent writes a line. If the parent ends first, the read gives nothing and
    // the desk leaves with 1 without touching the books.
    if (!in.open(stdin, QIODevice::ReadOnly) || in.readLine().trimmed() != "go")
        return 1;
    const DeskReport report = work(connection);
    // The message goes last because it may span several lines; reportOf() takes everything after
    // the second line as the message.
    out << int(report.kind) << '\n' << report.made.join(u' ') << '\n' << report.message << Qt::endl;
    return 0;
}

// The books made are filled in by the run itself, so a desk refused halfway still reports those it
// stored before.
DeskReport stockInBatch(Connection &connection, const QString &start)
{
    const BatchEntry e = raceEntry(start);
    DeskReport report;
    const Outcome outcome = BatchStockInDocument(connection, e.managerId).run(e, {}, report.made);
    report.kind = outcome.kind();
    report.message = outcome.message().wholeText();
    return report;
}

// First argument for a desk that stocks in one book and needs no start number.
const QLatin1String kSingleDeskMode("--single-desk");

// Book D1 of bills 9001-9010, stocked in alone.
DeskReport stockInOneBook(Connection &connection)
{
    StockInEntry e;
    e.managerId = 9;
    e.type.code = QStringLiteral("SJ");
    e.machineChosen = true;
    // Turned off so that the book takes the number D1, by which the test finds it again.
    e.autoNumber = false;
    e.number = QStringLiteral("D1");
    e.copies = QStringLiteral("10");
    e.start = QStringLiteral("9001");
    e.end = QStringLiteral("9010");
    e.stockDate = QDate(2024, 5, 10);
    BillBook saved;
    const Outcome outcome = StockIn::saveNew(connection, e, 2024, saved);
    // When no book was saved the number is empty, and the list must be empty too and not hold one
    // blank entry.
    return {outcome.kind(), saved.number.isEmpty() ? QStringList() : QStringList{saved.number}, outcome.message().wholeText()};
}

// Reads what runAsDesk() printed. The "ready" line must have been taken out before and the process
// must have finished, or the lines are shifted or cut short.
DeskReport reportOf(QProcess &desk)
{
    const QStringList lines = QString::fromUtf8(desk.readAllStandardOutput()).split(u'\n');
    DeskReport r;
    r.kind = Outcome::Kind(lines.value(0).toInt());
    // A desk that stored nothing prints an empty line, which a plain split would turn into one
    // empty book number.
    r.made = lines.value(1).split(u' ', Qt::SkipEmptyParts);
    r.message = lines.mid(2).join(u'\n').trimmed();
    return r;
}

} // namespace

// A desk that asks to write while a batch runs waits for the slice being written, not for the batch:
// its book is stored between the batch's books, and the batch stores every one of its own.
void tst_BatchStockIn::deskWaitingToWriteGetsInBetweenSlices()
{
    QProcess desk;
    // Error output goes to the test's own, so a desk's warnings can be seen without getting mixed
    // into the report on standard output.
    desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same executable again; the mode argument makes main() act as a desk instead of
    // running the tests.
    desk.start(QCoreApplication::applicationFilePath(), {kSingleDeskMode, m_db->file()});
    // The waits bound only a stuck desk: a starved machine may take long to start one.
    while (!desk.canReadLine())
        QVERIFY(desk.waitForReadyRead(120000));
    QCOMPARE(desk.readLine().trimmed(), QByteArray("ready"));
    BatchEntry e = entry();
    // 40 books of one bill each, 0101 to 0140, give the batch many places to let the desk in. They
    // share no number with the desk's 9001 to 9010.
    e.copies = QStringLiteral("1");
    e.books = QStringLiteral("40");
    e.end = BatchStockIn::endNumber(e.start, e.copies, e.books);
    bool deskWaited = false;
    // Called from inside the run, so what it does happens while the batch is writing. It acts on
    // the first book alone, as the desk needs telling once.
    const auto progress = [&](int book) {
        if (book != 1)
            return;
        // Told while the first slice holds the lock, the desk waits for it.
        desk.write("go\n");
        // No event loop runs during the batch, so the line has to be pushed out here or the desk
        // would not get it.
        desk.waitForBytesWritten(10000);
        const QDeadlineTimer patience(120000);
        // Holds the batch up until the desk is seen waiting for the lock, and keeps the last
        // answer in deskWaited. If the time runs out the batch goes on, and the check after the
        // run fails the test.
        while (!(deskWaited = DBConnection().writerWaiting()) && !patience.hasExpired())
            QThread::msleep(1);
    };
    QStringList made;
    QVERIFY(BatchStockInDocument(DBConnection(), e.managerId).run(e, progress, made).isDone());
    QVERIFY(deskWaited);
    QVERIFY(desk.waitForFinished(120000));
    const DeskReport report = reportOf(desk);
    QVERIFY2(report.kind == Outcome::Kind::Done, qPrintable(report.message));
    QCOMPARE(report.made, QStringList{"D1"});
    QCOMPARE(made.size(), 40);
    const auto scalar = [](const char *select) {
        return DBConnection().scalar(QString::fromUtf8(select)).toInt();
    };
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据入库单] WHERE [管理人ID] = 3"), 40);
    // One bill for each of the batch's 40 books and ten for D1.
    QCOMPARE(scalar("SELECT COUNT(*) FROM [票据]"), 40 + 10);
    const int deskBook = scalar("SELECT [ID] FROM [票据入库单] WHERE [入库单编号] = 'D1'");
    // IDs grow in the order of the inserts, so an ID between the batch's lowest and highest means
    // D1 was stored while the batch was still going.
    QVERIFY2(deskBook > scalar("SELECT MIN([ID]) FROM [票据入库单] WHERE [管理人ID] = 3")
                 && deskBook < scalar("SELECT MAX([ID]) FROM [票据入库单] WHERE [管理人ID] = 3"),
             "the desk's book comes after the batch's last");
}

void tst_BatchStockIn::overlappingDesksLeaveOneBookPerBill_data()
{
    QTest::addColumn<bool>("finished"); // a written-off book of the earlier print run has the numbers
    QTest::newRow("new numbers") << false;
    QTest::newRow("numbers of a written-off book") << true;
}

// Three processes stock in overlapping series at once: 1000–1029, 1005–1034 and 1010–1039. Whoever
// writes first, no bill number stands in two books in stock, and every desk names what it stored.
void tst_BatchStockIn::overlappingDesksLeaveOneBookPerBill()
{
    QFETCH(bool, finished);
    const QStringList starts{"1000", "1005", "1010"};
    // Which desk gets in first depends on timing, so the race is run eight times to see different
    // orders.
    for (int round = 0; round < 8; ++round) {
        // Both tables are emptied, since books left from the last round would make all desks be
        // refused.
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM [票据]; DELETE FROM [票据入库单];")));
        if (finished) {
            // OLD covers 1000 to 1039, all the numbers the three desks use, and the recursive
            // query gives it 40 bills. Being written off, it must not keep those numbers from
            // being stocked in again.
            QVERIFY(m_db->exec(QStringLiteral(
                "INSERT INTO [票据入库单] ([入库单编号], [管理人ID], [票据类型编号], [起始编号], [终止编号], [状态]) "
                "VALUES ('OLD', 3, 'SJ', '1000', '1039', '核销');"
                "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1039) "
                "INSERT INTO [票据] ([入库单编号], [票据编号]) SELECT 'OLD', CAST(i AS TEXT) FROM n;")));
        }
        std::array<QProcess, 3> desks;
        for (int d = 0; d < 3; ++d) {
            desks[d].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            desks[d].start(QCoreApplication::applicationFilePath(), {kDeskMode, m_db->file(), starts[d]});
        }
        // All three must be ready before any is told to go; otherwise the first could finish
        // before the last has started.
        for (QProcess &desk : desks) {
            while (!desk.canReadLine())
                QVERIFY(desk.waitForReadyRead(120000));
            QCOMPARE(desk.readLine().trimmed(), QByteArray("ready"));
        }
        // Released together: each has its database open and waits only for this line.
        for (QProcess &desk : desks)
            desk.write("go\n");
        // Pushes the lines out in a loop of its own, so that waiting for one desk does not delay
        // writing to the next.
        for (QProcess &desk : desks)
            QVERIFY(desk.waitForBytesWritten(10000));
        QStringList made;
        QList<Outcome::Kind> kinds;
        for (QProcess &desk : desks) {
            QVERIFY(desk.waitForFinished(120000));
            QCOMPARE(desk.exitCode(), 0);
            const DeskReport report = reportOf(desk);
            // Being refused is a proper end for a desk that lost the race. Failing is not, as with
            // a lock that was not waited for.
            QVERIFY2(report.kind != Outcome::Kind::Failed, qPrintable(report.message));
            kinds << report.kind;
            made << report.made;
        }
        // Some desk has to get all its books in; three refusals would mean they blocked one
        // another.
        QVERIFY(kinds.contains(Outcome::Kind::Done));
        // The desks report in their own order, while the query below sorts by number.
        made.sort();
        QStringList stored;
        Recordset books = DBConnection().query(
            QStringLiteral("SELECT [入库单编号] FROM [票据入库单] WHERE [入库单编号] <> 'OLD' ORDER BY [入库单编号]"));
        while (books.next())
            stored << books.text(0);
        // Shows both that nothing was stored unreported and that no book was claimed by two desks,
        // as the list made would then be longer.
        QCOMPARE(stored, made);
        const QString newBills = QStringLiteral(" FROM [票据] WHERE [入库单编号] <> 'OLD'");
        QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*)") + newBills).toInt(), 10 * stored.size());
        // As many different numbers as bills means no bill stands in two of the new books. OLD's
        // bills are left out, because they may rightly have the same numbers.
        QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(DISTINCT [票据编号])") + newBills).toInt(),
                 10 * stored.size());
    }
}

// Written out in place of QTEST_MAIN because the executable is also the desk process. The modes
// are looked at before the tests, which would otherwise get the desk's arguments as test options.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Program, mode, database file and start number make four arguments; the single desk below has
    // no start and so three.
    if (arguments.size() == 4 && arguments[1] == kDeskMode)
        return runAsDesk(arguments[2], [&](Connection &connection) { return stockInBatch(connection, arguments[3]); });
    if (arguments.size() == 3 && arguments[1] == kSingleDeskMode)
        return runAsDesk(arguments[2], stockInOneBook);
    tst_BatchStockIn test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_batchstockin.moc"
