/*
 * Saves, changes, deletes and issues books through StockIn and DirectIssue against a new test
 * database, then reads the tables back to see what was really written. entry() supplies a valid
 * book B1 and each test bends the fields it is about; bills() lists what a book holds. A BillBook
 * filled by saveNew() is handed on to saveChange(), so the save has to come first. Refusals are
 * checked twice, by their exact message and by the tables staying as they were. Some tests add
 * rows by plain SQL to reach states that a stock-in alone does not produce.
 */
#include "billstock/core/BillNumbers.h"
#include "billstock/core/BillUseQuery.h"
#include "billstock/core/BookRegister.h"
#include "billstock/core/DirectIssue.h"
#include "billstock/core/StockIn.h"
#include "db/BoundLists.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"
#include "support/StatementLog.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <algorithm>

// Single stock-in: numbering of books and bills, all-or-nothing saves, guarded change and
// delete, and the direct issue of a tax-invoice book.
class tst_StockIn : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void billRange_data();
    void billRange();
    void billsInFewStatements_data();
    void billsInFewStatements();
    void refusals_data();
    void refusals();
    void numbersTrimmedOrRefused_data();
    void numbersTrimmedOrRefused();
    void generatedNumber_data();
    void generatedNumber();
    void typedNumberTaken();
    void failedBillLeavesNothing();
    void changeRegeneratesBills();
    void rangeHeldByAnotherBook_data();
    void rangeHeldByAnotherBook();
    void finishedBookNumbersComeAgain();
    void changeOntoAnotherBookRefused();
    void changeSeesAnotherDesksBook_data();
    void changeSeesAnotherDesksBook();
    void changeHoldsItsBooksInOneRead();
    void changeAndDeleteRefusedOnceIssued();
    void directIssue_data();
    void directIssue();

private:
    // The range is the part that differs between tests, so it is the only argument; other fields
    // are changed on the returned copy.
    StockInEntry entry(const QString &start, const QString &end) const;
    QStringList bills(const QString &book) const;
    std::unique_ptr<TestDatabase> m_db;
    // Fixed instead of read from the clock, because the machine periods in init() are laid out
    // around it.
    const QDate m_today{2024, 5, 10};
};

// Runs before each data row as well, so B1 is free again every time. SK1 is usable, SK2 ends on
// the very day held in m_today, and SK3 has no department; directIssue() needs all three cases.
void tst_StockIn::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('02', '一部');"
        "INSERT INTO [票据税控机] ([税控机编号], [启用日期], [终止日期], [使用单位]) VALUES "
        "('SK1', '2024-01-01 00:00:00', NULL, '02'), ('SK2', '2024-01-01 00:00:00', '2024-05-10 00:00:00', '02'),"
        "('SK3', '2024-01-01 00:00:00', NULL, NULL);"));
    QVERIFY(m_db->connect());
}

void tst_StockIn::cleanup()
{
    m_db.reset();
}

StockInEntry tst_StockIn::entry(const QString &start, const QString &end) const
{
    StockInEntry e;
    e.managerId = 7;
    e.type.code = QStringLiteral("SJ");
    // A machine counts as chosen while its number stays empty, which is enough for a type without
    // tax control. The tax row of refusals() turns the same entry into a refused one.
    e.machineChosen = true;
    e.autoNumber = false;
    e.number = QStringLiteral("B1");
    // Stays at 50 even where the range holds two or three bills; the save goes through all the
    // same, so the two are not compared.
    e.copies = QStringLiteral("50");
    e.start = start;
    e.end = end;
    e.stockDate = m_today;
    return e;
}

// Gives the bills in the order they were inserted, as ID sets it, and not in text order, where 10
// would come before 2. An amount is added after an equals sign only when the column is not NULL:
// 01 with a face value of 10 reads 01=10.
QStringList tst_StockIn::bills(const QString &book) const
{
    QStringList numbers;
    Recordset r = DBConnection().query(
        QStringLiteral("SELECT [票据编号], [金额] FROM [票据] WHERE [入库单编号] = ? ORDER BY [ID]"), {book});
    while (r.next())
        numbers << r.text(0) + (r.isNull(QStringLiteral("金额")) ? QString() : u'=' + r.money(QStringLiteral("金额")).toString(0));
    return numbers;
}

void tst_StockIn::billRange_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("faceValue");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("padded") << "0001" << "0003" << 0 << QStringList{"0001", "0002", "0003"};
    // The width of the start number is a minimum: 0998 counts on to 0999 and then 1000, still four
    // digits wide.
    QTest::newRow("width grows") << "0998" << "1002" << 0 << QStringList{"0998", "0999", "1000", "1001", "1002"};
    // The last number is wider than the first, so 999 has to grow to 1000 and may not lose a digit
    // to keep its width.
    QTest::newRow("never cut") << "999" << "1001" << 0 << QStringList{"999", "1000", "1001"};
    QTest::newRow("unpadded") << "1" << "12" << 0
                              << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
    // These numbers lie above 9223372036854775807, the largest signed 64-bit integer, so counting
    // must not pass through qint64. The step from 899 to 900 at the end also tests the carry.
    QTest::newRow("twenty digits") << "12345678901234567899" << "12345678901234567901" << 0
                                   << QStringList{"12345678901234567899", "12345678901234567900",
                                                  "12345678901234567901"};
    // The rows with a face value of 0 expect bare numbers, so zero is stored as NULL and not as an
    // amount of 0.
    QTest::newRow("face value") << "01" << "02" << 10 << QStringList{"01=10", "02=10"};
    // More bills than one statement takes: the next one goes on from the last number written.
    QStringList many;
    // 995 to 2500 makes 1506 bills. The padding to four digits gives 0995 first and no longer
    // shows from 1000 on, as the save is expected to write them.
    for (int n = 995; n <= 2500; ++n)
        many << QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
    QTest::newRow("several statements") << "0995" << "2500" << 0 << many;
}

void tst_StockIn::billRange()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, faceValue);
    QFETCH(QStringList, numbers);
    StockInEntry e = entry(start, end);
    e.type.faceValue = Money::fromInt(faceValue);
    BillBook saved;
    // The year is used for generated numbers; with the typed number B1 it leaves no trace in the
    // result.
    QVERIFY(StockIn::saveNew(DBConnection(), e, 2024, saved).isDone());
    QCOMPARE(bills(QStringLiteral("B1")), numbers);
}

void tst_StockIn::billsInFewStatements_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("thirty") << "30";
    QTest::newRow("ten thousand") << "10000";
}

// Each statement is a round trip to SQL Server: a book's bills go in as many at a time as SQL
// Server takes in one statement.
void tst_StockIn::billsInFewStatements()
{
    QFETCH(QString, end);
    // Saves one book and returns whether it worked, with the number of statements the save alone
    // sent. The counter runs on for the whole connection, so the difference is taken around the
    // call.
    const auto sentBySave = [&](const QString &number, const QString &start, const QString &last) {
        StockInEntry e = entry(start, last);
        e.number = number;
        BillBook saved;
        const qint64 before = DBConnection().statementsSent();
        const bool done = StockIn::saveNew(DBConnection(), e, 2024, saved).isDone();
        return std::pair(done, DBConnection().statementsSent() - before);
    };
    // A book with one bill measures the fixed cost of a save: the checks, the book row and one
    // insert. Its bill 0 lies outside the range from 1 on, so the second save is not refused for
    // an overlap.
    const auto [oneDone, forOne] = sentBySave(QStringLiteral("B0"), QStringLiteral("0"), QStringLiteral("0"));
    const auto [manyDone, forMany] = sentBySave(QStringLiteral("B1"), QStringLiteral("1"), end);
    QVERIFY(oneDone && manyDone);
    // Three values a bill, and a statement's worth of them at most between two statements.
    const qint64 values = end.toLongLong() * 3;
    QVERIFY2(forMany - forOne <= values / kMaxBoundValues,
             qPrintable(QStringLiteral("%1 statements for one bill, %2 for %3").arg(forOne).arg(forMany).arg(end)));
    // A low statement count would also come from bills left out, so the rows are counted as well.
    QCOMPARE(bills(QStringLiteral("B1")).size(), end.toInt());
}

void tst_StockIn::refusals_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no number") << "number" << "请输入入库单编号";
    QTest::newRow("no start") << "start" << "请输入起始编号";
    QTest::newRow("no end") << "end" << "请输入终止编号";
    QTest::newRow("no type") << "type" << "请选择票据类型！";
    QTest::newRow("tax book without a machine") << "tax" << "请选择对应的税控机";
    QTest::newRow("end below start") << "below" << "终止号码不能小于起始号码";
    QTest::newRow("copies not a number") << "copies" << "请输入整数！";
    // 0001 to 99999999 would be 99999999 bills, far over the limit of 1000000, so it must be
    // refused before bills are written.
    QTest::newRow("range too long") << "long" << "票据号码范围过大，每本最多1000000份";
    // SQL Server would refuse the insert, and every retry; SQLite would keep the text whole.
    QTest::newRow("number past its column")
        << "long number" << "票据本编号最多只能有50个字，这里有51个字。本次没有保存任何数据，请缩短后再保存。";
    QTest::newRow("remark past its column")
        << "long remark" << "备注最多只能有500个字，这里有501个字。本次没有保存任何数据，请缩短后再保存。";
}

void tst_StockIn::refusals()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    // Valid as it stands; exactly one of the lines below applies per data row, so the message can
    // only come from that one field.
    StockInEntry e = entry(QStringLiteral("0001"), QStringLiteral("0050"));
    if (change == u"number") e.number.clear();
    if (change == u"start") e.start.clear();
    if (change == u"end") e.end.clear();
    if (change == u"type") e.type = {};
    if (change == u"tax") e.type.taxControl = true; // "[无]" chosen: no machine number
    if (change == u"below") e.end = QStringLiteral("0000");
    if (change == u"copies") e.copies = QStringLiteral("五十");
    if (change == u"long") e.end = QStringLiteral("99999999");
    if (change == u"long number") e.number = QString(51, u'B');
    if (change == u"long remark") e.remark = QString(501, u'注');
    BillBook saved;
    const Outcome outcome = StockIn::saveNew(DBConnection(), e, 2024, saved);
    QCOMPARE(outcome.message().text, message);
    // Both numbers are looked up because two rows replace B1: a book saved under the 51-character
    // number would go unnoticed if B1 alone were checked.
    QVERIFY(!BillBooks::exists(DBConnection(), QStringLiteral("B1")));
    QVERIFY(!BillBooks::exists(DBConnection(), e.number));
}

void tst_StockIn::numbersTrimmedOrRefused_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("message"); // empty: stored as 0301-0350
    QTest::newRow("blank after start") << "0301 " << "0350" << "";
    QTest::newRow("blank before start") << " 0301" << "0350" << "";
    QTest::newRow("tab and line around end") << "0301" << "\t0350\n" << "";
    QTest::newRow("letter in start") << "03a1" << "0350" << "起始编号只能是数字！";
    QTest::newRow("blank inside start") << "0 301" << "0350" << "起始编号只能是数字！";
    // QChar::isDigit() accepts full-width digits, so a check built on it would let this one
    // through; only 0 to 9 are allowed.
    QTest::newRow("full-width digits") << "０３０１" << "0350" << "起始编号只能是数字！";
    // The last character is the letter O, not a zero.
    QTest::newRow("letter in end") << "0301" << "035O" << "终止编号只能是数字！";
}

void tst_StockIn::numbersTrimmedOrRefused()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, message);
    const auto count = [](const char *table) {
        return DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QString::fromUtf8(table))).toInt();
    };
    // Counted before the save, so that a refusal can be shown to add no row under any number, not
    // just under B1.
    const int books = count("票据入库单");
    const int stored = count("票据");
    BillBook saved;
    const Outcome outcome = StockIn::saveNew(DBConnection(), entry(start, end), 2024, saved);
    if (!message.isEmpty()) {
        QCOMPARE(outcome.message().text, message);
        QCOMPARE(count("票据入库单"), books);
        QCOMPARE(count("票据"), stored);
        return;
    }
    QVERIFY(outcome.isDone());
    // The dereference relies on the check above: after a finished save the book exists and find()
    // has something to return.
    const BillBook book = *BillBooks::find(DBConnection(), QStringLiteral("B1"));
    QCOMPARE(book.start + u'-' + book.end, QStringLiteral("0301-0350"));
    const QStringList numbers = bills(QStringLiteral("B1"));
    // 0301 to 0350 counts both ends, so 50 bills.
    QCOMPARE(numbers.size(), 50);
    QCOMPARE(numbers.first() + u'-' + numbers.last(), QStringLiteral("0301-0350"));
}

void tst_StockIn::generatedNumber_data()
{
    QTest::addColumn<QString>("books");
    QTest::addColumn<QString>("number");
    QTest::newRow("empty table") << "" << "2024-00000001";
    // The highest serial is 41, so 42 is tried first, but 2024-00000042 was typed by hand and has
    // no serial. The next free one is 43. The 41 comes from a 2023 number, so the serial runs on
    // across years while the prefix takes the year passed in.
    QTest::newRow("typed number of the next serial")
        << "('2023-00000041', 41), ('2024-00000042', NULL)" << "2024-00000043";
}

void tst_StockIn::generatedNumber()
{
    QFETCH(QString, books);
    QFETCH(QString, number);
    if (!books.isEmpty())
        m_db->exec(QStringLiteral("INSERT INTO [票据入库单] ([入库单编号], [流水号]) VALUES ") + books + u';');
    StockInEntry e = entry(QStringLiteral("1"), QStringLiteral("2"));
    e.autoNumber = true;
    e.number.clear();
    BillBook saved;
    QVERIFY(StockIn::saveNew(DBConnection(), e, 2024, saved).isDone());
    QCOMPARE(saved.number, number);
    // The stored serial must equal the last eight digits, 00000043 giving 43, because the next
    // generated number is counted from it.
    QCOMPARE(BillBooks::find(DBConnection(), number)->serial, number.right(8).toInt());
}

void tst_StockIn::typedNumberTaken()
{
    // The existing book has no type or range, so the refusal can only come from its number.
    m_db->exec(QStringLiteral("INSERT INTO [票据入库单] ([入库单编号]) VALUES ('B1');"));
    BillBook saved;
    const Outcome outcome = StockIn::saveNew(DBConnection(), entry(QStringLiteral("1"), QStringLiteral("5")), 2024, saved);
    QCOMPARE(outcome.message().text, QStringLiteral("B1入库单编号已经存在，请输入新的编号"));
    QVERIFY(bills(QStringLiteral("B1")).isEmpty());
}

void tst_StockIn::failedBillLeavesNothing()
{
    // A stray bill of the new book's number makes the fifth insert fail.
    m_db->exec(QStringLiteral("INSERT INTO [票据] ([入库单编号], [票据编号]) VALUES ('B1', '0005');"));
    BillBook saved;
    const Outcome outcome =
        StockIn::saveNew(DBConnection(), entry(QStringLiteral("0001"), QStringLiteral("0010")), 2024, saved);
    // A failed insert gives the kind Failed. The book row and the bills before 0005 must be rolled
    // back with it, which leaves the stray bill alone under B1.
    QCOMPARE(outcome.kind(), Outcome::Kind::Failed);
    QVERIFY(!BillBooks::exists(DBConnection(), QStringLiteral("B1")));
    QCOMPARE(bills(QStringLiteral("B1")), QStringList{"0005"});
}

void tst_StockIn::changeRegeneratesBills()
{
    BillBook saved;
    QVERIFY(StockIn::saveNew(DBConnection(), entry(QStringLiteral("01"), QStringLiteral("03")), 2024, saved).isDone());
    // Keeps the number B1, so the save changes the same book. Its range shares no bill with the
    // old one, so any bill left over from 01 to 03 would show in the list.
    StockInEntry changed = entry(QStringLiteral("11"), QStringLiteral("12"));
    changed.remark = QStringLiteral("改号");
    QVERIFY(StockIn::saveChange(DBConnection(), changed, saved).isDone());
    QCOMPARE(bills(QStringLiteral("B1")), (QStringList{"11", "12"}));
    // saveChange() writes the new values back into the BillBook it is given, so the caller can go
    // on with it without reading the book again.
    QCOMPARE(saved.remark, QStringLiteral("改号"));
    QCOMPARE(saved.managerId, 7);
}

void tst_StockIn::rangeHeldByAnotherBook_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("state"); // of the book A1; 税务注销: written off and cancelled with the tax office
    QTest::addColumn<QString>("holder"); // empty: stocked in
    QTest::newRow("inside") << "SJ" << "0020" << "0030" << "在库" << "A1";
    // 0090 to 0110 shares the bills 0090 to 0100 with A1; a partial overlap is refused as a whole.
    QTest::newRow("over the end") << "SJ" << "0090" << "0110" << "在库" << "A1";
    QTest::newRow("around") << "SJ" << "0001" << "0200" << "在库" << "A1";
    // 100 and 0100 are the same bill here. Compared as text, 100 sorts after 0100 and the overlap
    // would be missed.
    QTest::newRow("written without zeros") << "SJ" << "100" << "120" << "在库" << "A1";
    // A1 ends at 0100, so 0101 is the first free number; an off-by-one in the comparison would
    // refuse it.
    QTest::newRow("right after") << "SJ" << "0101" << "0150" << "在库" << "";
    QTest::newRow("another type") << "FP" << "0001" << "0100" << "在库" << "";
    QTest::newRow("issued book") << "SJ" << "0020" << "0030" << "领用" << "A1";
    QTest::newRow("written-off book") << "SJ" << "0020" << "0030" << "核销" << "";
    QTest::newRow("tax-cancelled book") << "SJ" << "0001" << "0100" << "税务注销" << "";
}

void tst_StockIn::rangeHeldByAnotherBook()
{
    QFETCH(QString, type);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, state);
    QFETCH(QString, holder);
    // Another group's book holds SJ 0001-0100; a book with no bills holds nothing.
    const bool cancelled = state == u"税务注销";
    m_db->exec(QStringLiteral("INSERT INTO [票据入库单] ([入库单编号], [管理人ID], [票据类型编号], [起始编号], [终止编号], "
                              "[状态], [税务注销日期]) VALUES ('A1', 9, 'SJ', '0001', '0100', '%1', %2), "
                              "('A2', 7, 'SJ', '0300', '0200', '在库', NULL);")
                   .arg(cancelled ? QStringLiteral("核销") : state,
                        cancelled ? QStringLiteral("'2024-05-01 00:00:00'") : QStringLiteral("NULL")));
    StockInEntry e = entry(start, end);
    e.type.code = type;
    BillBook saved;
    const Outcome outcome = StockIn::saveNew(DBConnection(), e, 2024, saved);
    if (holder.isEmpty()) {
        QVERIFY(outcome.isDone());
        return;
    }
    // The message repeats the range as it was typed, such as 100 - 120 without zeros.
    QCOMPARE(outcome.message().text,
             QStringLiteral("票据号码%1 - %2中有票据已在票据本%3中入库，不能重复入库").arg(start, end, holder));
    QVERIFY(!BillBooks::exists(DBConnection(), QStringLiteral("B1")));
}

// A type printed again from 01: the finished book keeps its bills, the new one holds the same
// numbers, and each bill is found by its book; a book still in stock keeps blocking them.
void tst_StockIn::finishedBookNumbersComeAgain()
{
    m_db->exec(QStringLiteral("INSERT INTO [票据类型] ([票据类型代号], [票据类型]) VALUES ('SJ', '收据');"));
    BillBook saved;
    QVERIFY(StockIn::saveNew(DBConnection(), entry(QStringLiteral("01"), QStringLiteral("10")), 2024, saved).isDone());
    // Written off and cancelled with the tax office by the office's other programs.
    m_db->exec(QStringLiteral("UPDATE [票据入库单] SET [状态] = '核销', [税务注销日期] = '2024-05-01 00:00:00' "
                              "WHERE [入库单编号] = 'B1';"));
    StockInEntry again = entry(QStringLiteral("01"), QStringLiteral("10"));
    again.number = QStringLiteral("B2");
    QVERIFY(StockIn::saveNew(DBConnection(), again, 2024, saved).isDone());
    // Both books hold 01 to 10, so a bill number alone no longer names one bill; the book number
    // has to go with it.
    QCOMPARE(bills(QStringLiteral("B1")), bills(QStringLiteral("B2")));
    QStringList holders;
    for (const BookRegister::Row &row : BookRegister::booksHoldingBill(DBConnection(), 7, QStringLiteral("05"),
                                                                       BookRegister::Sort::ByNumber))
        holders << row.stock.book.number + u' ' + row.shownState();
    QCOMPARE(holders, (QStringList{"B1 税务注销", "B2 在库"}));
    // The bill lookup shows the stored state, so B1 reads 核销 here although the register row above
    // reads 税务注销.
    for (const auto &[book, state] : {std::pair{"B1", "核销"}, std::pair{"B2", "在库"}}) {
        BillUseQuery query;
        QVERIFY(query.lookup(DBConnection(), book, QStringLiteral("05")).isDone());
        QVERIFY2(query.text().contains(QStringLiteral("状态：") + state), qPrintable(query.text()));
    }
    // B2 is in stock: neither a new book nor a changed range may take its bills.
    StockInEntry third = entry(QStringLiteral("10"), QStringLiteral("12"));
    third.number = QStringLiteral("B3");
    QCOMPARE(StockIn::saveNew(DBConnection(), third, 2024, saved).message().text,
             QStringLiteral("票据号码10 - 12中有票据已在票据本B2中入库，不能重复入库"));
    third.start = QStringLiteral("11");
    QVERIFY(StockIn::saveNew(DBConnection(), third, 2024, saved).isDone());
    // Now 01 to 12: the bills 11 and 12 are B3's own and 01 to 10 are B2's, so the change is
    // refused.
    third.start = QStringLiteral("01");
    QCOMPARE(StockIn::saveChange(DBConnection(), third, saved).message().text,
             QStringLiteral("票据号码01 - 12中有票据已在票据本B2中入库，不能重复入库"));
    // Once B2 is written off too, the range may change onto its bills.
    m_db->exec(QStringLiteral("UPDATE [票据入库单] SET [状态] = '核销' WHERE [入库单编号] = 'B2';"));
    QVERIFY(StockIn::saveChange(DBConnection(), third, saved).isDone());
    QCOMPARE(bills(QStringLiteral("B3")).size(), 12);
}

void tst_StockIn::changeOntoAnotherBookRefused()
{
    BillBook first;
    QVERIFY(StockIn::saveNew(DBConnection(), entry(QStringLiteral("01"), QStringLiteral("10")), 2024, first).isDone());
    StockInEntry second = entry(QStringLiteral("11"), QStringLiteral("20"));
    second.number = QStringLiteral("B2");
    BillBook saved;
    QVERIFY(StockIn::saveNew(DBConnection(), second, 2024, saved).isDone());
    second.start = QStringLiteral("05");
    const Outcome outcome = StockIn::saveChange(DBConnection(), second, saved);
    QCOMPARE(outcome.message().text, QStringLiteral("票据号码05 - 20中有票据已在票据本B1中入库，不能重复入库"));
    // The first bill is still 11, so the refused change had not yet replaced the bills.
    QCOMPARE(bills(QStringLiteral("B2")).first(), QStringLiteral("11"));
    // Its own range may still change.
    second.start = QStringLiteral("12");
    QVERIFY(StockIn::saveChange(DBConnection(), second, saved).isDone());
}

void tst_StockIn::changeSeesAnotherDesksBook_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("refusal"); // empty: the change is written
    // 05 to 12 encloses B2, which holds 06 to 10.
    QTest::newRow("onto its bills") << "SJ" << "05" << "12" << "票据号码05 - 12中有票据已在票据本B2中入库，不能重复入库";
    QTest::newRow("beside them") << "SJ" << "11" << "15" << "";
    // The range stays 01 to 03 and the type alone changes, so the check has to run for a new type
    // as well as for a new range. Under FP, B3 holds 01 to 20.
    QTest::newRow("to a type where it holds them") << "FP" << "01" << "03"
                                                   << "票据号码01 - 03中有票据已在票据本B3中入库，不能重复入库";
    QTest::newRow("to a type where it does not") << "FP" << "21" << "23" << "";
}

// Another desk stores books on its own connection; a change of this desk's book sees them.
void tst_StockIn::changeSeesAnotherDesksBook()
{
    QFETCH(QString, type);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, refusal);
    BillBook saved;
    QVERIFY(StockIn::saveNew(DBConnection(), entry(QStringLiteral("01"), QStringLiteral("03")), 2024, saved).isDone());
    // A second connection to the same database file stands for the other desk.
    Connection::Options options;
    options.database = m_db->file();
    Connection other(options);
    other.open();
    StockInEntry second = entry(QStringLiteral("06"), QStringLiteral("10"));
    second.number = QStringLiteral("B2");
    // A separate BillBook, so that saved goes on describing B1 for the change below.
    BillBook stored;
    QVERIFY(StockIn::saveNew(other, second, 2024, stored).isDone());
    StockInEntry third = entry(QStringLiteral("01"), QStringLiteral("20"));
    third.number = QStringLiteral("B3");
    third.type.code = QStringLiteral("FP");
    QVERIFY(StockIn::saveNew(other, third, 2024, stored).isDone());

    StockInEntry changed = entry(start, end);
    changed.type.code = type;
    const Outcome outcome = StockIn::saveChange(DBConnection(), changed, saved);
    if (refusal.isEmpty()) {
        QVERIFY2(outcome.isDone(), qPrintable(outcome.message().text));
        QCOMPARE(bills(QStringLiteral("B1")).first(), start);
        // Read through the other connection, which sees the change only once it is committed.
        QCOMPARE(BillBooks::find(other, QStringLiteral("B1"))->typeCode, type);
    } else {
        QCOMPARE(outcome.message().text, refusal);
        QCOMPARE(bills(QStringLiteral("B1")), (QStringList{"01", "02", "03"}));
        QCOMPARE(BillBooks::find(other, QStringLiteral("B1"))->typeCode, QStringLiteral("SJ"));
    }
}

// A change of range locks the book and the books of its type in one read, before it writes: two
// desks changing books of one type take their locks in one order, never each holding what the other waits for.
void tst_StockIn::changeHoldsItsBooksInOneRead()
{
    BillBook saved;
    QVERIFY(StockIn::saveNew(DBConnection(), entry(QStringLiteral("01"), QStringLiteral("03")), 2024, saved).isDone());
    // The statements come back as one text with a line for each. QVERIFY inside the lambda leaves
    // just the lambda: a failure is recorded, but the lines after the call still run.
    const QString sent = statementsSentBy(m_db->folder(), [&] {
        QVERIFY(StockIn::saveChange(DBConnection(), entry(QStringLiteral("11"), QStringLiteral("12")), saved).isDone());
    });
    const QStringList statements = sent.split(u'\n');
    const auto isWrite = [](const QString &s) {
        return s.startsWith(QLatin1String("UPDATE")) || s.startsWith(QLatin1String("DELETE"))
               || s.startsWith(QLatin1String("INSERT"));
    };
    // The position of the first write, as an index into the same list that the loop below numbers.
    const qsizetype firstWrite = std::find_if(statements.cbegin(), statements.cend(), isWrite) - statements.cbegin();
    QStringList locked;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        // UPDLOCK is SQL Server's hint to hold update locks on the rows read. The index is put in
        // front of the statement so that its place can be compared with the first write.
        if (statements[i].contains(QStringLiteral("FROM [票据入库单] WITH (UPDLOCK")))
            locked << QString::number(i) + u' ' + statements[i];
    }
    // Exactly one locking read, and before the first write. A second one would mean that locks are
    // taken in steps, which is how two desks can block each other.
    QVERIFY2(locked.size() == 1 && locked.first().section(u' ', 0, 0).toLongLong() < firstWrite,
             qPrintable(sent));
}

void tst_StockIn::changeAndDeleteRefusedOnceIssued()
{
    BillBook saved;
    StockInEntry e = entry(QStringLiteral("01"), QStringLiteral("03"));
    QVERIFY(StockIn::saveNew(DBConnection(), e, 2024, saved).isDone());
    // Issued, written off and returned to stock: in stock again, but with an issue line.
    m_db->exec(QStringLiteral("INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [核销日期], [归还日期]) "
                              "VALUES ('PL-00000001', 'B1', '2024-05-01 00:00:00', '2024-05-01 00:00:00');"));
    // A longer range that no other book holds, so the issue line is the only ground for refusing.
    e.end = QStringLiteral("09");
    QCOMPARE(StockIn::saveChange(DBConnection(), e, saved).message().text,
             QStringLiteral("该票据本已经领用或者已经使用，不能修改"));
    // The last argument goes into the message as given; the call further down leaves it out.
    QCOMPARE(StockIn::remove(DBConnection(), QStringLiteral("B1"), QStringLiteral("2024-05-01")).message().text,
             QStringLiteral("已经2024-05-01或者已经使用，不能删除"));
    QCOMPARE(bills(QStringLiteral("B1")).size(), 3);
    // With the issue line gone the same book can be deleted, which shows that the line was the
    // obstacle. Its bills must go with it.
    m_db->exec(QStringLiteral("DELETE FROM [票据领用清单];"));
    QVERIFY(StockIn::remove(DBConnection(), QStringLiteral("B1")).isDone());
    QVERIFY(bills(QStringLiteral("B1")).isEmpty());
    QVERIFY(!BillBooks::exists(DBConnection(), QStringLiteral("B1")));
}

void tst_StockIn::directIssue_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("result"); // the record number, or the message
    QTest::newRow("first record") << "SK1" << "" << "PL-00000001";
    // The highest serial is 7, so PL-00000008 comes next, but a record with serial 0 already has
    // that number and PL-00000009 is taken.
    QTest::newRow("taken number skipped") << "SK1" << "('PL-00000007', 7), ('PL-00000008', 0)" << "PL-00000009";
    QTest::newRow("no machine") << "" << "" << "没有设置使用单位，不能作领用处理？";
    // SK2 ends on 2024-05-10, the day of issue, so the end day itself no longer counts as in use.
    QTest::newRow("machine stopped today") << "SK2" << "" << "没有设置使用单位，不能作领用处理？";
    QTest::newRow("machine without department") << "SK3" << "" << "没有设置使用单位，不能作领用处理？";
}

void tst_StockIn::directIssue()
{
    QFETCH(QString, machine);
    QFETCH(QString, records);
    QFETCH(QString, result);
    if (!records.isEmpty())
        m_db->exec(QStringLiteral("INSERT INTO [票据领用记录] ([票据领用记录编号], [流水号]) VALUES ") + records + u';');
    BillBook saved;
    StockInEntry e = entry(QStringLiteral("0001"), QStringLiteral("0050"));
    // The book is saved with SK1 in every row, while the issue below gets the machine of the row.
    // The refusals therefore hang on the machine passed to issue() and not on the one stored with
    // the book.
    e.machine = QStringLiteral("SK1");
    e.type.taxControl = true;
    QVERIFY(StockIn::saveNew(DBConnection(), e, 2024, saved).isDone());
    QString number;
    const Outcome outcome = DirectIssue::issue(
        DBConnection(), {7, QStringLiteral("B1"), machine, 50, QStringLiteral("0001"), m_today}, m_today, &number);
    // The prefix tells the two meanings of result apart: a record number when the issue succeeds,
    // otherwise the message.
    const bool issued = result.startsWith(QStringLiteral("PL-"));
    QCOMPARE(outcome.isDone() ? number : outcome.message().text, result);
    // A refused issue must leave the book in stock.
    QCOMPARE(BillBooks::find(DBConnection(), QStringLiteral("B1"))->state, issued ? QString("领用") : QString("在库"));
    if (!issued)
        return;
    Recordset r = DBConnection().query(
        QStringLiteral("SELECT [管理人ID], [领用部门代号], [领用人代号], [领用数量], [流水号], [领用份数], [起始编号] "
                       "FROM [票据领用记录] INNER JOIN [票据领用清单] ON [领用记录编号] = [票据领用记录编号] "
                       "WHERE [票据领用记录编号] = ?"),
        {number});
    QVERIFY(r.next());
    QCOMPARE(r.integer(QStringLiteral("管理人ID")), 7);
    // The department is not passed in; 02 is the unit that init() gave to SK1.
    QCOMPARE(r.text(QStringLiteral("领用部门代号")), QStringLiteral("02"));
    QCOMPARE(r.text(QStringLiteral("领用人代号")), QStringLiteral("电脑自动"));
    // Counts books, so 1, while the 50 further down counts the bills in it.
    QCOMPARE(r.integer(QStringLiteral("领用数量")), 1);
    QCOMPARE(r.integer(QStringLiteral("流水号")), number.right(8).toInt());
    QCOMPARE(r.integer(QStringLiteral("领用份数")), 50);
    QCOMPARE(r.text(QStringLiteral("起始编号")), QStringLiteral("0001"));
}

QTEST_MAIN(tst_StockIn)
#include "tst_stockin.moc"
