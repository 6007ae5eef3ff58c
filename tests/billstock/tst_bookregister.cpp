/*
 * Loads a small fixed set of books into a new test database, runs the register queries and the
 * grid on them, and compares numbers, dates and states with lists written out by hand. Qt Test
 * calls init() and cleanup() around every test function and data row, so no result depends on an
 * earlier one. The condition tests start from group1(), change a condition and pass the rows
 * through numbers(). The grid tests send rows through showBookList() and then
 * widenRegisterColumns(), and read the cells back.
 */
#include "billstock/core/BookRegister.h"
#include "billstock/RegisterQueryPanel.h"
#include "billstock/frm票据入库.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"
#include "session/core/DbConnection.h"
#include "support/Controls.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QCheckBox>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace BookRegister;

// The register query of the stock-in window: conditions, sorts, the latest issue of each
// book and the search by bill number.
class tst_BookRegister : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sorts_data();
    void sorts();
    void states_data();
    void states();
    void latestIssue();
    void stockDaysAndRange();
    void billNumber();
    void noTypeChosen();
    void stateColumnHoldsItsText();
    void datesInOneForm_data();
    void datesInOneForm();

private:
    QStringList numbers(const QList<Row> &rows) const;
    Conditions group1(Sort sort = Sort::ByNumber) const;
    std::unique_ptr<TestDatabase> m_db;
};

void tst_BookRegister::init()
{
    m_db = std::make_unique<TestDatabase>();
    // 99 was typed by hand; K1 and K2 are written off, K2 also tax-cancelled. 2024-00000010 was
    // issued, written off and returned, then issued again on one day in two records.
    m_db->exec(QStringLiteral(
        "INSERT INTO [票据类型] ([票据类型代号], [票据类型]) VALUES ('T', '收据');"
        "INSERT INTO [票据自定义格式] VALUES ('Z1', '自定', 50, 1);"
        "INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [起始编号], [终止编号], [入库时间], [状态], "
        "[税务注销日期], [税控机编号]) VALUES "
        "(1, '2024-00000010', 'T', '0011', '0020', '2024-01-03 09:00:00', '领用', NULL, 'SK1'),"
        "(1, '99', 'T', '0021', '0030', '2024-01-01 15:00:00', '在库', NULL, NULL),"
        "(1, '2024-00000009', 'T', '0001', '0010', '2024-01-02 00:00:00', '领用', NULL, NULL),"
        "(1, 'K1', 'T', '0031', '0040', '2024-01-04 00:00:00', '核销', NULL, NULL),"
        "(1, 'K2', 'T', '0041', '0050', '2024-01-05 00:00:00', '核销', '2024-06-01 00:00:00', NULL),"
        "(1, 'C1', 'Z1', '0001', '0010', '2024-01-05 00:00:00', '在库', NULL, NULL),"
        "(2, 'G2', 'T', '0001', '0010', '2024-01-05 00:00:00', '在库', NULL, NULL);"
        "INSERT INTO [票据领用记录] ([票据领用记录编号], [领用日期]) VALUES "
        "('R1', '2024-02-01 00:00:00'), ('R2', '2024-03-01 00:00:00'), ('R3', '2024-03-01 00:00:00'),"
        "('R4', '2024-02-15 00:00:00');"
        "INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [核销日期], [归还日期]) VALUES "
        "('R1', '2024-00000010', '2024-02-10 00:00:00', '2024-02-10 00:00:00'), ('R2', '2024-00000010', NULL, NULL),"
        "('R3', '2024-00000010', NULL, NULL), ('R4', '2024-00000009', '2024-02-20 00:00:00', NULL);"
        "INSERT INTO [票据] ([入库单编号], [票据编号]) VALUES ('99', '0025'), ('2024-00000009', '0005'),"
        "('K1', '0005'), ('C1', '0005'), ('G2', '0005');"));
    QVERIFY(m_db->connect());
}

void tst_BookRegister::cleanup()
{
    m_db.reset();
}

// Keeps the order of the rows, so one comparison checks filtering and sorting together, and a book
// returned twice shows up twice.
QStringList tst_BookRegister::numbers(const QList<Row> &rows) const
{
    QStringList list;
    for (const Row &r : rows)
        list << r.stock.book.number;
    return list;
}

// Lets five of the seven books through: C1 is of type Z1 and G2 belongs to manager 2. State, days,
// range and machine stay unset, which the sort tests need to see all five.
Conditions tst_BookRegister::group1(Sort sort) const
{
    Conditions c;
    c.managerId = 1;
    c.typeCode = QStringLiteral("T");
    c.typeName = QStringLiteral("收据");
    c.sort = sort;
    return c;
}

void tst_BookRegister::sorts_data()
{
    QTest::addColumn<int>("sort");
    QTest::addColumn<QStringList>("expected");
    // Plain text order would put the 2024- numbers ahead of 99; here the short typed numbers come
    // first.
    QTest::newRow("by number") << int(Sort::ByNumber)
                               << QStringList{"99", "K1", "K2", "2024-00000009", "2024-00000010"};
    QTest::newRow("by stock date") << int(Sort::ByStockDate)
                                   << QStringList{"99", "2024-00000009", "2024-00000010", "K1", "K2"};
    // 99, K1 and K2 have no issue line and lead. Then come 2024-02-15 for 2024-00000009 and
    // 2024-03-01, the latest of three lines, for 2024-00000010.
    QTest::newRow("by issue date") << int(Sort::ByIssueDate)
                                   << QStringList{"99", "K1", "K2", "2024-00000009", "2024-00000010"};
    // The write-off of 2024-00000010 belongs to an earlier issue, and K1 and K2 have no issue line
    // despite their state. These count as undated, like 99, and stand in the order of their
    // stock-in days.
    QTest::newRow("by write-off date") << int(Sort::ByWriteOffDate)
                                       << QStringList{"99", "2024-00000010", "K1", "K2", "2024-00000009"};
}

void tst_BookRegister::sorts()
{
    // QFETCH finds a column by name and type, so both must match the declaration in sorts_data().
    QFETCH(int, sort);
    QFETCH(QStringList, expected);
    QCOMPARE(numbers(books(DBConnection(), group1(Sort(sort)))), expected);
}

void tst_BookRegister::states_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("tax-cancelled") << "税务注销" << QStringList{"K2"} << QStringList{"税务注销"};
    // K2 is stored as 核销 too, so it answers to both filters; its cancellation date is what turns
    // the shown state into 税务注销.
    QTest::newRow("written off") << "核销" << QStringList{"K1", "K2"} << QStringList{"核销", "税务注销"};
    QTest::newRow("in stock") << "在库" << QStringList{"99"} << QStringList{"在库"};
}

void tst_BookRegister::states()
{
    QFETCH(QString, state);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, shown);
    Conditions c = group1();
    c.state = state;
    const QList<Row> rows = books(DBConnection(), c);
    QCOMPARE(numbers(rows), expected);
    QStringList states;
    for (const Row &r : rows)
        states << r.shownState();
    QCOMPARE(states, shown);
}

void tst_BookRegister::latestIssue()
{
    // Two lines on the latest date still give one row; the earlier, written-off issue is not shown.
    Conditions c = group1();
    c.machine = QStringLiteral("SK1");
    const QList<Row> rows = books(DBConnection(), c);
    QCOMPARE(numbers(rows), QStringList{"2024-00000010"});
    QCOMPARE(rows[0].stock.issueDate, QStringLiteral("2024-03-01"));
    QCOMPARE(rows[0].writeOffDate, QString());
    QCOMPARE(rows[0].stock.typeName, QStringLiteral("收据"));
}

void tst_BookRegister::stockDaysAndRange()
{
    Conditions c = group1();
    // 99 came in at 15:00 on the one day asked for, so the last day must count to its end; a limit
    // at its midnight would lose the book.
    c.stockDays = std::pair{QDate(2024, 1, 1), QDate(2024, 1, 1)};
    QCOMPARE(numbers(books(DBConnection(), c)), QStringList{"99"});
    c = group1();
    // C1 and G2 have this same range, so the result also shows that type and manager still apply
    // beside it.
    c.range = std::pair{QStringLiteral("0001"), QStringLiteral("0010")};
    QCOMPARE(numbers(books(DBConnection(), c)), QStringList{"2024-00000009"});
}

void tst_BookRegister::billNumber()
{
    // Books of the group only, and none of a custom format.
    const QList<Row> rows = booksHoldingBill(DBConnection(), 1, QStringLiteral("0005"), Sort::ByNumber);
    QCOMPARE(numbers(rows), (QStringList{"K1", "2024-00000009"}));
    QCOMPARE(rows[1].writeOffDate, QStringLiteral("2024-02-20"));
    // Bill numbers match as text, so 5 does not find 0005.
    QVERIFY(booksHoldingBill(DBConnection(), 1, QStringLiteral("5"), Sort::ByNumber).isEmpty());
}

void tst_BookRegister::noTypeChosen()
{
    TestResponder responder;
    frm票据入库 window;
    control<QCheckBox>(&window, QStringLiteral("Check2(3)"))->setChecked(true);
    control<QPushButton>(&window, QStringLiteral("Command6"))->click(); // 查询确定
    QCOMPARE(responder.texts(), QStringList{QStringLiteral("请选择票据类型！")});
}

void tst_BookRegister::stateColumnHoldsItsText()
{
    FlexGrid grid;
    grid.setCols(13);
    // This one row is the heading; the first book lands in row 1.
    grid.setRows(1);
    grid.setColWidth(12, 500); // as narrow as a saved book's "在库" left it
    Conditions c = group1();
    c.state = QStringLiteral("税务注销");
    QWidget window;
    window.setFont(QFont(QStringLiteral("微软雅黑"), 9));
    const Rows<Row> rows(books(DBConnection(), c));
    showBookList(&grid, rows);
    widenRegisterColumns(&grid, &window);
    QCOMPARE(grid.textMatrix(1, 12), QStringLiteral("税务注销"));
    // The metrics must come from the window's font, since the widening is handed that window. The
    // column needs the text's width in twips plus 90.
    const QFontMetrics metrics(window.font());
    QVERIFY(grid.colWidth(12) >= pixelsToTwips(metrics.horizontalAdvance(QStringLiteral("税务注销"))) + 90);
}

// The grid writes its issue, write-off and cancellation days with dashes: the stock-in day too.
void tst_BookRegister::datesInOneForm_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("shown");
    // 99 is stored with 15:00, so this row shows that the time of day is dropped.
    QTest::newRow("入库时间, with a time of day") << 6 << "99" << "2024-01-01";
    QTest::newRow("入库时间, at midnight") << 6 << "K2" << "2024-01-05";
    QTest::newRow("领用时间") << 7 << "2024-00000009" << "2024-02-15";
    QTest::newRow("核销时间") << 8 << "2024-00000009" << "2024-02-20";
    QTest::newRow("税务注销时间") << 9 << "K2" << "2024-06-01";
}

void tst_BookRegister::datesInOneForm()
{
    QFETCH(int, column);
    QFETCH(QString, book);
    QFETCH(QString, shown);
    FlexGrid grid;
    grid.setCols(18);
    grid.setRows(1);
    QWidget window;
    const Rows<Row> rows(books(DBConnection(), group1()));
    showBookList(&grid, rows);
    widenRegisterColumns(&grid, &window);
    // An empty cell passes too: 99 was never issued and has no day for columns 7 to 9.
    static const QRegularExpression dashed(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})?$"));
    QStringList ofBook;
    for (int r = 1; r < grid.rows(); ++r) {
        for (int c = 6; c <= 9; ++c)
            QVERIFY2(dashed.match(grid.textMatrix(r, c)).hasMatch(), qPrintable(grid.textMatrix(r, c)));
        if (grid.textMatrix(r, 2) == book)
            ofBook << grid.textMatrix(r, column);
    }
    // The one-element list also fails the test when the book is missing or listed twice.
    QCOMPARE(ofBook, QStringList{shown});
}

QTEST_MAIN(tst_BookRegister)
#include "tst_bookregister.moc"
