/*
 * Checks how a stored layout is loaded, how its straight lines become a grid of columns and rows,
 * and how a cell's text is split over two lines. The loading tests prepare their own database,
 * connect and call loadFirst, which fills a layout and reports success or a refusal in its
 * outcome. The grid and text tests build their layout or cell by hand and need no database.
 */
#include "VoucherFixture.h"
#include "session/core/DbConnection.h"
#include "voucherprint/core/VoucherLayout.h"
#include "voucherprint/core/VoucherPage.h"

#include <QTest>

// The stored layout as the page takes it, and the two-line rule of text cells.
class tst_VoucherLayout : public QObject
{
    Q_OBJECT
private slots:
    void missingLayoutIsRefused_data();
    void missingLayoutIsRefused();
    void firstLayoutAndItsGrid();
    void gridLists_data();
    void gridLists();
    void firstLineLength_data();
    void firstLineLength();
    void cellInItsOwnFont();
};

void tst_VoucherLayout::missingLayoutIsRefused_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("no table") << "DROP TABLE [凭证自定义格式];"
                              << "数据库中【凭证自定义格式】表没有建立!\n请先创建凭证自定义格式的相关数据表!";
    // The empty fixture leaves the tables in place but without a layout, a case with its own
    // message.
    QTest::newRow("no layout") << "" << "您还没有设置凭证自定义格式!\n请先进行凭证自定义格式设置!";
}

void tst_VoucherLayout::missingLayoutIsRefused()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    TestDatabase db;
    if (!fixture.isEmpty())
        db.exec(fixture);
    QVERIFY(db.connect());
    VoucherLayout layout;
    const Outcome outcome = VoucherLayouts::loadFirst(DBConnection(), layout);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, message);
    QCOMPARE(outcome.message().title, QStringLiteral("系统提示"));
    QCOMPARE(outcome.message().icon, Dialogs::Icon::Information);
    CloseDBConnection();
}

void tst_VoucherLayout::firstLayoutAndItsGrid()
{
    TestDatabase db;
    // Layout 7 goes in first and gets another width below, so ID 3 and width 210 show that the
    // lowest ID is loaded, not the earliest insert.
    insertVoucherLayout(db, 7);
    insertVoucherLayout(db, 3);
    db.exec("UPDATE [凭证自定义格式] SET [宽] = 297 WHERE [ID] = 7;");
    QVERIFY(db.connect());
    VoucherLayout layout;
    QVERIFY(VoucherLayouts::loadFirst(DBConnection(), layout).isDone());
    QCOMPARE(layout.id, 3);
    QCOMPARE(layout.width, 210.0);
    QCOMPARE(layout.lines.size(), 15);
    QCOMPARE(layout.texts.size(), 1);
    QCOMPARE(layout.fields.size(), 18);
    // Positions and columns count from 1, and column k lies between verticals k and k + 1. The
    // first column thus ends at 10 + 50 = 60, and column 8 has no width because there is no ninth
    // vertical.
    QCOMPARE(layout.gridX(1), 10.0);
    QCOMPARE(layout.columnWidth(1), 50.0);
    QCOMPARE(layout.columnWidth(7), 25.0);
    QVERIFY(!layout.columnWidth(8));
    QCOMPARE(layout.gridY(2), 47.0);
    CloseDBConnection();
}

void tst_VoucherLayout::gridLists_data()
{
    QTest::addColumn<QList<QList<double>>>("lines"); // x1, y1, x2, y2
    QTest::addColumn<QList<double>>("gridX");
    QTest::addColumn<QList<double>>("gridY");
    using L = QList<QList<double>>;
    QTest::newRow("none") << L{} << QList<double>{} << QList<double>{};
    // Positions come out sorted and a repeated one is kept: 30, 5, 30 gives 5, 30, 30, so column 2
    // has the width 30 - 30 = 0.
    QTest::newRow("two verticals at one x") << L{{30, 0, 30, 10}, {5, 0, 5, 10}, {30, 20, 30, 30}}
                                            << QList<double>{5, 30, 30} << QList<double>{};
    QTest::newRow("a point counts both ways") << L{{4, 6, 4, 6}} << QList<double>{4} << QList<double>{6};
    QTest::newRow("a slanted line counts neither way") << L{{0, 0, 10, 10}, {0, 9, 10, 9}}
                                                       << QList<double>{} << QList<double>{9};
}

void tst_VoucherLayout::gridLists()
{
    QFETCH(QList<QList<double>>, lines);
    QFETCH(QList<double>, gridX);
    QFETCH(QList<double>, gridY);
    VoucherLayout layout;
    for (const QList<double> &l : lines)
        layout.lines.append({l[0], l[1], l[2], l[3], 1});
    layout.buildGrid();
    QList<double> xs, ys;
    for (int k = 1; layout.gridX(k); ++k)
        xs.append(*layout.gridX(k));
    for (int k = 1; layout.gridY(k); ++k)
        ys.append(*layout.gridY(k));
    QCOMPARE(xs, gridX);
    QCOMPARE(ys, gridY);
    if (gridX.size() == 3)
        QCOMPARE(layout.columnWidth(2), 0.0);
}

void tst_VoucherLayout::firstLineLength_data()
{
    QTest::addColumn<double>("columnWidth");
    QTest::addColumn<double>("widthAtNine");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("length");
    // The expected lengths fit columnWidth * characters / widthAtNine less one, rounded. Here 30 *
    // 20 / 40 = 15 gives 14; below, 2.5 gives 1.5 and so 2, and 0.5 gives -0.5 and so 0.
    QTest::newRow("20 characters of 40 mm in 30 mm") << 30.0 << 40.0 << 20 << 14;
    QTest::newRow("a half goes to the even neighbour") << 5.0 << 4.0 << 2 << 2; // n = 1.5
    QTest::newRow("a column too narrow for one") << 1.0 << 40.0 << 20 << 0;
}

void tst_VoucherLayout::firstLineLength()
{
    QFETCH(double, columnWidth);
    QFETCH(double, widthAtNine);
    QFETCH(int, characters);
    QFETCH(int, length);
    QCOMPARE(PageMetrics::firstLineLength(columnWidth, widthAtNine, characters), length);
}

// A text that fits its column at 9 points but not in its field's 20 points is split.
void tst_VoucherLayout::cellInItsOwnFont()
{
    const QString text = QStringLiteral("办公用品一批");
    QFont nine = PageMetrics::pageFont();
    QFont big = nine;
    big.setPointSizeF(20);
    // Halfway between the two widths, the column is wider than the text at 9 points and narrower
    // than it at 20, whatever font the machine has.
    const double column = (PageMetrics::width(nine, text) + PageMetrics::width(big, text)) / 2;
    VoucherCell cell{{text, 0, 0, column, big, true, false}, column, false};
    const PageMetrics::CellLines lines = PageMetrics::cellLines(cell);
    QVERIFY(lines.split);
    QCOMPARE(lines.first + lines.second, text);
    // Only the font changes, so the split above must have come from the cell's own font.
    cell.text.font = nine;
    QVERIFY(!PageMetrics::cellLines(cell).split);
}

// Measuring text needs a GUI application object, which this macro creates before the tests run.
QTEST_MAIN(tst_VoucherLayout)
#include "tst_voucherlayout.moc"
