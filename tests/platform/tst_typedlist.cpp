// Typed rows shown through a column table: the grid reads the owner's rows in
// place, and only the widened columns grow to their texts.
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"

#include <QFontMetrics>
#include <QTest>

class tst_TypedList : public QObject
{
    Q_OBJECT

private slots:
    void showsCellsFromTheRows_data();
    void showsCellsFromTheRows();
    void readsTheOwnersRowsInPlace();
    void widensOnlyWidenedColumnsNeverNarrowing();
};

namespace {

struct Entry
{
    QString name;
    qint64 amount = 0;
    bool marked = false;
};

// These serve as column indexes, so their order must follow the list that columns() returns.
enum Column { Number, Name, Amount, Mark };

// Each entry gives a heading, whose leading < or > is passed on in the format string, and a
// function that makes the cell's text from a row. A closing false keeps the column from growing;
// the name column leaves it out and does grow. The colour function gets the row's index from 0, so
// row 1 is cyan while row 0 gets an invalid QColor, which stands for no tint.
QList<ListColumn<Entry>> columns()
{
    return {
        ListColumn<Entry>::numbering(QStringLiteral("序 ")),
        {QStringLiteral("<名称"), [](const Entry &e) { return e.name; }},
        {QStringLiteral(">金额"), [](const Entry &e) { return QString::number(e.amount); }, {},
         [](const Entry &, int index) { return index % 2 ? QColor(Qt::cyan) : QColor(); }, false},
        {QStringLiteral("选"), [](const Entry &e) { return e.marked ? QStringLiteral("√") : QString(); }, {}, {}, false},
    };
}

} // namespace

void tst_TypedList::showsCellsFromTheRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tinted");
    // The numbering column counts from 1, so index 1 reads "2".
    QTest::newRow("number") << 1 << int(Number) << QStringLiteral("2") << false;
    QTest::newRow("name") << 0 << int(Name) << QStringLiteral("甲") << false;
    QTest::newRow("amount, odd row tinted") << 1 << int(Amount) << QStringLiteral("-5") << true;
    QTest::newRow("mark") << 1 << int(Mark) << QStringLiteral("√") << false;
    // Two entries end at index 1; asking beyond them, or beyond the four columns, gives an empty
    // text and no colour.
    QTest::newRow("past the rows") << 2 << int(Name) << QString() << false;
    QTest::newRow("past the columns") << 0 << 9 << QString() << false;
}

void tst_TypedList::showsCellsFromTheRows()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, tinted);
    const QList<Entry> entries{{QStringLiteral("甲"), 10, false}, {QStringLiteral("乙"), -5, true}};
    const auto list = makeTypedList(entries, columns());
    // The headings joined by bars, in column order.
    QCOMPARE(list->formatString(), QStringLiteral("序 |<名称|>金额|选"));
    QCOMPARE(list->text(row, col), text);
    QCOMPARE(list->backColor(row, col).isValid(), tinted);
}

void tst_TypedList::readsTheOwnersRowsInPlace()
{
    QList<Entry> entries{{QStringLiteral("甲"), 10, false}};
    FlexGrid grid;
    const auto list = makeTypedList(entries, columns());
    setFormatString(&grid, list->formatString());
    // With one heading row, grid row 1 is list row 0, and one entry makes two grid rows.
    grid.setFixedRows(1);
    list->show(&grid);
    QCOMPARE(grid.rows(), 2);
    // Changed after show() with no second call: the tick can appear only if the cell is read from
    // this list when asked for. A copy taken earlier would still say unmarked. The owner's list
    // therefore has to outlive the typed list.
    entries[0].marked = true;
    QCOMPARE(grid.textMatrix(1, Mark), QStringLiteral("√"));
    QCOMPARE(list->row(0).amount, 10);
}

void tst_TypedList::widensOnlyWidenedColumnsNeverNarrowing()
{
    // Both the name and the fifteen-digit amount are long, so a column that stays put does so by
    // its setting and not because its text fits.
    const QList<Entry> entries{{QStringLiteral("物业管理一部物业管理二部"), 123456789012345, false}, {QStringLiteral("乙"), 1, false}};
    FlexGrid grid;
    grid.setFont(QFont(QStringLiteral("微软雅黑"), 9));
    const auto list = makeTypedList(entries, columns());
    setFormatString(&grid, list->formatString());
    grid.setFixedRows(1);
    // Far wider than a row number needs, so any fitting to the text would show as narrowing.
    grid.setColWidth(Number, 4995);
    // Taken before show(), which is the call that widens columns.
    const int amountWidth = grid.colWidth(Amount);
    list->show(&grid);
    const QFontMetrics metrics(grid.font());
    // The longest text in the grid's own font plus 90 twips, which is 6 pixels at 96 dots an inch.
    QCOMPARE(grid.colWidth(Name), pixelsToTwips(metrics.horizontalAdvance(entries[0].name)) + 90);
    QCOMPARE(grid.colWidth(Number), 4995);
    QCOMPARE(grid.colWidth(Amount), amountWidth);
}

QTEST_MAIN(tst_TypedList)
#include "tst_typedlist.moc"
