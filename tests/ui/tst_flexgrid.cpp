/*
 * Drives the grid widget through its public calls and through simulated mouse, key and wheel
 * input, then checks its texts, model, selection, signals and painted pixels. Two row numberings
 * meet throughout: the grid's own calls count the heading rows, while the Qt model and view count
 * the records alone, so with one heading row matrix row 1 is view row 0. Most cells are filled
 * with texts that name their place, which makes a moved or stale cell show. Tests that click,
 * press keys or grab pixels show the widget and wait for it first.
 */
#include "ui/CellTexts.h"
#include "ui/FlexGrid.h"
#include "ui/FlexGridModel.h"
#include "ui/FlexGridRows.h"
#include "ui/Twips.h"
#include "support/Gestures.h"
#include "support/HeldKeys.h"
#include "support/PaintCount.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Names a cell by its place: row 2, column 1 becomes "2:1". The numbers are matrix numbers, so
// with one heading row the first record starts with "1:0".
QString cellName(int row, int col)
{
    return QStringLiteral("%1:%2").arg(row).arg(col);
}

void fillNamed(FlexGrid &grid, int rows, int cols)
{
    // The size is set first, so that each text has a cell to go to. Called again on a filled grid
    // this lists the rows afresh, which arrowChoosesTheRowTheCodeLeft uses to make the current row
    // unchosen again.
    grid.setRows(rows);
    grid.setCols(cols);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col)
            grid.setTextMatrix(row, col, cellName(row, col));
    }
}

// Joins the cells of each matrix row with tabs, heading rows included. Empty cells keep their
// tabs, so a row of three with the first cell filled reads "x\t\t" and the number of columns is
// compared along with the texts.
QStringList matrixLines(const FlexGrid &grid)
{
    QStringList lines;
    for (int row = 0; row < grid.rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid.cols(); ++col)
            cells.append(grid.textMatrix(row, col));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines;
}

// A square of one colour, used as a cell picture. Each call makes a new pixmap with a cacheKey()
// of its own, so a test that compares keys has to keep the pixmap or a copy of it; a second call
// with the same colour would not match.
QPixmap solid(const QColor &color, int size = 8)
{
    QPixmap pixmap(size, size);
    pixmap.fill(color);
    return pixmap;
}

// Typed rows named for the matrix cell they start in (heading row 0 above them),
// with a picture in column 1 of odd rows and column 2 of even rows tinted.
class NamedRows : public FlexGridRows
{
public:
    // The count is of records and leaves out the heading row: 4 gives a grid of five rows.
    explicit NamedRows(int count) : m_count(count) {}
    int count() const override { return m_count; }
    // Typed rows count from 0 below the heading, so typed row 0 answers "1:0", the name of the
    // matrix cell it fills.
    QString text(int row, int col) const override { return cellName(row + 1, col); }
    QPixmap picture(int row, int col) const override
    {
        // One static pixmap gives the same cacheKey() on each call. It is made on the first call,
        // when the application object that a QPixmap needs exists. Typed rows 1 and 3 are matrix
        // rows 2 and 4, which is where the tests look for the pictures.
        static const QPixmap mark = solid(Qt::blue);
        return row % 2 == 1 && col == 1 ? mark : QPixmap();
    }
    // Typed rows 0 and 2 are matrix rows 1 and 3. An invalid colour means that the cell has none
    // of its own.
    QColor backColor(int row, int col) const override { return row % 2 == 0 && col == 2 ? QColor(Qt::red) : QColor(); }

private:
    int m_count;
};

// Collects the matrix rows that pass the test, in ascending order. Heading row 0 is asked too, so
// a style that strayed onto the heading would spoil the comparison.
QList<int> rowsWhere(const FlexGrid &grid, const std::function<bool(int row)> &test)
{
    QList<int> rows;
    for (int row = 0; row < grid.rows(); ++row) {
        if (test(row))
            rows.append(row);
    }
    return rows;
}

// The size is set before the widget shows, so the first layout already has it. The result is false
// when the window is not exposed in time; callers put it into QVERIFY, because cell positions and
// grabs read before that need not be settled.
bool showAndWait(QWidget &widget, const QSize &size)
{
    widget.resize(size);
    widget.show();
    return QTest::qWaitForWindowExposed(&widget);
}

// Eight rows of four named cells, shown with cell 4, 1 current.
bool showEightRowsAtRow4(FlexGrid &grid, bool byRow)
{
    // With one heading row, matrix row 4 is view row 3. The current cell has records above and
    // below it and lies right of the fixed column, so a click elsewhere is a real move.
    fillNamed(grid, 8, 4);
    grid.setSelectionMode(byRow ? FlexGrid::SelectionByRow : FlexGrid::SelectionFree);
    grid.setRow(4);
    grid.setCol(1);
    return showAndWait(grid, {400, 300});
}

} // namespace

// QtTest runs a test slot once for each row its _data slot adds. Each run makes a grid of its own,
// so no case builds on the state an earlier one left. The number of laid out texts is the
// exception: it is read without a grid, and so it is compared as a difference.
class tst_FlexGrid : public QObject
{
    Q_OBJECT
private slots:
    void sizeChangesKeepOrDropText_data();
    void sizeChangesKeepOrDropText();
    void addItem_data();
    void addItem();
    void removeItem_data();
    void removeItem();
    void shownRowsKeepTheirCellsThroughChanges_data();
    void shownRowsKeepTheirCellsThroughChanges();
    void stylesMoveWithTheirRows_data();
    void stylesMoveWithTheirRows();
    void fixedRowsAreTheHeader_data();
    void fixedRowsAreTheHeader();
    void colWidthInTwips_data();
    void colWidthInTwips();
    void cellPictureKeys_data();
    void cellPictureKeys();
    void pictureFollowsItsAlignment_data();
    void pictureFollowsItsAlignment();
    void tintIsSparse_data();
    void tintIsSparse();
    void noHighLightPaintsTheCellsOwnColour_data();
    void noHighLightPaintsTheCellsOwnColour();
    void cellOfATintedRowIsStyledAlone_data();
    void cellOfATintedRowIsStyledAlone();
    void topRowIsClamped_data();
    void topRowIsClamped();
    void clickSetsCurrentCell_data();
    void clickSetsCurrentCell();
    void headingClickDoesNothingToRows_data();
    void headingClickDoesNothingToRows();
    void extendingKeepsTheAnchor_data();
    void extendingKeepsTheAnchor();
    void rowChosenFollowsKeysAndMouse_data();
    void rowChosenFollowsKeysAndMouse();
    void arrowChoosesTheRowTheCodeLeft_data();
    void arrowChoosesTheRowTheCodeLeft();
    void heldKeyActsOnceOnACell_data();
    void heldKeyActsOnceOnACell();
    void oneRowStaysHighlighted_data();
    void oneRowStaysHighlighted();
    void keysTickAndMarkRanges_data();
    void keysTickAndMarkRanges();
    void returnGoesOnUnlessWired_data();
    void returnGoesOnUnlessWired();
    void keysShowTheirRowWithoutHighlight();
    void selectionSpansRowToRowSel_data();
    void selectionSpansRowToRowSel();
    void wheelLeavesScrollingToTheWindow_data();
    void wheelLeavesScrollingToTheWindow();
    void mergeSpansEqualNeighbours_data();
    void mergeSpansEqualNeighbours();
    void rowsFollowTheFont_data();
    void rowsFollowTheFont();
    void rowHeightMinRaisesRowsWithoutTheirOwn_data();
    void rowHeightMinRaisesRowsWithoutTheirOwn();
    void bulkFill_data();
    void bulkFill();
    void redrawRepaintsCellsAndHeadingsAlone();
    void plainCellsDrawAsTheStyleDraws_data();
    void plainCellsDrawAsTheStyleDraws();
    void repaintLaysOutOnlyNewTexts();
};

// What survives is the overlap of the old and the new size. "rows up, cols down" goes from 3 by 5
// to 6 by 2, so rows 0 to 2 keep their texts in columns 0 and 1.
void tst_FlexGrid::sizeChangesKeepOrDropText_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("newRows");
    QTest::addColumn<int>("newCols");
    QTest::newRow("grow both") << 4 << 3 << 7 << 5;
    QTest::newRow("shrink rows") << 8 << 3 << 5 << 3;
    QTest::newRow("cut back to the heading") << 8 << 3 << 1 << 3;
    QTest::newRow("shrink cols") << 4 << 6 << 4 << 2;
    QTest::newRow("shrink both") << 9 << 6 << 3 << 4;
    QTest::newRow("rows up, cols down") << 3 << 5 << 6 << 2;
}

void tst_FlexGrid::sizeChangesKeepOrDropText()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, newRows);
    QFETCH(int, newCols);
    FlexGrid grid;
    fillNamed(grid, rows, cols);

    grid.setRows(newRows);
    grid.setCols(newCols);
    QCOMPARE(grid.rows(), newRows);
    QCOMPARE(grid.cols(), newCols);
    // The model leaves the heading rows out: cut back to the heading, the grid has one row and the
    // model none.
    QCOMPARE(grid.model()->rowCount(), newRows - grid.fixedRows());
    QCOMPARE(grid.model()->columnCount(), newCols);

    // Growing back must bring empty cells, never the dropped texts.
    const int allRows = qMax(rows, newRows);
    const int allCols = qMax(cols, newCols);
    grid.setRows(allRows);
    grid.setCols(allCols);
    for (int row = 0; row < allRows; ++row) {
        for (int col = 0; col < allCols; ++col) {
            // With 8 rows cut to 5 and grown to 8 again, rows 0 to 4 keep their names and rows 5
            // to 7 must be empty. A grid that merely hid the cut cells would bring the old names
            // back here.
            const bool kept = row < qMin(rows, newRows) && col < qMin(cols, newCols);
            QCOMPARE(grid.textMatrix(row, col), kept ? cellName(row, col) : QString());
        }
    }
}

// The index is the matrix row the item is to have: 1 puts it right below the heading, 2 between
// the two records. -1 appends, and so does a number past the end, such as 9 in a grid of three
// rows.
void tst_FlexGrid::addItem_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");
    const QString heading = QStringLiteral("H0\tH1\tH2");
    QTest::newRow("append") << "x\ty\tz" << -1
                            << QStringList{heading, "a\tb\tc", "d\te\tf", "x\ty\tz"};
    QTest::newRow("fewer cells than columns") << "x" << -1
                                              << QStringList{heading, "a\tb\tc", "d\te\tf", "x\t\t"};
    QTest::newRow("extra cells are dropped") << "x\ty\tz\tw" << -1
                                             << QStringList{heading, "a\tb\tc", "d\te\tf", "x\ty\tz"};
    QTest::newRow("insert as first record") << "x\ty\tz" << 1
                                            << QStringList{heading, "x\ty\tz", "a\tb\tc", "d\te\tf"};
    QTest::newRow("insert in the middle") << "x\ty\tz" << 2
                                          << QStringList{heading, "a\tb\tc", "x\ty\tz", "d\te\tf"};
    QTest::newRow("index past the end appends") << "x\ty\tz" << 9
                                                << QStringList{heading, "a\tb\tc", "d\te\tf", "x\ty\tz"};
}

void tst_FlexGrid::addItem()
{
    QFETCH(QString, item);
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    FlexGrid grid;
    grid.setCols(3);
    // One row leaves the heading alone. The two records added below then become rows 1 and 2, and
    // the item under test goes in around them.
    grid.setRows(1);
    for (int col = 0; col < 3; ++col)
        grid.setTextMatrix(0, col, QStringLiteral("H%1").arg(col));
    grid.addItem(QStringLiteral("a\tb\tc"));
    grid.addItem(QStringLiteral("d\te\tf"));

    grid.addItem(item, index);
    QCOMPARE(matrixLines(grid), expected);
    // The view shows the record rows only.
    QCOMPARE(grid.model()->rowCount(), expected.size() - 1);
    for (int viewRow = 0; viewRow < grid.model()->rowCount(); ++viewRow)
        QCOMPARE(grid.model()->index(viewRow, 0).data().toString(), expected.at(viewRow + 1).section('\t', 0, 0));
}

// The five rows are numbered 0 to 4, so 5 and -1 name no row. Both have to leave the grid as it
// is, and not fall back to the last row or the heading.
void tst_FlexGrid::removeItem_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first record") << 1 << QStringList{"H", "b", "c", "d"};
    QTest::newRow("middle record") << 3 << QStringList{"H", "a", "b", "d"};
    QTest::newRow("last record") << 4 << QStringList{"H", "a", "b", "c"};
    QTest::newRow("past the end") << 5 << QStringList{"H", "a", "b", "c", "d"};
    QTest::newRow("negative") << -1 << QStringList{"H", "a", "b", "c", "d"};
}

void tst_FlexGrid::removeItem()
{
    QFETCH(int, row);
    QFETCH(QStringList, expected);
    FlexGrid grid;
    grid.setCols(1);
    // The one column is to hold the records, so no column stays fixed.
    grid.setFixedCols(0);
    grid.setRows(1);
    grid.setTextMatrix(0, 0, QStringLiteral("H"));
    for (const QString &text : QStringList{"a", "b", "c", "d"})
        grid.addItem(text);

    grid.removeItem(row);
    QCOMPARE(matrixLines(grid), expected);
    QCOMPARE(grid.model()->rowCount(), expected.size() - 1);
    // The expected list has a second line in each case, since at least three records are left.
    QCOMPARE(grid.model()->index(0, 0).data().toString(), expected.at(1));
}

// A heading row and four shown rows, then one change of the grid.
void tst_FlexGrid::shownRowsKeepTheirCellsThroughChanges_data()
{
    QTest::addColumn<std::function<void(FlexGrid &)>>("change");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("pictureRows"); // in column 1
    QTest::addColumn<QList<int>>("tintedRows");  // in column 2
    const QString head = QStringLiteral("H\t\t");
    // The text of a matrix row that still shows what NamedRows gives for it, in three columns.
    const auto line = [](int row) { return QStringLiteral("%1:0\t%1:1\t%1:2").arg(row); };
    // Each lambda is wrapped by hand: QTest checks that a value has the type declared for its
    // column, and a bare lambda has a type of its own.
    QTest::newRow("shown") << std::function<void(FlexGrid &)>([](FlexGrid &) {})
                           << QStringList{head, line(1), line(2), line(3), line(4)} << QList<int>{2, 4}
                           << QList<int>{1, 3};
    // Writing into a shown row replaces that cell alone, so 2:0 and 2:2 still come from the typed
    // rows. The invalid colour takes the tint from row 3 and leaves the one on row 1.
    QTest::newRow("a cell written") << std::function<void(FlexGrid &)>([](FlexGrid &g) {
        g.setTextMatrix(2, 1, QStringLiteral("x"));
        g.setCellBackColor(3, 2, QColor());
    }) << QStringList{head, line(1), "2:0\tx\t2:2", line(3), line(4)} << QList<int>{2, 4} << QList<int>{1};
    // Row 5 lies past the shown rows. Its first cell must be empty although "gone" stood there
    // before the rows were shown, hence "\tt\t".
    QTest::newRow("rows added after") << std::function<void(FlexGrid &)>([](FlexGrid &g) {
        g.setRows(6);
        g.setTextMatrix(5, 1, QStringLiteral("t"));
    }) << QStringList{head, line(1), line(2), line(3), line(4), "\tt\t"} << QList<int>{2, 4}
                                      << QList<int>{1, 3};
    // The 3 counts the heading, so records 1 and 2 stay, and with them the picture of row 2 and
    // the tint of row 1.
    QTest::newRow("cut to two") << std::function<void(FlexGrid &)>([](FlexGrid &g) { g.setRows(3); })
                                << QStringList{head, line(1), line(2)} << QList<int>{2} << QList<int>{1};
    QTest::newRow("cut to the heading") << std::function<void(FlexGrid &)>([](FlexGrid &g) { g.setRows(1); })
                                        << QStringList{head} << QList<int>{} << QList<int>{};
    // The item becomes row 2, so rows 2, 3 and 4 become 3, 4 and 5. The written "w" goes along
    // with its row to 4, the pictures move from 2 and 4 to 3 and 5, and the tint of row 3 moves to
    // 4 while row 1 stays.
    QTest::newRow("written, then a row inserted") << std::function<void(FlexGrid &)>([](FlexGrid &g) {
        g.setTextMatrix(3, 0, QStringLiteral("w"));
        g.addItem(QStringLiteral("n\tn\tn"), 2);
    }) << QStringList{head, line(1), "n\tn\tn", line(2), "w\t3:1\t3:2", line(4)} << QList<int>{3, 5}
                                                    << QList<int>{1, 4};
    // Row 2 takes its picture with it. Rows 3 and 4 move up to 2 and 3, the first with its tint
    // and the second with its picture.
    QTest::newRow("a row removed") << std::function<void(FlexGrid &)>([](FlexGrid &g) { g.removeItem(2); })
                                   << QStringList{head, line(1), line(3), line(4)} << QList<int>{3}
                                   << QList<int>{1, 2};
    // Texts, pictures and tints go, those of the heading too, but the size stays at five rows of
    // three columns.
    QTest::newRow("cleared") << std::function<void(FlexGrid &)>([](FlexGrid &g) { g.clear(); })
                             << QStringList{"\t\t", "\t\t", "\t\t", "\t\t", "\t\t"} << QList<int>{}
                             << QList<int>{};
}

void tst_FlexGrid::shownRowsKeepTheirCellsThroughChanges()
{
    QFETCH(std::function<void(FlexGrid &)>, change);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, pictureRows);
    QFETCH(QList<int>, tintedRows);
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(9);
    grid.setTextMatrix(0, 0, QStringLiteral("H"));
    // The grid has nine rows at this point, and showRows leaves the heading and the four typed
    // rows. This text must not come back when a case grows the grid to row 5 again.
    grid.setTextMatrix(5, 0, QStringLiteral("gone"));
    grid.showRows(std::make_shared<NamedRows>(4));

    change(grid);

    QCOMPARE(matrixLines(grid), expected);
    QCOMPARE(grid.model()->rowCount(), expected.size() - 1);
    // A key of 0 means no picture; which picture it is does not matter here.
    QCOMPARE(rowsWhere(grid, [&](int row) { return grid.cellPictureKey(row, 1) != 0; }), pictureRows);
    QCOMPARE(rowsWhere(grid, [&](int row) { return grid.cellBackColor(row, 2) == QColor(Qt::red); }), tintedRows);
    // View row 0 and matrix row 1 are the same record. When the grid was cut to its heading that
    // record does not exist, and the two sides must agree on an empty text.
    QCOMPARE(grid.model()->index(0, 0).data().toString(), grid.textMatrix(1, 0));
}

// `at` is the matrix row put in or taken out, -1 to append. A change above the tinted row shifts
// it by one: row 3 becomes 4 after an insertion at 1, and 2 after the removal of row 2. A change
// below leaves its number alone.
void tst_FlexGrid::stylesMoveWithTheirRows_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("tinted");
    QTest::addColumn<int>("expected"); // -1: the tinted row is gone
    QTest::newRow("insert above") << true << 1 << 3 << 4;
    QTest::newRow("insert below") << true << 4 << 3 << 3;
    QTest::newRow("append") << true << -1 << 5 << 5;
    QTest::newRow("remove above") << false << 2 << 3 << 2;
    QTest::newRow("remove below") << false << 5 << 3 << 3;
    QTest::newRow("remove the tinted row") << false << 3 << 3 << -1;
}

void tst_FlexGrid::stylesMoveWithTheirRows()
{
    QFETCH(bool, insert);
    QFETCH(int, at);
    QFETCH(int, tinted);
    QFETCH(int, expected);
    FlexGrid grid;
    fillNamed(grid, 6, 3);
    // Three tinted cells and a picture on one of them. The picture shares that cell's entry, so
    // the grid counts three styled cells and not four.
    grid.tintRow(tinted, 0, 2, Qt::red);
    grid.setCellPicture(tinted, 1, solid(Qt::blue));

    if (insert)
        grid.addItem(QStringLiteral("new\tnew\tnew"), at);
    else
        grid.removeItem(at);

    if (expected < 0) {
        // Nothing may be left behind: a style kept by row number would now lie on the record that
        // moved up into the place.
        QCOMPARE(grid.gridModel()->styledCellCount(), 0);
        return;
    }
    QCOMPARE(grid.gridModel()->styledCellCount(), 3);
    // The text shows that the colour is still on the same record, and not just on a row with the
    // right number.
    QCOMPARE(grid.textMatrix(expected, 0), cellName(tinted, 0));
    for (int col = 0; col < 3; ++col)
        QCOMPARE(grid.cellBackColor(expected, col), QColor(Qt::red));
    QVERIFY(grid.cellPictureKey(expected, 1) != 0);
}

// The fixed rows make up the header's text, joined by line breaks from the top down. With no fixed
// row there is no header to show.
void tst_FlexGrid::fixedRowsAreTheHeader_data()
{
    QTest::addColumn<int>("fixedRows");
    QTest::addColumn<QString>("headerOfCol2");
    QTest::newRow("no heading") << 0 << "";
    QTest::newRow("one heading row") << 1 << "0:2";
    QTest::newRow("two heading rows") << 2 << "0:2\n1:2";
    QTest::newRow("three heading rows") << 3 << "0:2\n1:2\n2:2";
}

void tst_FlexGrid::fixedRowsAreTheHeader()
{
    QFETCH(int, fixedRows);
    QFETCH(QString, headerOfCol2);
    FlexGrid grid;
    fillNamed(grid, 6, 4);
    grid.setFixedRows(fixedRows);
    QVERIFY(showAndWait(grid, {400, 300}));

    QCOMPARE(grid.horizontalHeader()->isVisible(), fixedRows > 0);
    QVERIFY(!grid.verticalHeader()->isVisible());
    QCOMPARE(grid.model()->rowCount(), 6 - fixedRows);
    // The records begin at matrix row `fixedRows`: with two heading rows, view row 0 has to show
    // "2:0".
    for (int viewRow = 0; viewRow < grid.model()->rowCount(); ++viewRow) {
        for (int col = 0; col < 4; ++col)
            QCOMPARE(grid.model()->index(viewRow, col).data().toString(), cellName(fixedRows + viewRow, col));
    }
    if (fixedRows == 0)
        return;
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), headerOfCol2);

    // A heading edited later shows at once, and the first record stays put.
    grid.setTextMatrix(fixedRows - 1, 2, QStringLiteral("Amount"));
    // The edited row is the last line of the heading. With two fixed rows the text becomes
    // "0:2\nAmount", so its end is compared and not the whole.
    QVERIFY(grid.model()->headerData(2, Qt::Horizontal).toString().endsWith(QLatin1String("Amount")));
    QCOMPARE(grid.model()->index(0, 2).data().toString(), cellName(fixedRows, 2));
    // rowIsVisible takes matrix rows. Row 0 belongs to the heading and counts as in view, although
    // the view itself has no such row.
    QVERIFY(grid.rowIsVisible(0));
}

// Widths are held in whole pixels of 15 twips each: 1000 twips is 66.67 pixels, which rounds to 67
// and reads back as 1005. A width of 0 hides the column, and -1 gives it back the default.
void tst_FlexGrid::colWidthInTwips_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<bool>("whileRedrawOff");
    QTest::addColumn<int>("expectedTwips"); // -1: the default width
    QTest::addColumn<bool>("hidden");
    QTest::newRow("whole pixels") << 1500 << false << 1500 << false;
    QTest::newRow("rounds to a pixel") << 1000 << false << 1005 << false;
    QTest::newRow("zero hides") << 0 << false << 0 << true;
    QTest::newRow("minus one restores the default") << -1 << false << -1 << false;
    QTest::newRow("new column, redraw off") << 2400 << true << 2400 << false;
    QTest::newRow("new column hidden, redraw off") << 0 << true << 0 << true;
}

void tst_FlexGrid::colWidthInTwips()
{
    QFETCH(int, twips);
    QFETCH(bool, whileRedrawOff);
    QFETCH(int, expectedTwips);
    QFETCH(bool, hidden);
    FlexGrid grid;
    grid.setCols(3);
    // This column does not exist while there are three; setCols(6) brings it in, in some cases
    // with redraw already off. Its width or hiding then has to hold once redraw is on again.
    const int col = 4;
    if (whileRedrawOff)
        grid.setRedraw(false);
    grid.setCols(6);
    // A width to undo, so that 0 and -1 have to change something: on a fresh column, -1 would pass
    // even if it did nothing.
    grid.setColWidth(col, 3000);
    grid.setColWidth(col, twips);
    grid.setRedraw(true);

    // The default width depends on the style, so it is read from the header and not written into
    // the data.
    if (expectedTwips < 0)
        expectedTwips = pixelsToTwips(grid.horizontalHeader()->defaultSectionSize());
    QCOMPARE(grid.colWidth(col), expectedTwips);
    QCOMPARE(grid.isColumnHidden(col), hidden);
    if (!hidden)
        QCOMPARE(grid.columnWidth(col), twipsToPixels(expectedTwips));
    // The column to the left shows that the hiding hit column 4 and not its neighbour.
    QVERIFY(!grid.isColumnHidden(col - 1));
}

void tst_FlexGrid::cellPictureKeys_data()
{
    QTest::addColumn<QList<int>>("sets"); // 1: pay mark on, 2: pay mark off, 0: clear
    QTest::addColumn<int>("expected");
    QTest::newRow("never set") << QList<int>{} << 0;
    QTest::newRow("mark on") << QList<int>{1} << 1;
    QTest::newRow("mark off") << QList<int>{2} << 2;
    QTest::newRow("on then off") << QList<int>{1, 2} << 2;
    QTest::newRow("on then cleared") << QList<int>{1, 0} << 0;
    QTest::newRow("cleared then off") << QList<int>{0, 2} << 2;
}

void tst_FlexGrid::cellPictureKeys()
{
    QFETCH(QList<int>, sets);
    QFETCH(int, expected);
    const QPixmap markOn = solid(Qt::green);
    const QPixmap markOff = solid(Qt::gray);
    // The place in the array is the number the data uses, with a null pixmap at 0. Copies of a
    // QPixmap share its cacheKey(), so a key from the grid can be compared with the array or with
    // the originals.
    const QPixmap pictures[] = {QPixmap(), markOn, markOff};
    FlexGrid grid;
    fillNamed(grid, 5, 4);

    for (int set : sets) {
        // "cleared then off" begins by clearing a cell that never had a picture, which must not
        // stand in the way of setting one.
        if (set == 0)
            grid.clearCellPicture(2, 3);
        else
            grid.setCellPicture(2, 3, pictures[set]);
    }
    const qint64 key = grid.cellPictureKey(2, 3);
    // After "on then off" the key must be that of the second picture: the last one set replaces
    // the one before.
    QCOMPARE(key, expected == 0 ? 0 : pictures[expected].cacheKey());
    QCOMPARE(key == markOn.cacheKey(), expected == 1);
    // The cell to the left and the cell below must not take on the picture.
    QCOMPARE(grid.cellPictureKey(2, 2), 0);
    QCOMPARE(grid.cellPictureKey(3, 3), 0);
    // One entry for a cell with a picture and none after clearing: a cleared cell leaves no empty
    // entry behind.
    QCOMPARE(grid.gridModel()->styledCellCount(), expected == 0 ? 0 : 1);
    QCOMPARE(grid.textMatrix(2, 3), cellName(2, 3));
}

void tst_FlexGrid::pictureFollowsItsAlignment_data()
{
    QTest::addColumn<FlexGrid::Alignment>("alignment");
    QTest::addColumn<QPointF>("where"); // 0 left/top, 0.5 centre, 1 right/bottom
    QTest::newRow("left top") << FlexGrid::LeftTop << QPointF(0, 0);
    QTest::newRow("centre") << FlexGrid::CenterCenter << QPointF(0.5, 0.5);
    QTest::newRow("right bottom") << FlexGrid::RightBottom << QPointF(1, 1);
    QTest::newRow("right centre") << FlexGrid::RightCenter << QPointF(1, 0.5);
    QTest::newRow("centre bottom") << FlexGrid::CenterBottom << QPointF(0.5, 1);
}

void tst_FlexGrid::pictureFollowsItsAlignment()
{
    QFETCH(FlexGrid::Alignment, alignment);
    QFETCH(QPointF, where);
    const QColor mark(Qt::magenta);
    const int side = 10;
    FlexGrid grid;
    fillNamed(grid, 3, 3);
    // An emptied text leaves nothing that could paint over the pixels sampled below. Row 2 is made
    // current further down for the same reason: the highlight would change the cell's colour.
    grid.setTextMatrix(1, 1, QString());
    // At 80 by 40 pixels the cell is much larger than the picture of 10, so the places for the
    // different alignments lie well apart.
    grid.setColWidth(1, pixelsToTwips(80));
    grid.setRowHeight(1, pixelsToTwips(40));
    grid.setRow(2);
    grid.setCellPicture(1, 1, solid(mark, side), alignment);
    QVERIFY(showAndWait(grid, {400, 300}));

    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(0, 1));
    // The middle of the picture. One pixel stays free at each edge, so the room to move is the
    // cell's width less the picture and 2. In a cell 79 pixels wide, right alignment puts the left
    // edge of the picture at 1 + 67 = 68 and its middle at 73.
    const QPoint expected(cell.left() + 1 + qRound(where.x() * (cell.width() - side - 2)) + side / 2,
                          cell.top() + 1 + qRound(where.y() * (cell.height() - side - 2)) + side / 2);
    QCOMPARE(image.pixelColor(expected), mark);
    // The same point mirrored through the middle of the cell. For a centred picture it falls on
    // the picture itself, so it is checked only when it lies more than one side away.
    const QPoint opposite(cell.left() + cell.right() - expected.x(), cell.top() + cell.bottom() - expected.y());
    if ((opposite - expected).manhattanLength() > side)
        QVERIFY(image.pixelColor(opposite) != mark);
}

// The count is of tinted cells. Columns 4 to 2 are taken as 2 to 4 and give three; columns 4 to 99
// end at the last of six, column 5, and give two.
void tst_FlexGrid::tintIsSparse_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("fromCol");
    QTest::addColumn<int>("toCol");
    QTest::addColumn<int>("tinted");
    QTest::newRow("whole row") << 1 << 0 << 5 << 6;
    QTest::newRow("part of a row") << 4 << 2 << 4 << 3;
    QTest::newRow("bounds reversed") << 9 << 4 << 2 << 3;
    QTest::newRow("past the last column") << 6 << 4 << 99 << 2;
}

void tst_FlexGrid::tintIsSparse()
{
    QFETCH(int, row);
    QFETCH(int, fromCol);
    QFETCH(int, toCol);
    QFETCH(int, tinted);
    const QColor tint(255, 240, 200);
    FlexGrid grid;
    fillNamed(grid, 10, 6);
    grid.tintRow(row, fromCol, toCol, tint);

    QCOMPARE(grid.gridModel()->styledCellCount(), tinted);
    // Puts reversed bounds in order, so that the loop asks for the same cells whichever way the
    // range was given.
    const int first = qMin(fromCol, toCol);
    const int last = qMax(fromCol, toCol);
    for (int col = 0; col < 6; ++col) {
        const bool inside = col >= first && col <= last;
        QCOMPARE(grid.cellBackColor(row, col), inside ? tint : QColor());
        QCOMPARE(grid.cellBackColor(row - 1, col), QColor());
        // The same number means another row here: view row `row - 1` is matrix row `row`, the
        // tinted one, whereas the check above looks at the matrix row before it, which must have
        // no colour.
        const QVariant shown = grid.model()->index(row - 1, col).data(Qt::BackgroundRole);
        // Outside the tint the model gives fixed columns the fixed colour, while cellBackColor
        // tells a cell's own colour and stays invalid for them.
        const QColor plain = col < grid.fixedCols() ? grid.backColorFixed() : QColor();
        QCOMPARE(shown.value<QColor>(), inside ? tint : plain);
    }
    // An invalid colour takes the tint away, and with it the entries: the count goes back to 0.
    grid.tintRow(row, fromCol, toCol, QColor());
    QCOMPARE(grid.gridModel()->styledCellCount(), 0);
}

// Row 2 tinted over columns 1..4; then one change. Expected back colours of columns 0..5.
void tst_FlexGrid::cellOfATintedRowIsStyledAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("backs"); // colour names, "" for none
    // QColor::name() writes lower-case hex, so the tint 255, 240, 200 reads "#fff0c8".
    const QString t = QStringLiteral("#fff0c8");
    QTest::newRow("one cell cleared") << QStringLiteral("clear 3") << QStringList{{}, t, t, {}, t, {}};
    QTest::newRow("one cell recoloured") << QStringLiteral("blue 2") << QStringList{{}, t, QStringLiteral("#0000ff"), t, t, {}};
    QTest::newRow("picture on a tinted cell") << QStringLiteral("picture 1") << QStringList{{}, t, t, t, t, {}};
    QTest::newRow("picture outside the tint") << QStringLiteral("picture 5") << QStringList{{}, t, t, t, t, {}};
    // Three columns stay, so the list has three entries; the tint of columns 3 and 4 goes with
    // them.
    QTest::newRow("columns cut") << QStringLiteral("cols 3") << QStringList{{}, t, t};
    // The second tint covers column 2 alone and must leave the first one standing on columns 1, 3
    // and 4.
    QTest::newRow("tinted again, narrower") << QStringLiteral("retint") << QStringList{{}, t, QStringLiteral("#0000ff"), t, t, {}};
}

void tst_FlexGrid::cellOfATintedRowIsStyledAlone()
{
    QFETCH(QString, change);
    QFETCH(QStringList, backs);
    FlexGrid grid;
    fillNamed(grid, 5, 6);
    grid.tintRow(2, 1, 4, QColor(255, 240, 200));
    // The second word is a column, or the new number of columns for "cols 3". "retint" has no
    // second word and gives 0, which its branch does not use.
    const int col = change.section(u' ', 1).toInt();
    if (change.startsWith(QLatin1String("clear")))
        grid.setCellBackColor(2, col, QColor());
    else if (change.startsWith(QLatin1String("blue")))
        grid.setCellBackColor(2, col, Qt::blue);
    else if (change.startsWith(QLatin1String("picture")))
        grid.setCellPicture(2, col, solid(Qt::blue));
    else if (change.startsWith(QLatin1String("cols")))
        grid.setCols(col);
    else
        grid.tintRow(2, 2, 2, Qt::blue);

    QCOMPARE(grid.cols(), backs.size());
    int styled = 0;
    for (int c = 0; c < grid.cols(); ++c) {
        const QColor back = grid.cellBackColor(2, c);
        QCOMPARE(back.isValid() ? back.name() : QString(), backs[c]);
        QCOMPARE(grid.cellBackColor(1, c), QColor());
        // A cell counts once, whether it has a colour, a picture or both. A picture on tinted
        // column 1 leaves the count at 4, one on column 5 makes it 5, and clearing column 3 makes
        // it 3.
        styled += back.isValid() || grid.cellPictureKey(2, c) != 0 ? 1 : 0;
    }
    QCOMPARE(grid.gridModel()->styledCellCount(), styled);
}

// setTopRow takes a number out of range, and topRow() tells what became of it. Below 1 it is row
// 1, since the heading does not scroll. On the last page it is the top of that page, which depends
// on the height of the rows and so is worked out by the test.
void tst_FlexGrid::topRowIsClamped_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected"); // -1: the top of the last page
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("heading row") << 0 << 1;
    QTest::newRow("first record") << 1 << 1;
    QTest::newRow("middle") << 10 << 10;
    QTest::newRow("last row") << 49 << -1;
    QTest::newRow("past the end") << 1000 << -1;
}

void tst_FlexGrid::topRowIsClamped()
{
    QFETCH(int, requested);
    QFETCH(int, expected);
    FlexGrid grid;
    // Shown while still empty, so the view has been laid out without these rows when setTopRow is
    // asked to go to one of them.
    QVERIFY(showAndWait(grid, {300, 200}));
    // Refilled and positioned at once, as a window does, with no event processed in between.
    grid.setRedraw(false);
    fillNamed(grid, 50, 3);
    grid.setRedraw(true);

    grid.setTopRow(requested);
    const int top = grid.topRow();
    if (expected > 0) {
        QCOMPARE(top, expected);
    } else {
        // The exact row depends on the font, so it only has to lie between these bounds. That it
        // is the top of the last page follows from the rest: row 49 is in view, and asking for one
        // row more changes nothing.
        QVERIFY(top > 10 && top < 49);
        QVERIFY(grid.rowIsVisible(49));
        grid.setTopRow(top + 1);
        QCOMPARE(grid.topRow(), top);
    }
    // The heading row stays in view however far the records are scrolled.
    QVERIFY(grid.rowIsVisible(0));
    QVERIFY(grid.rowIsVisible(top));
    // With row 1 on top, the row before it is the heading, which is in view. In the other cases it
    // is a record scrolled off the top.
    QCOMPARE(grid.rowIsVisible(top - 1), top - 1 == 0);
    // Thirty rows do not fit into this height. From the last page the number lies past row 49, and
    // a row that does not exist is not in view either.
    QVERIFY(!grid.rowIsVisible(top + 30));
}

void tst_FlexGrid::clickSetsCurrentCell_data()
{
    QTest::addColumn<bool>("byRow");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("record cell") << false << 3 << 2;
    QTest::newRow("another record cell") << false << 6 << 3;
    // Column 0 is left out when ranges are selected, but a click makes its cell current as it does
    // with the others.
    QTest::newRow("fixed column") << false << 5 << 0;
    QTest::newRow("record cell, by row") << true << 2 << 3;
}

void tst_FlexGrid::clickSetsCurrentCell()
{
    QFETCH(bool, byRow);
    QFETCH(int, row);
    QFETCH(int, col);
    FlexGrid grid;
    QVERIFY(showEightRowsAtRow4(grid, byRow));
    QSignalSpy clicked(&grid, &FlexGrid::clicked);
    int rowWhenClicked = -1;
    int colWhenClicked = -1;
    // Read while the signal is being sent: a window that acts on row() and col() in its handler
    // must find the clicked cell there. Reading them after the click would not show whether the
    // cell moved before the signal or after it.
    connect(&grid, &FlexGrid::clicked, this, [&] {
        rowWhenClicked = grid.row();
        colWhenClicked = grid.col();
    });

    // cellIndex turns matrix numbers into the model's index, and visualRect gives its place within
    // the viewport, which is why the click goes to the viewport and not to the grid.
    const QRect cell = grid.visualRect(grid.gridModel()->cellIndex(row, col));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());

    QCOMPARE(clicked.count(), 1);
    QCOMPARE(rowWhenClicked, row);
    QCOMPARE(colWhenClicked, col);
    QCOMPARE(grid.rowSel(), row);
    // Only the current record is selected.
    const QItemSelectionModel *selection = grid.selectionModel();
    // Column 3 stands for the rest of the row: selected when whole rows are, and otherwise only if
    // it was the cell clicked.
    QCOMPARE(selection->isSelected(grid.gridModel()->cellIndex(row, 3)), byRow || col == 3);
    QVERIFY(!selection->isSelected(grid.gridModel()->cellIndex(row == 1 ? 2 : 1, 3)));
}

void tst_FlexGrid::headingClickDoesNothingToRows_data()
{
    QTest::addColumn<bool>("byRow");
    QTest::addColumn<int>("col");
    QTest::newRow("another column") << false << 3;
    QTest::newRow("the current column") << false << 1;
    QTest::newRow("fixed column") << false << 0;
    QTest::newRow("by row") << true << 2;
}

// No click, no choice, no move of the current cell, no column selected.
void tst_FlexGrid::headingClickDoesNothingToRows()
{
    QFETCH(bool, byRow);
    QFETCH(int, col);
    FlexGrid grid;
    QVERIFY(showEightRowsAtRow4(grid, byRow));
    // The spies are made after the current cell was set, so that setRow and setCol do not count.
    QSignalSpy clicked(&grid, &FlexGrid::clicked);
    QSignalSpy chosen(&grid, &FlexGrid::rowChosen);
    QSignalSpy entered(&grid, &FlexGrid::enterCell);

    QHeaderView *header = grid.horizontalHeader();
    // The middle of the heading, in the coordinates of the header's viewport, which gets the
    // click.
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);

    // No count can be negative, so a sum of 0 means that each of the three is 0.
    QCOMPARE(clicked.count() + chosen.count() + entered.count(), 0);
    // The column is x and the row is y: the anchor and the far end both have to be where the setup
    // put them, at row 4, column 1.
    QCOMPARE(QRect(QPoint(grid.col(), grid.row()), QPoint(grid.colSel(), grid.rowSel())), QRect(QPoint(1, 4), QPoint(1, 4)));
    const QItemSelectionModel *selection = grid.selectionModel();
    QCOMPARE(selection->isSelected(grid.gridModel()->cellIndex(4, 3)), byRow);
    // A table view selects the whole column when its heading is clicked; row 2 of that column
    // would then be selected.
    QVERIFY(!selection->isSelected(grid.gridModel()->cellIndex(2, col)));
}

void tst_FlexGrid::extendingKeepsTheAnchor_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QRect>("expected"); // x = col, y = row, to colSel/rowSel
    QTest::addColumn<int>("enterCells");
    // enterCell counts each cell reached, the first press included. Shift+click makes two, a drag
    // over rows 4 and 5 three, and three shifted arrows four. Meanwhile row() and col() stay at
    // the pressed cell 3, 1, and rowSel() and colSel() move. The plain arrow moves both ends to
    // row 4.
    QTest::newRow("shift-click") << "shift-click" << QRect(QPoint(1, 3), QPoint(2, 6)) << 2;
    QTest::newRow("drag") << "drag" << QRect(QPoint(1, 3), QPoint(2, 5)) << 3;
    QTest::newRow("shift and arrows") << "shift-keys" << QRect(QPoint(1, 3), QPoint(2, 5)) << 4;
    QTest::newRow("plain arrow") << "arrow" << QRect(QPoint(1, 4), QPoint(1, 4)) << 2;
}

void tst_FlexGrid::extendingKeepsTheAnchor()
{
    QFETCH(QString, gesture);
    QFETCH(QRect, expected);
    QFETCH(int, enterCells);
    FlexGrid grid;
    grid.setSelectsRanges(true); // as the marking windows' grids
    fillNamed(grid, 10, 4);
    QVERIFY(showAndWait(grid, {400, 300}));
    QSignalSpy entered(&grid, &FlexGrid::enterCell);
    QWidget *viewport = grid.viewport();
    const auto at = [&](int row, int col) {
        return grid.visualRect(grid.gridModel()->cellIndex(row, col)).center();
    };

    // Each gesture begins with a press on row 3, column 1, which sets the anchor. The drag keeps
    // the button down from here on; the others let go in the same place, so a finished click comes
    // before their next step.
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(3, 1));
    if (gesture == "drag") {
        QTest::mouseMove(viewport, at(4, 2));
        QTest::mouseMove(viewport, at(5, 2));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(5, 2));
    } else {
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(3, 1));
    }
    if (gesture == "shift-click")
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(6, 2));
    if (gesture == "shift-keys") {
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    }
    if (gesture == "arrow")
        QTest::keyClick(&grid, Qt::Key_Down);

    QCOMPARE(QRect(QPoint(grid.col(), grid.row()), QPoint(grid.colSel(), grid.rowSel())), expected);
    QCOMPARE(entered.count(), enterCells);
}

void tst_FlexGrid::rowChosenFollowsKeysAndMouse_data()
{
    QTest::addColumn<bool>("ranges");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<int>>("rowsChosen"); // row() each time rowChosen came
    QTest::newRow("arrows") << false << "down down up" << QList<int>{4, 5, 4};
    QTest::newRow("sideways keeps the row") << false << "right" << QList<int>{};
    // The last row is 19, as the heading is row 0 of the twenty.
    QTest::newRow("page down") << false << "page down" << QList<int>{19}; // every row is in view
    QTest::newRow("ctrl+end") << false << "ctrl+end" << QList<int>{19};
    QTest::newRow("ctrl+home") << false << "ctrl+home" << QList<int>{1};
    QTest::newRow("shift and arrow move the one row") << false << "shift+down" << QList<int>{4};
    QTest::newRow("click on another row") << false << "click 6" << QList<int>{6};
    // A click reports the row even when it was current before; the code had made it current, and
    // the user had not chosen it yet.
    QTest::newRow("click on the current row") << false << "click 3" << QList<int>{3};
    QTest::newRow("right click on another row") << false << "right-click 6" << QList<int>{6};
    // A drag reports once, with the row it ended on. The rows crossed on the way, and the one
    // pressed, are not reported.
    QTest::newRow("drag to another row") << false << "drag 5 7" << QList<int>{7};
    QTest::newRow("drag over rows") << false << "drag 5 6 7 8" << QList<int>{8};
    QTest::newRow("drag back to the row pressed") << false << "drag 5 7 5" << QList<int>{5};
    // The pointer ends where there is no row, so the last row it was on counts.
    QTest::newRow("drag off the rows") << false << "drag 5 7 off" << QList<int>{7};
    QTest::newRow("drag back to the row the code made current") << false << "drag 5 3" << QList<int>{3};
    QTest::newRow("code") << false << "setRow" << QList<int>{};
    QTest::newRow("ranges: shift and arrows keep the anchor") << true << "shift+down" << QList<int>{};
    // With ranges row() is the anchor, so a drag from 5 to 7 reports 5, the row pressed; its other
    // end is in rowSel().
    QTest::newRow("ranges: drag to another row") << true << "drag 5 7" << QList<int>{5};
    QTest::newRow("ranges: drag back to the row pressed") << true << "drag 5 7 5" << QList<int>{5};
    // None listed is current (the code left the heading row current); the view frames the first
    // listed row as the focus comes in.
    QTest::newRow("tab in") << false << "tab in" << QList<int>{};
    QTest::newRow("tab in, down") << false << "tab in, down" << QList<int>{1};
    QTest::newRow("tab in, down, down") << false << "tab in, down down" << QList<int>{1, 2};
    QTest::newRow("tab in, right, down") << false << "tab in, right down" << QList<int>{1};
    // Space acts on the framed first row and makes it the row to go on from, so Down goes to row
    // 2. Space itself brings no rowChosen, which is why row 1 is not in the list.
    QTest::newRow("tab in, space, down") << false << "tab in, space down" << QList<int>{2};
    QTest::newRow("tab in, click 5, down") << false << "tab in, click 5, down" << QList<int>{5, 6};
}

void tst_FlexGrid::rowChosenFollowsKeysAndMouse()
{
    QFETCH(bool, ranges);
    QFETCH(QString, gesture);
    QFETCH(QList<int>, rowsChosen);
    FlexGrid grid;
    grid.setSelectsRanges(ranges);
    fillNamed(grid, 20, 4);
    const QString tabIn = QStringLiteral("tab in");
    // Heading row 0 as the current row means that no listed row is.
    grid.setRow(gesture.startsWith(tabIn) ? 0 : 3);
    QVERIFY(showAndWait(grid, {400, 800}));
    QList<int> chosen;
    // Connected after the code has set its row, and the row is read during the signal, so the list
    // holds what a window's handler would see.
    connect(&grid, &FlexGrid::rowChosen, this, [&] { chosen << grid.row(); });
    const auto at = [&](int row) { return grid.visualRect(grid.gridModel()->cellIndex(row, 1)).center(); };
    if (gesture.startsWith(tabIn)) {
        grid.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        // The grid may have got the focus when its window became active. It gives it up first, so
        // that setFocus brings a new focus-in with Tab as its reason.
        grid.clearFocus();
        grid.setFocus(Qt::TabFocusReason);
        // Cuts off "tab in" and the comma and blank after it. For "tab in" alone the start lies
        // past the end, and mid() gives an empty text, for which nothing is played below.
        gesture = gesture.mid(tabIn.size() + 2);
    }

    if (gesture == "setRow")
        grid.setRow(8);
    else if (!gesture.isEmpty())
        QVERIFY(playGesture(&grid, gesture, at));

    QCOMPARE(chosen, rowsChosen);
}

void tst_FlexGrid::arrowChoosesTheRowTheCodeLeft_data()
{
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QList<int>>("rowsChosen"); // row() each time rowChosen came
    QTest::newRow("one row, down") << 1 << "down" << QList<int>{1};
    QTest::newRow("one row, up") << 1 << "up" << QList<int>{1};
    QTest::newRow("one row, down down") << 1 << "down down" << QList<int>{1};
    QTest::newRow("one row, clicked, down") << 1 << "click 1, down" << QList<int>{1};
    // Listing again makes the row unchosen once more, so the arrow reports row 1 a second time. In
    // the case before this one the click's choice still stands and the arrow is silent.
    QTest::newRow("one row, clicked, listed again, down") << 1 << "click 1, list, down" << QList<int>{1, 1};
    QTest::newRow("the last row, down") << 5 << "down" << QList<int>{5};
    // Upwards there is a row to go to, so this is a plain move to row 4, and row 5 is not
    // reported.
    QTest::newRow("the last row, up") << 5 << "up" << QList<int>{4};
    QTest::newRow("sideways chooses nothing") << 1 << "right" << QList<int>{};
}

// The code lists the rows and leaves the last one current, unchosen; an arrow that finds no row
// to go to chooses it, once, so that a list of one row can be chosen by keys too.
void tst_FlexGrid::arrowChoosesTheRowTheCodeLeft()
{
    QFETCH(int, listed);
    QFETCH(QString, gesture);
    QFETCH(QList<int>, rowsChosen);
    FlexGrid grid;
    // One row more than are listed, for the heading; `listed` is therefore also the matrix number
    // of the last row.
    fillNamed(grid, listed + 1, 4);
    grid.setRow(listed);
    QVERIFY(showAndWait(grid, {400, 400}));
    grid.setFocus();
    QList<int> chosen;
    connect(&grid, &FlexGrid::rowChosen, this, [&] { chosen << grid.row(); });
    const auto at = [&](int row) { return grid.visualRect(grid.gridModel()->cellIndex(row, 1)).center(); };

    // The steps run one after the other on the same grid, so a later one finds what the click or
    // the new listing left.
    for (const QString &step : gesture.split(QStringLiteral(", "))) {
        if (step == QStringLiteral("list"))
            fillNamed(grid, listed + 1, 4);
        else
            QVERIFY(playGesture(&grid, step, at));
    }

    QCOMPARE(chosen, rowsChosen);
}

void tst_FlexGrid::heldKeyActsOnceOnACell_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("space") << int(Qt::Key_Space) << " ";
    QTest::newRow("return") << int(Qt::Key_Return) << "\r";
}

// A key held on a cell, as X repeats it, ticks or opens the cell once, as a click does; pressed
// afresh, it acts again.
void tst_FlexGrid::heldKeyActsOnceOnACell()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    FlexGrid grid;
    fillNamed(grid, 5, 3);
    // One counter serves both signals, so a key that raised the two of them for one press would be
    // noticed as well.
    int acted = 0;
    connect(&grid, &FlexGrid::tickKeyPressed, this, [&] { ++acted; });
    connect(&grid, &FlexGrid::returnPressed, this, [&] { ++acted; });
    QVERIFY(showAndWait(grid, {400, 400}));
    // holdOnTheFocus is not told which widget to use, so the grid must hold the focus in an active
    // window before the first hold.
    grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    const HeldKey held{key, Qt::NoModifier, text};

    // The first hold gives back the value the second one starts from, 300 later, which makes it a
    // new press and not more repeats of the old one. The total has to go from 1 to 2, however
    // often the key repeats within a hold.
    const quint64 released = holdOnTheFocus(held, 1000000);
    QCOMPARE(acted, 1);
    holdOnTheFocus(held, released + 300);
    QCOMPARE(acted, 2);
}

void tst_FlexGrid::oneRowStaysHighlighted_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("row"); // the one row highlighted, and row() and rowSel()
    QTest::newRow("drag") << "drag 3 4 5" << 5;
    QTest::newRow("drag back up") << "drag 5 4 2" << 2;
    QTest::newRow("shift-click") << "click 3, shift-click 6" << 6;
    QTest::newRow("shift and arrows") << "click 3, shift+down" << 4;
}

// A grid that acts on one row shows one row as chosen, whatever the gesture crossed.
void tst_FlexGrid::oneRowStaysHighlighted()
{
    QFETCH(QString, gesture);
    QFETCH(int, row);
    FlexGrid grid;
    fillNamed(grid, 10, 4);
    grid.setSelectionMode(FlexGrid::SelectionByRow);
    QVERIFY(showAndWait(grid, {400, 400}));
    const auto at = [&](int r) { return grid.visualRect(grid.gridModel()->cellIndex(r, 1)).center(); };
    // The steps are separated by a comma and a blank. Shift+click is sent from here with its
    // modifier, and the other steps go to playGesture.
    for (const QString &step : gesture.split(QStringLiteral(", "))) {
        if (step.startsWith(QStringLiteral("shift-click")))
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, at(step.section(u' ', 1).toInt()));
        else
            QVERIFY(playGesture(&grid, step, at));
    }

    QCOMPARE(grid.row(), row);
    QCOMPARE(grid.rowSel(), row);
    // A highlighted row has several selected cells, and the set folds them into one number.
    // matrixRow turns the view's row into the grid's, so that it can be compared with row(). A row
    // the gesture had crossed and left highlighted would be a second member.
    QSet<int> highlighted;
    for (const QModelIndex &cell : grid.selectionModel()->selectedIndexes())
        highlighted << grid.gridModel()->matrixRow(cell.row());
    QCOMPARE(highlighted, QSet<int>{row});
}

void tst_FlexGrid::keysTickAndMarkRanges_data()
{
    QTest::addColumn<bool>("ranges");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("reports"); // in order: "chosen row", "tick row col", "return row col", "range row-rowSel"
    QTest::newRow("space ticks the current row") << false << "space" << QStringList{"tick 3 1"};
    QTest::newRow("arrows, then space") << false << "down down space" << QStringList{"chosen 4", "chosen 5", "tick 5 1"};
    QTest::newRow("sideways, then space") << false << "right space" << QStringList{"tick 3 2"};
    // Without ranges the Shift key moves the row itself, so rangeKeyPressed comes with both ends
    // on row 4, after the rowChosen for the move.
    QTest::newRow("shift and an arrow") << false << "shift+down" << QStringList{"chosen 4", "range 4-4"};
    // Row 19 is the last, so the shifted arrow has nowhere to go, and neither rowChosen nor
    // rangeKeyPressed follows.
    QTest::newRow("shift at the last row moves nothing") << false << "ctrl+end shift+down" << QStringList{"chosen 19"};
    QTest::newRow("return ticks nothing") << false << "return" << QStringList{"return 3 1"};
    QTest::newRow("keypad enter") << false << "enter" << QStringList{"return 3 1"};
    QTest::newRow("arrows, then return") << false << "down right return" << QStringList{"chosen 4", "return 4 2"};
    // Column 1 is the first after the fixed one, so Left does not move, and the tick comes for
    // column 1.
    QTest::newRow("keys stay right of the fixed column") << false << "left space" << QStringList{"tick 3 1"};
    QTest::newRow("ranges: shift and arrows") << true << "shift+down shift+down"
                                              << QStringList{"range 3-4", "range 3-5"};
    QTest::newRow("ranges: a plain arrow marks no range") << true << "down" << QStringList{"chosen 4"};
    QTest::newRow("ranges: from the top") << true << "ctrl+home shift+down" << QStringList{"chosen 1", "range 1-2"};
    // The shifted arrow leaves row() at 3 while the keys are on row 4. Space first makes row 4 the
    // current one, reported as chosen, so that the handler of the tick reads the row the user
    // sees.
    QTest::newRow("ranges: space ticks the row the keys are on") << true << "shift+down space"
                                                                 << QStringList{"range 3-4", "chosen 4", "tick 4 1"};
    QTest::newRow("ranges: return presses the cell the keys are on") << true << "shift+down return"
                                                                     << QStringList{"range 3-4", "chosen 4", "return 4 1"};
}

// Space is the click of the keys on a row's mark, Return the click on a cell or the double-click
// on its row, and Shift with the arrows extends a range as a Shift+click does: the grid reports
// each, with the cell they act on.
void tst_FlexGrid::keysTickAndMarkRanges()
{
    QFETCH(bool, ranges);
    QFETCH(QString, keys);
    QFETCH(QStringList, reports);
    FlexGrid grid;
    grid.setSelectsRanges(ranges);
    fillNamed(grid, 20, 4);
    // Only the row is set. The column is the one the grid starts with, 1, as the expected reports
    // show.
    grid.setRow(3);
    QVERIFY(showAndWait(grid, {400, 800}));
    QStringList reported;
    // The four handlers write into one list, so the order of the signals is compared too, and each
    // reads the cells at the moment its signal comes.
    connect(&grid, &FlexGrid::rowChosen, this, [&] { reported << QStringLiteral("chosen %1").arg(grid.row()); });
    connect(&grid, &FlexGrid::tickKeyPressed, this,
            [&] { reported << QStringLiteral("tick %1 %2").arg(grid.row()).arg(grid.col()); });
    connect(&grid, &FlexGrid::returnPressed, this,
            [&] { reported << QStringLiteral("return %1 %2").arg(grid.row()).arg(grid.col()); });
    connect(&grid, &FlexGrid::rangeKeyPressed, this,
            [&] { reported << QStringLiteral("range %1-%2").arg(grid.row()).arg(grid.rowSel()); });

    QVERIFY(pressKeys(&grid, keys));

    QCOMPARE(reported, reports);
}

void tst_FlexGrid::returnGoesOnUnlessWired_data()
{
    QTest::addColumn<bool>("wired");
    QTest::addColumn<int>("rows"); // the heading row included
    QTest::addColumn<bool>("defaultPressed");
    QTest::newRow("wired grid takes it") << true << 5 << false;
    QTest::newRow("grid nobody wired") << false << 5 << true;
    // One row is the heading alone. There is no listed cell for Return to act on, so even a wired
    // grid lets the key go to the default button.
    QTest::newRow("wired grid without rows") << true << 1 << true;
}

// A grid takes Return only for a window that acts on it, and only on a listed cell: otherwise the
// key goes on to the dialog, whose default button answers it as before.
void tst_FlexGrid::returnGoesOnUnlessWired()
{
    QFETCH(bool, wired);
    QFETCH(int, rows);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *grid = new FlexGrid(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(grid);
    layout->addWidget(ok);
    ok->setDefault(true);
    fillNamed(*grid, rows, 3);
    int returns = 0;
    // The connection is all that makes the grid a wired one. A QSignalSpy on returnPressed would
    // be a connection too, so the other cases leave the signal alone and the counter at 0.
    if (wired)
        connect(grid, &FlexGrid::returnPressed, this, [&] { ++returns; });
    QSignalSpy pressed(ok, &QPushButton::clicked);
    QVERIFY(showAndWait(dialog, {300, 300}));
    grid->setFocus();

    QVERIFY(pressKeys(grid, QStringLiteral("return")));

    // QTEST compares with the data column of that name in the current case.
    QTEST(pressed.count() == 1, "defaultPressed");
    // The grid acts on the key just in the case where the button is not pressed, so Return never
    // has two effects or none.
    QCOMPARE(returns, wired && rows > 1 ? 1 : 0);
}

// Without highlighting the cell the keys are on still shows a frame, and Tab leaves the grid.
void tst_FlexGrid::keysShowTheirRowWithoutHighlight()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new FlexGrid(&window);
    auto *after = new QPushButton(QStringLiteral("next"), &window);
    layout->addWidget(grid);
    layout->addWidget(after);
    // No texts are written. With empty cells of one size, the images of two cells in a column
    // differ only by what the grid paints to mark one of them.
    grid->setRows(6);
    grid->setCols(3);
    grid->setHighLight(false);
    grid->setRow(2);
    QVERIFY(showAndWait(window, {400, 300}));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid->setFocus(Qt::TabFocusReason);
    QVERIFY(pressKeys(grid, QStringLiteral("down")));
    // One grab serves the three cells, so they are compared as they stood at the same moment.
    const QImage shown = grid->viewport()->grab().toImage();
    const auto cell = [&](int row) {
        return shown.copy(grid->visualRect(grid->gridModel()->cellIndex(row, 1)));
    };

    QCOMPARE(grid->row(), 3);
    // Row 4 serves as the plain cell. Row 3, where the key went, has to look different from it,
    // and row 2, where the keys were before, has to look the same, so no frame is left behind.
    QVERIFY(cell(3) != cell(4));
    QCOMPARE(cell(2), cell(4));
    // A table view moves from cell to cell on Tab by default; here the focus has to reach the
    // button after the grid.
    QTest::keyClick(grid, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
}

void tst_FlexGrid::selectionSpansRowToRowSel_data()
{
    QTest::addColumn<bool>("byRow");
    QTest::addColumn<QRect>("range"); // x = col, y = row, to colSel/rowSel
    QTest::addColumn<QRect>("selected"); // matrix cells, fixed column excluded
    QTest::newRow("one cell") << false << QRect(QPoint(2, 3), QPoint(2, 3)) << QRect(QPoint(2, 3), QPoint(2, 3));
    QTest::newRow("down and right") << false << QRect(QPoint(1, 2), QPoint(3, 5)) << QRect(QPoint(1, 2), QPoint(3, 5));
    // A QRect made from two points keeps them as given, so top() is 5 and bottom() is 2, and the
    // rectangle can carry an anchor below its far end. The selection expected is the same block
    // with its corners in order.
    QTest::newRow("up and left") << false << QRect(QPoint(3, 5), QPoint(2, 2)) << QRect(QPoint(2, 2), QPoint(3, 5));
    // By row, columns 1 to 3 are selected although the range names column 2 alone.
    QTest::newRow("rows") << true << QRect(QPoint(2, 6), QPoint(2, 4)) << QRect(QPoint(1, 4), QPoint(3, 6));
}

void tst_FlexGrid::selectionSpansRowToRowSel()
{
    QFETCH(bool, byRow);
    QFETCH(QRect, range);
    QFETCH(QRect, selected);
    FlexGrid grid;
    fillNamed(grid, 8, 4);
    grid.setSelectionMode(byRow ? FlexGrid::SelectionByRow : FlexGrid::SelectionFree);
    // The anchor goes in first and the far end after it; the checks on row() and col() below show
    // that setting the far end did not move the anchor.
    grid.setRow(range.top());
    grid.setCol(range.left());
    grid.setRowSel(range.bottom());
    grid.setColSel(range.right());

    QCOMPARE(grid.row(), range.top());
    QCOMPARE(grid.col(), range.left());
    // Begins below the heading row, which has no cell in the model. contains() counts the edges of
    // the rectangle as inside, so a range of one cell works as well.
    for (int row = 1; row < grid.rows(); ++row) {
        for (int col = 0; col < grid.cols(); ++col) {
            const QModelIndex cell = grid.gridModel()->cellIndex(row, col);
            QCOMPARE(grid.selectionModel()->isSelected(cell), selected.contains(col, row));
        }
    }
}

void tst_FlexGrid::wheelLeavesScrollingToTheWindow_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("delta");
    // A usual wheel gives 120 for one notch, and a negative value scrolls down.
    QTest::newRow("down from the top") << 1 << -120;
    QTest::newRow("up from the middle") << 20 << 120;
    QTest::newRow("down from the middle") << 20 << -360;
}

void tst_FlexGrid::wheelLeavesScrollingToTheWindow()
{
    QFETCH(int, top);
    QFETCH(int, delta);
    FlexGrid grid;
    fillNamed(grid, 60, 3);
    QVERIFY(showAndWait(grid, {300, 200}));
    grid.setTopRow(top);
    // Read after setTopRow, so a difference below could come from the wheel alone. The scroll bar
    // is compared as well as the top row, since a short scroll could leave the same row on top.
    const int scrollValue = grid.verticalScrollBar()->value();

    const QPointF at = grid.viewport()->rect().center();
    // The turn is given as an angle and the pixel distance is left null, as a plain mouse wheel
    // reports it.
    QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event is handled before sendEvent returns, so its accepted flag can be read right away.
    QCoreApplication::sendEvent(grid.viewport(), &wheel);

    // Left unaccepted, a mouse wheel event travels on to the window's own handling.
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(grid.topRow(), top);
    QCOMPARE(grid.verticalScrollBar()->value(), scrollValue);
}

void tst_FlexGrid::mergeSpansEqualNeighbours_data()
{
    QTest::addColumn<FlexGrid::MergeMode>("mode");
    QTest::addColumn<QList<int>>("mergeCols");
    QTest::addColumn<QStringList>("col0");
    QTest::addColumn<QStringList>("col1");
    QTest::addColumn<QList<int>>("spans0"); // row span shown at each record
    QTest::addColumn<QList<int>>("spans1");
    // The runs are two A, three B and one C beside four x and two y. The x run crosses from A into
    // B and the y run from B into C, so merging freely and merging within the groups give
    // different spans.
    const QStringList groups{"A", "A", "B", "B", "B", "C"};
    const QStringList marks{"x", "x", "x", "x", "y", "y"};
    QTest::newRow("free") << FlexGrid::MergeFree << QList<int>{0, 1} << groups << marks
                          << QList<int>{2, 2, 3, 3, 3, 1} << QList<int>{4, 4, 4, 4, 2, 2};
    // Column 1 may merge only within a run of column 0: the four x split where A meets B into 2
    // and 2, and the two y where B meets C into 1 and 1.
    QTest::newRow("restricted by the column to the left")
        << FlexGrid::MergeRestrictColumns << QList<int>{0, 1} << groups << marks
        << QList<int>{2, 2, 3, 3, 3, 1} << QList<int>{2, 2, 2, 2, 1, 1};
    QTest::newRow("only the merge column") << FlexGrid::MergeFree << QList<int>{0} << groups << marks
                                           << QList<int>{2, 2, 3, 3, 3, 1} << QList<int>{1, 1, 1, 1, 1, 1};
    QTest::newRow("never") << FlexGrid::MergeNever << QList<int>{0, 1} << groups << marks
                           << QList<int>{1, 1, 1, 1, 1, 1} << QList<int>{1, 1, 1, 1, 1, 1};
    // Equal empty texts are no group: rows 0 and 1 keep a span of 1, while the two A below them
    // merge.
    QTest::newRow("empty cells stay apart") << FlexGrid::MergeFree << QList<int>{0}
                                            << QStringList{"", "", "A", "A", "", "B"} << marks
                                            << QList<int>{1, 1, 2, 2, 1, 1} << QList<int>{1, 1, 1, 1, 1, 1};
}

void tst_FlexGrid::mergeSpansEqualNeighbours()
{
    QFETCH(FlexGrid::MergeMode, mode);
    QFETCH(QList<int>, mergeCols);
    QFETCH(QStringList, col0);
    QFETCH(QStringList, col1);
    QFETCH(QList<int>, spans0);
    QFETCH(QList<int>, spans1);
    FlexGrid grid;
    grid.setCols(2);
    // Both columns hold data to be merged, so neither stays fixed.
    grid.setFixedCols(0);
    grid.setRows(1);
    for (int i = 0; i < col0.size(); ++i)
        grid.addItem(col0.at(i) + QLatin1Char('\t') + col1.at(i));
    for (int col : mergeCols)
        grid.setMergeCol(col, true);
    grid.setMergeCells(mode);
    // The grid is not shown in this test, so the spans are asked for outright before they are
    // read.
    grid.applyMerges();

    for (int viewRow = 0; viewRow < col0.size(); ++viewRow) {
        // rowSpan gives the full span for each row inside it, not just for the first, so the three
        // B read 3, 3, 3.
        QCOMPARE(grid.rowSpan(viewRow, 0), spans0.at(viewRow));
        QCOMPARE(grid.rowSpan(viewRow, 1), spans1.at(viewRow));
        // Merging goes down a column and not across, even where two cells side by side had the
        // same text.
        QCOMPARE(grid.columnSpan(viewRow, 0), 1);
    }
}

void tst_FlexGrid::rowsFollowTheFont_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("small") << 7;
    QTest::newRow("normal") << 10;
    QTest::newRow("large") << 24;
}

void tst_FlexGrid::rowsFollowTheFont()
{
    QFETCH(int, pointSize);
    FlexGrid grid;
    // The rows are there before the font changes, so they have to be resized by it and not merely
    // made in the right height.
    fillNamed(grid, 5, 3);
    QFont font = grid.font();
    font.setPointSize(pointSize);
    grid.setFont(font);

    const int lineHeight = QFontMetrics(font).height();
    // The base class takes a view row and answers in pixels, while the grid's own rowHeight takes
    // a matrix row and answers in twips. View row 0 here and matrix row 1 below are the same row.
    const int shown = grid.QTableView::rowHeight(0);
    // Less than a line would cut the text off; up to 8 pixels more is allowed for margins.
    QVERIFY2(shown >= lineHeight && shown <= lineHeight + 8,
             qPrintable(QStringLiteral("row %1 px, line %2 px").arg(shown).arg(lineHeight)));
    QCOMPARE(grid.rowHeight(1), pixelsToTwips(shown));
}

void tst_FlexGrid::rowHeightMinRaisesRowsWithoutTheirOwn_data()
{
    // At 15 twips a pixel, 60 is 4 pixels, less than a line of text needs, and 600 is 40. In the
    // first case the font decides, in the second the minimum does.
    QTest::addColumn<int>("minimum"); // twips
    QTest::newRow("below the font's row") << 60;
    QTest::newRow("above the font's row") << 600;
}

void tst_FlexGrid::rowHeightMinRaisesRowsWithoutTheirOwn()
{
    QFETCH(int, minimum);
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(1);
    // Read before the minimum is set, so that it is the height the font alone asks for.
    const int fontRow = grid.verticalHeader()->defaultSectionSize();
    grid.setRowHeightMin(minimum);
    // The minimum is set before these rows come in, so it has to reach typed rows and the one
    // added after them, not just rows that were there.
    grid.showRows(std::make_shared<NamedRows>(3));
    grid.setRows(grid.rows() + 1); // a row after the typed ones
    QVERIFY(showAndWait(grid, {400, 300}));

    const int expected = qMax(fontRow, twipsToPixels(minimum));
    // The minimum is held in whole pixels too, so it is compared after the same rounding there and
    // back.
    QCOMPARE(grid.rowHeightMin(), pixelsToTwips(twipsToPixels(minimum)));
    // The heading has to be raised as the records are, and not keep the header's own height.
    QCOMPARE(grid.horizontalHeader()->height(), expected);
    // Four view rows: the three typed ones and the one added after them.
    for (int viewRow = 0; viewRow < 4; ++viewRow)
        QCOMPARE(grid.QTableView::rowHeight(viewRow), expected);
    QCOMPARE(grid.rowHeight(2), pixelsToTwips(expected));
}

void tst_FlexGrid::bulkFill_data()
{
    QTest::addColumn<bool>("byAddItem");
    QTest::newRow("setTextMatrix") << false;
    QTest::newRow("addItem") << true;
}

void tst_FlexGrid::bulkFill()
{
    QFETCH(bool, byAddItem);
    // With 15 columns this makes one and a half million cells, so work done for each cell written
    // weighs heavily.
    const int records = 100000;
    const int cols = 15;
    FlexGrid grid;
    // The spies listen from before redraw goes off until after it is back on, so a signal sent
    // anywhere during the fill is counted.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(grid.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(grid.model(), &QAbstractItemModel::modelReset);

    grid.setRedraw(false);
    grid.setCols(cols);
    grid.setRows(1);
    if (byAddItem) {
        // addItem makes its own row on each call, so this branch starts from the heading alone,
        // while the other one sets the full number of rows before it writes.
        for (int record = 1; record <= records; ++record) {
            QStringList cells;
            for (int col = 0; col < cols; ++col)
                cells.append(cellName(record, col));
            grid.addItem(cells.join(QLatin1Char('\t')));
        }
    } else {
        grid.setRows(records + 1);
        for (int record = 1; record <= records; ++record) {
            for (int col = 0; col < cols; ++col)
                grid.setTextMatrix(record, col, cellName(record, col));
        }
    }
    grid.setRedraw(true);

    QCOMPARE(grid.rows(), records + 1);
    QCOMPARE(grid.textMatrix(records, cols - 1), cellName(records, cols - 1));
    QCOMPARE(grid.model()->rowCount(), records);
    QCOMPARE(grid.model()->index(records - 1, cols - 1).data().toString(), cellName(records, cols - 1));
    // While redraw is off the model tells its views nothing, and setRedraw(true) makes up for the
    // whole fill with one reset. A dataChanged for each cell written would come to one and a half
    // million here.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(reset.count(), 1);
}

void tst_FlexGrid::noHighLightPaintsTheCellsOwnColour_data()
{
    QTest::addColumn<bool>("highLight");
    QTest::addColumn<QColor>("back"); // invalid: none of its own
    QTest::newRow("highlighted") << true << QColor(); // the selection colour, however the style shades it
    QTest::newRow("plain cell") << false << QColor();
    QTest::newRow("coloured cell") << false << QColor(Qt::magenta);
}

// The current cell is selected; without highlighting it shows the colour it has unselected.
void tst_FlexGrid::noHighLightPaintsTheCellsOwnColour()
{
    QFETCH(bool, highLight);
    QFETCH(QColor, back);
    FlexGrid grid;
    fillNamed(grid, 3, 3);
    // Without a text, the pixel in the middle of the cell is plain background.
    grid.setTextMatrix(1, 1, QString());
    // The invalid colour stands for a cell that was never given one, so no call is made for it.
    if (back.isValid())
        grid.setCellBackColor(1, 1, back);
    grid.setHighLight(highLight);
    // The cell sampled below is made the current one, since a cell that was not selected would
    // show its own colour in both modes.
    grid.setRow(1);
    grid.setCol(1);
    QVERIFY(showAndWait(grid, {400, 300}));
    const QRect cell = grid.visualRect(grid.model()->index(0, 1));
    const QColor shown = grid.viewport()->grab().toImage().pixelColor(cell.center());
    // With highlighting it is enough that the pixel is not the base colour. Without it the exact
    // colour is known: the cell's own, or the base colour if it has none.
    if (highLight)
        QVERIFY(shown != grid.palette().color(QPalette::Base));
    else
        QCOMPARE(shown, back.isValid() ? back : grid.palette().color(QPalette::Base));
}

// Redraw turned back on paints again the cells and headings it held back; the scroll bars, which
// stand as they stood, are not painted again.
void tst_FlexGrid::redrawRepaintsCellsAndHeadingsAlone()
{
    FlexGrid grid;
    // Sixty rows do not fit into 300 pixels, so the scroll bar is on screen and could be painted
    // again.
    fillNamed(grid, 60, 3);
    QVERIFY(showAndWait(grid, {400, 300}));
    QVERIFY(grid.verticalScrollBar()->isVisible());
    // The counters are made once the grid is on screen, and no event loop is run from here to the
    // checks, so they tell what the calls in between painted.
    const PaintCount cells(grid.viewport());
    const PaintCount headings(grid.horizontalHeader()->viewport());
    const PaintCount scrollBar(grid.verticalScrollBar());
    grid.setRedraw(false);
    grid.setTextMatrix(5, 1, QStringLiteral("changed"));
    grid.setRedraw(true);
    // Paints at once instead of waiting for the event loop, so the counts can be read on the next
    // lines.
    grid.viewport()->repaint();
    QVERIFY(cells.count() > 0);
    QVERIFY(headings.count() > 0);
    QCOMPARE(scrollBar.count(), 0);
}

void tst_FlexGrid::plainCellsDrawAsTheStyleDraws_data()
{
    QTest::addColumn<int>("alignment");
    QTest::newRow("left") << int(FlexGrid::LeftCenter);
    QTest::newRow("right") << int(FlexGrid::RightCenter);
    QTest::newRow("centred") << int(FlexGrid::CenterCenter);
    QTest::newRow("top") << int(FlexGrid::LeftTop);
    QTest::newRow("bottom") << int(FlexGrid::RightBottom);
    QTest::newRow("general") << int(FlexGrid::General);
}

// Numbers, Chinese, mixed and overlong texts, tinted, inked, bold, fixed and highlighted, draw the
// pixels the style draws for them.
void tst_FlexGrid::plainCellsDrawAsTheStyleDraws()
{
    QFETCH(int, alignment);
    // Six texts, among them one too long for the widest column, so that shortening it is compared
    // too.
    const QStringList texts = {QStringLiteral("0001234"), QStringLiteral("0001234  已使用审批中"), QStringLiteral("12.50"),
                               QStringLiteral("甲"), QStringLiteral(" (已核销)"),
                               QStringLiteral("a text much longer than its column is wide")};
    FlexGrid grid;
    grid.setFont(QFont(QStringLiteral("微软雅黑"), 9));
    grid.setCols(3);
    grid.setRows(int(texts.size()) + 1);
    for (int col = 0; col < grid.cols(); ++col) {
        grid.setColAlignment(col, FlexGrid::Alignment(alignment));
        // The columns are 1200, 1800 and 2400 twips wide, so the same text meets different room.
        grid.setColWidth(col, 1200 + 600 * col);
        // Each column starts one text further on. Over rows 1 to 6 the remainder takes each value
        // from 0 to 5 once, so each of the six texts is drawn in each column.
        for (int row = 1; row < grid.rows(); ++row)
            grid.setTextMatrix(row, col, texts.at((row + col) % texts.size()));
    }
    // The tint, the ink and the bold text are on rows 2, 3 and 4 and the highlight on row 5, so a
    // difference in the images can be traced to one of them.
    grid.setCellBackColor(2, 1, QColor(255, 224, 192));
    grid.setCellForeColor(3, 2, QColor(200, 0, 0));
    grid.setCellFontBold(4, 1, true);
    grid.setSelectionMode(FlexGrid::SelectionByRow);
    grid.setRow(5);
    QVERIFY(showAndWait(grid, {500, 300}));
    // The first image is drawn by the grid's own delegate and the second by the plain one from Qt.
    // Nothing else may change between the two, since they are compared pixel by pixel.
    const QImage drawn = grid.viewport()->grab().toImage();
    // A view does not own its delegate, so the grid is made its parent and deletes it.
    grid.setItemDelegate(new QStyledItemDelegate(&grid));
    QCOMPARE(grid.viewport()->grab().toImage(), drawn);
}

// A repaint of the texts shown lays none of them out again; a changed text is laid out alone.
void tst_FlexGrid::repaintLaysOutOnlyNewTexts()
{
    FlexGrid grid;
    fillNamed(grid, 8, 4);
    QVERIFY(showAndWait(grid, {400, 300}));
    // Paints whatever the first showing may have left out, so that the number read next includes
    // the texts in view.
    grid.viewport()->repaint();
    // The number is not tied to this grid, and tests before this one may have added to it, so only
    // its growth is compared.
    const qint64 shown = CellTexts::textsLaidOut();
    grid.viewport()->repaint();
    QCOMPARE(CellTexts::textsLaidOut(), shown);
    grid.setTextMatrix(3, 2, QStringLiteral("changed"));
    grid.viewport()->repaint();
    // One text more, for the changed cell. A grid that dropped all its layouts on a change would
    // add those of the other cells as well.
    QCOMPARE(CellTexts::textsLaidOut(), shown + 1);
}

// Makes the application object before the slots run; widgets and pixmaps cannot be made without
// it.
QTEST_MAIN(tst_FlexGrid)
#include "tst_flexgrid.moc"
