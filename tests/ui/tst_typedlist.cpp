// Typed rows shown through a column table: the list follows the rows of its store as
// they change, closes with a totals row, and only the widened columns grow to their texts.
#include "rows/Rows.h"
#include "ui/FlexGrid.h"
#include "ui/FlexGridModel.h"
#include "ui/GridFormat.h"
#include "ui/Twips.h"
#include "ui/TypedList.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

#include <limits>

// The tests fall into two kinds: lists made from a plain QList, whose rows stay as handed over,
// and lists made from a Rows store, whose later changes the shown grid has to follow. Three ways
// of counting meet here: an entry and its model row both start at 0, while the grid counts its
// heading row first, so entry 1 is grid row 2.
class tst_TypedList : public QObject
{
    Q_OBJECT

private slots:
    void showsCellsFromTheRows_data();
    void showsCellsFromTheRows();
    void outlivesTheRowsHandedOver();
    void followsRowsChangedInPlace();
    void followsRowsInsertedRemovedAndReplaced();
    void outlivesTheStoreItFollows();
    void showsTheStoresTextsAlone();
    void keepsTheModelProtocol();
    void showsRowsAsTheyWereUntilTheyChange();
    void renumbersTheRowsAfterAnInsertOrRemoval_data();
    void renumbersTheRowsAfterAnInsertOrRemoval();
    void closesWithItsTotalsRow_data();
    void closesWithItsTotalsRow();
    void refusesATotalOutOfRangeBeforeShowingIt();
    void widensOnlyWidenedColumnsNeverNarrowing();
};

namespace {

// The row type of all the lists here: a text, a number that can be summed, and a flag the edits
// can switch.
struct Entry
{
    QString name;
    qint64 amount = 0;
    bool marked = false;
};

// Positions in the table that columns() returns, used as grid and model columns alike; the two
// orders have to be kept the same.
enum Column { Number, Name, Amount, Mark };

// Builds a fresh table on each call, so a test can give its own copy a total without touching the
// others. The amount is tinted on odd rows, counted from 0. The closing false keeps a column at
// its width; the name, without it, grows to its texts.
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

// Rows are counted from 0 without the heading, but numbered from 1, so row 1 shows "2". A cell
// outside the two rows or the four columns reads as empty and untinted instead of failing.
void tst_TypedList::showsCellsFromTheRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tinted");
    QTest::newRow("number") << 1 << int(Number) << QStringLiteral("2") << false;
    QTest::newRow("name") << 0 << int(Name) << QStringLiteral("甲") << false;
    QTest::newRow("amount, odd row tinted") << 1 << int(Amount) << QStringLiteral("-5") << true;
    QTest::newRow("mark") << 1 << int(Mark) << QStringLiteral("√") << false;
    QTest::newRow("past the rows") << 2 << int(Name) << QString() << false;
    QTest::newRow("past the columns") << 0 << 9 << QString() << false;
}

// Reads the list directly, with no grid, so the texts and tints are those of the column table
// alone.
void tst_TypedList::showsCellsFromTheRows()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, tinted);
    const QList<Entry> entries{{QStringLiteral("甲"), 10, false}, {QStringLiteral("乙"), -5, true}};
    const auto list = makeTypedList(entries, columns());
    // The headings joined by "|", in the order of the table, ready to lay out a grid.
    QCOMPARE(list->formatString(), QStringLiteral("序 |<名称|>金额|选"));
    QCOMPARE(list->text(row, col), text);
    QCOMPARE(list->backColor(row, col).isValid(), tinted);
}

void tst_TypedList::outlivesTheRowsHandedOver()
{
    FlexGrid grid;
    {
        // The rows and the list both end with this block, so what the grid shows afterwards it has
        // to keep by itself.
        QList<Entry> entries{{QStringLiteral("甲"), 10, false}};
        const auto list = makeTypedList(entries, columns());
        setFormatString(&grid, list->formatString());
        grid.setFixedRows(1);
        list->show(&grid);
        entries = {};
    }
    // One heading row and one entry.
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.textMatrix(1, Name), QStringLiteral("甲"));
}

namespace {

// A grid laid out for the list and showing it.
void showOn(FlexGrid *grid, const TypedList<Entry> &list)
{
    // The columns are laid out and the heading row set apart before the rows come in below it.
    setFormatString(grid, list.formatString());
    grid->setFixedRows(1);
    list.show(grid);
}

// Model rows first..last.
using Spans = QList<std::pair<int, int>>;

// The model rows of each dataChanged the spy saw.
Spans changedSpans(const QSignalSpy &spy)
{
    // Keeps the rows alone; which columns a signal covered is not compared.
    Spans spans;
    for (const QList<QVariant> &signal : spy)
        spans.append({signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row()});
    return spans;
}

} // namespace

void tst_TypedList::followsRowsChangedInPlace()
{
    Rows<Entry> entries(QList<Entry>{{QStringLiteral("甲"), 10, false}, {QStringLiteral("乙"), 20, false},
                                     {QStringLiteral("丙"), 30, false}});
    FlexGrid grid;
    // The list is a temporary and gone after this statement, yet the grid goes on following the
    // store.
    showOn(&grid, *makeTypedList(entries, columns()));
    // Attached once the rows are shown, so filling the grid is not among the signals counted.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    entries.edit(1, [](Entry &e) { e.marked = true; });
    QCOMPARE(grid.textMatrix(2, Mark), QStringLiteral("√"));
    // Entry 1 is model row 1 but grid row 2: the model does not count the heading.
    QCOMPARE(changedSpans(changed), (Spans{{1, 1}}));
    changed.clear();
    // Many rows, one signal over the rows changed.
    entries.editEach([](Entry &e) { return !std::exchange(e.marked, true); });
    QCOMPARE(grid.textMatrix(1, Mark), QStringLiteral("√"));
    QCOMPARE(grid.textMatrix(3, Mark), QStringLiteral("√"));
    // The edit returns true only for a row it changed, here 0 and 2, as 1 was marked before. The
    // one signal spans from the first to the last of them and so takes in the untouched row
    // between.
    QCOMPARE(changedSpans(changed), (Spans{{0, 2}}));
    changed.clear();
    // Every row reports that nothing changed, and then no view is told to redraw.
    entries.editEach([](Entry &) { return false; });
    QVERIFY(changed.isEmpty());
}

void tst_TypedList::followsRowsInsertedRemovedAndReplaced()
{
    Rows<Entry> entries(QList<Entry>{{QStringLiteral("甲"), 10, false}, {QStringLiteral("乙"), 20, false}});
    FlexGrid grid;
    showOn(&grid, *makeTypedList(entries, columns()));
    grid.setCellBackColor(2, Name, Qt::red); // written over 乙, it moves with 乙
    // Goes in above both rows: 乙 moves from grid row 2 to 3, and its colour has to go with it
    // instead of staying on the row number.
    entries.insert(0, {QStringLiteral("丁"), 5, false});
    QCOMPARE(grid.rows(), 4);
    QCOMPARE(grid.textMatrix(1, Name), QStringLiteral("丁"));
    QCOMPARE(grid.textMatrix(3, Name), QStringLiteral("乙"));
    QCOMPARE(grid.cellBackColor(3, Name), QColor(Qt::red));
    // The store now reads 丁, 甲, 乙, so 1 is 甲. The entry is returned, and 乙 moves back up to grid
    // row 2.
    QCOMPARE(entries.takeAt(1).name, QStringLiteral("甲"));
    QCOMPARE(grid.rows(), 3);
    QCOMPARE(grid.textMatrix(2, Name), QStringLiteral("乙"));
    QCOMPARE(grid.cellBackColor(2, Name), QColor(Qt::red));
    entries.assign({{QStringLiteral("戊"), 1, false}});
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.textMatrix(1, Name), QStringLiteral("戊"));
    QVERIFY(!grid.cellBackColor(1, Name).isValid()); // new rows, without the old ones' colours
    // The numbering starts again from 1 with the new rows.
    QCOMPARE(grid.textMatrix(1, Number), QStringLiteral("1"));
}

// The store and the list both end before the grid is read: the rows last shown have to stay
// readable without them.
void tst_TypedList::outlivesTheStoreItFollows()
{
    FlexGrid grid;
    {
        Rows<Entry> entries(QList<Entry>{{QStringLiteral("甲"), 10, false}});
        showOn(&grid, *makeTypedList(entries, columns()));
    }
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.textMatrix(1, Name), QStringLiteral("甲"));
}

// A text written over a followed row would outlast the row's changes: the store's texts stand.
void tst_TypedList::showsTheStoresTextsAlone()
{
    Rows<Entry> entries(QList<Entry>{{QStringLiteral("甲"), 10, false}, {QStringLiteral("乙"), 20, false}});
    FlexGrid grid;
    showOn(&grid, *makeTypedList(entries, columns()));
    grid.setTextMatrix(2, Name, QStringLiteral("手写"));
    // The number is written over as well, since it is worked out from the row's place and not kept
    // in the entry.
    grid.setTextMatrix(2, Number, QStringLiteral("9"));
    QCOMPARE(grid.textMatrix(2, Name), QStringLiteral("乙"));
    entries.edit(1, [](Entry &e) { e.name = QStringLiteral("丙"); });
    QCOMPARE(grid.textMatrix(2, Name), QStringLiteral("丙"));
    entries.insert(0, {QStringLiteral("丁"), 5, false});
    QCOMPARE(grid.textMatrix(3, Name), QStringLiteral("丙"));
    // Neither the written "9" nor the old "2": one row was inserted above, so 丙 is now the third.
    QCOMPARE(grid.textMatrix(3, Number), QStringLiteral("3"));
}

// The tester checks every change as Qt's views rely on it, reading the first column, in the
// order the windows' lists have it: the row's number first.
void tst_TypedList::keepsTheModelProtocol()
{
    Rows<Entry> entries(QList<Entry>{{QStringLiteral("甲"), 10, false}, {QStringLiteral("乙"), 20, false},
                                     {QStringLiteral("丙"), 30, false}});
    QList<ListColumn<Entry>> table = columns();
    // With a total, a change to the entries changes the closing row too, and the tester sees both
    // together.
    table[Amount].total = [](const Entry &e) { return Money::fromInt(e.amount); };
    const auto list = makeTypedList(entries, table);
    list->addTotalsRow(Name);
    FlexGrid grid;
    showOn(&grid, *list);
    // Attached to the filled model, it listens to every signal from here on and reports a breach
    // of the model's rules as a failure of this test.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The calls go through each kind of change in turn: inserting inside, adding two at once,
    // taking the first and the last, editing in place, removing by a condition, replacing all and
    // emptying.
    entries.insert(1, {QStringLiteral("丁"), 5, false});
    entries.append(QList<Entry>{{QStringLiteral("戊"), 1, false}, {QStringLiteral("己"), 2, false}});
    QCOMPARE(entries.takeAt(0).name, QStringLiteral("甲"));
    entries.takeAt(entries.size() - 1);
    entries.edit(0, [](Entry &e) { e.marked = true; });
    // Left are 丁 5, 乙 20, 丙 30 and 戊 1, so this removes two neighbouring rows from the middle and
    // keeps one on either side.
    entries.removeIf([](const Entry &e) { return e.amount > 10; });
    entries.assign({{QStringLiteral("庚"), 7, false}});
    entries.clear();
    // The heading and the totals row: the latter stays when the store is empty.
    QCOMPARE(grid.rows(), 2);
    QCOMPARE(grid.textMatrix(1, Name), QStringLiteral("合计"));
}

// A view reads the rows while it hears of a change to come: they are still the old ones.
void tst_TypedList::showsRowsAsTheyWereUntilTheyChange()
{
    Rows<Entry> entries(QList<Entry>{{QStringLiteral("甲"), 10, false}, {QStringLiteral("乙"), 20, false}});
    FlexGrid grid;
    showOn(&grid, *makeTypedList(entries, columns()));
    QAbstractItemModel *model = grid.model();
    QStringList seen;
    // Notes the number of rows and the first name in one text, so a count and a cell that disagree
    // at that moment would show.
    const auto firstRow = [&] {
        seen << QString::number(model->rowCount()) + model->index(0, Name).data().toString();
    };
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, firstRow);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, firstRow);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, firstRow);
    // Three changes, one for each signal: the removal hears "2甲", the insertion "1乙", and the
    // replacement by no rows "2丙", each the state just before it.
    entries.takeAt(0);
    entries.insert(0, {QStringLiteral("丙"), 5, false});
    entries.assign({});
    QCOMPARE(seen, (QStringList{QStringLiteral("2甲"), QStringLiteral("1乙"), QStringLiteral("2丙")}));
}

// The spans are in model rows after the change. Inserting first puts the new row at 0, the old two
// at 1 and 2 and the totals row at 3, hence {1, 3}. Appending moves only the totals row, from 2 to
// 3. Removing the first leaves one row at 0 and the totals row at 1, both to be shown anew.
void tst_TypedList::renumbersTheRowsAfterAnInsertOrRemoval_data()
{
    QTest::addColumn<bool>("insert");
    QTest::addColumn<int>("at");
    QTest::addColumn<Spans>("changed"); // the totals row last
    QTest::addColumn<Spans>("renumbered"); // the rows' headings, their numbers
    QTest::newRow("insert first") << true << 0 << Spans{{1, 3}} << Spans{{1, 3}};
    QTest::newRow("append") << true << 2 << Spans{{3, 3}} << Spans{{3, 3}};
    QTest::newRow("remove first") << false << 0 << Spans{{0, 1}} << Spans{{0, 1}};
    QTest::newRow("remove last") << false << 1 << Spans{{1, 1}} << Spans{{1, 1}};
}

// Every row below the change gets another number, though its entry is the same, so views have to
// be told of the cells and of the headings, each in one signal.
void tst_TypedList::renumbersTheRowsAfterAnInsertOrRemoval()
{
    QFETCH(bool, insert);
    QFETCH(int, at);
    QFETCH(Spans, changed);
    QFETCH(Spans, renumbered);
    Rows<Entry> entries(QList<Entry>{{QStringLiteral("甲"), 10, false}, {QStringLiteral("乙"), 20, false}});
    const auto list = makeTypedList(entries, columns());
    list->addTotalsRow(Name);
    FlexGrid grid;
    showOn(&grid, *list);
    QAbstractItemModel *model = grid.model();
    QSignalSpy spy(model, &QAbstractItemModel::dataChanged);
    QSignalSpy headings(model, &QAbstractItemModel::headerDataChanged);
    if (insert)
        entries.insert(at, {QStringLiteral("丙"), 5, false});
    else
        entries.takeAt(at);
    QCOMPARE(changedSpans(spy), changed);
    Spans headingSpans;
    for (const QList<QVariant> &signal : headings) {
        // A number is a row's heading, so the signal is to be for the vertical header; its other
        // two arguments are the first and last row.
        QCOMPARE(signal.at(0).value<Qt::Orientation>(), Qt::Vertical);
        headingSpans.append({signal.at(1).toInt(), signal.at(2).toInt()});
    }
    QCOMPARE(headingSpans, renumbered);
    // The last entry's model row. Its grid row and its number are both one more, as the heading
    // comes first.
    const int last = entries.size() - 1;
    QCOMPARE(grid.textMatrix(last + 1, Number), QString::number(entries.size()));
    // Shown as the row's heading, not as the cell's data.
    QVERIFY(model->index(last, Number).data(FlexGridModel::RowNumberRole).toBool());
    // The heading has to give the same number as the grid's text above.
    QCOMPARE(model->headerData(last, Qt::Vertical).toString(), QString::number(entries.size()));
    QVERIFY(!model->index(last + 1, Number).data(FlexGridModel::RowNumberRole).toBool()); // the totals row
}

// 10 - 5 + 3 makes 8.00, and 108.00 once 100 is added. No rows still give a total, 0.00. The sums
// an owner hands over stay at 99.00 whatever is added.
void tst_TypedList::closesWithItsTotalsRow_data()
{
    QTest::addColumn<QList<qint64>>("amounts");
    QTest::addColumn<bool>("summed"); // by the column, or sums the owner keeps
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("totalOnceAdded"); // after a row of 100 is added
    QTest::newRow("summed by the column") << QList<qint64>{10, -5, 3} << true << QStringLiteral("8.00")
                                          << QStringLiteral("108.00");
    QTest::newRow("no rows") << QList<qint64>{} << true << QStringLiteral("0.00") << QStringLiteral("100.00");
    QTest::newRow("owner's sums") << QList<qint64>{10, -5} << false << QStringLiteral("99.00")
                                  << QStringLiteral("99.00");
}

void tst_TypedList::closesWithItsTotalsRow()
{
    QFETCH(QList<qint64>, amounts);
    QFETCH(bool, summed);
    QFETCH(QString, total);
    QFETCH(QString, totalOnceAdded);
    Rows<Entry> entries;
    for (qint64 amount : amounts)
        entries.append({QStringLiteral("行"), amount, false});
    QList<ListColumn<Entry>> table = columns();
    // Set in both cases, so with the owner's sums the column could add up its amounts, and 99.00
    // shows that the sum handed over comes first.
    table[Amount].total = [](const Entry &e) { return Money::fromInt(e.amount); };
    const auto list = makeTypedList(entries, table);
    if (summed)
        list->addTotalsRow(Name);
    else
        list->addTotalsRow(Name, {{Amount, Money::fromInt(99)}});
    FlexGrid grid;
    setFormatString(&grid, list->formatString());
    grid.setFixedRows(1);
    list->show(&grid);
    // The totals row of the grid: three amounts take rows 1 to 3 below the heading, so it is row 4
    // of five.
    const int last = int(amounts.size()) + 1;
    QCOMPARE(grid.rows(), last + 1);
    // The size is that of the entries, without the totals row.
    QCOMPARE(list->size(), amounts.size());
    QCOMPARE(grid.textMatrix(last, Name), QStringLiteral("合计"));
    QCOMPARE(grid.textMatrix(last, Amount), total);
    QCOMPARE(grid.textMatrix(last, Number), QString()); // no number, tint or ink on the totals row
    // In the list's own count the totals row comes right after the entries. With three amounts
    // that is index 3, an odd one, which an entry's tint would have coloured.
    QVERIFY(!list->backColor(last - 1, Amount).isValid());
    // Appended to the store, yet it has to come in above the totals row, which moves down by one.
    entries.append({QStringLiteral("新"), 100, false});
    QCOMPARE(grid.rows(), last + 2);
    QCOMPARE(grid.textMatrix(last + 1, Name), QStringLiteral("合计"));
    QCOMPARE(grid.textMatrix(last + 1, Amount), totalOnceAdded);
}

void tst_TypedList::refusesATotalOutOfRangeBeforeShowingIt()
{
    // Half the range and one more, 2^62 units. One such amount fits, but two make 2^63, one past
    // the largest qint64.
    const Money near = Money::fromUnits(std::numeric_limits<qint64>::max() / 2 + 1);
    const QList<Entry> entries{{QStringLiteral("甲"), 1, false}, {QStringLiteral("乙"), 2, false}};
    QList<ListColumn<Entry>> table = columns();
    table[Amount].total = [near](const Entry &) { return near; };
    const auto list = makeTypedList(entries, table);
    // Thrown while the totals row is being added, before any grid shows the list.
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, list->addTotalsRow(Name));
    // The two entries alone: the failed call left no totals row behind.
    QCOMPARE(list->count(), 2);
}

void tst_TypedList::widensOnlyWidenedColumnsNeverNarrowing()
{
    // The first amount is long on purpose: its column must keep its width even though such a text
    // would call for more.
    const QList<Entry> entries{{QStringLiteral("物业管理一部物业管理二部"), 123456789012345, false}, {QStringLiteral("乙"), 1, false}};
    FlexGrid grid;
    // Set before the list is shown, since the widths come from the texts measured in this font.
    grid.setFont(QFont(QStringLiteral("微软雅黑"), 9));
    const auto list = makeTypedList(entries, columns());
    setFormatString(&grid, list->formatString());
    grid.setFixedRows(1);
    // Far wider than the numbers "1" and "2" need, so a column fitted to its text would shrink
    // here.
    grid.setColWidth(Number, 4995);
    // Taken after the headings have laid out the columns and before the rows could change them.
    const int amountWidth = grid.colWidth(Amount);
    list->show(&grid);
    const QFontMetrics metrics(grid.font());
    // The longest name measured in the grid's own font, turned from pixels into twips, with 90
    // twips to spare.
    QCOMPARE(grid.colWidth(Name), pixelsToTwips(metrics.horizontalAdvance(entries[0].name)) + 90);
    QCOMPARE(grid.colWidth(Number), 4995);
    QCOMPARE(grid.colWidth(Amount), amountWidth);
}

QTEST_MAIN(tst_TypedList)
#include "tst_typedlist.moc"
