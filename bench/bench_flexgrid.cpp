// Bulk fill of a 100 000 x 15 list, as the list windows do it, cell by cell and by tab lines,
// each against its floor: the cheapest way to hold the same texts in one flat vector sized once
// (the floors leave out the grid's rows, its bounds checks and any painting; the fills run with
// redraw off, so the grid paints nothing either). And one payment slip's lines
// shown the way the slip browser shows them, 10 000 against 100 000, to show that the fill
// grows with the lines and not faster. Every fill starts from a heap handed back to the system,
// so none reuses what an earlier one freed. Last, marks on the 100 000 lines shown, which the
// grid follows: a mark costs its row and one signal, never a copy of the list, and marking
// every line is one signal.

#include "CaseLine.h"
#include "support/PeakMemory.h"
#include "SmokeRun.h"
#include "Spread.h"
#include "payment/ListWindowParts.h"
#include "rows/Rows.h"
#include "ui/FlexGrid.h"
#include "ui/GridFormat.h"
#include "ui/TypedList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdlib>
#include <vector>

namespace {

const int kRecords = isSmokeRun() ? 1000 : 100000;
const int kRuns = timedRuns(3);
constexpr int kCols = 15;

// Built before any timing, so every fill copies the same shared strings.
QList<QStringList> makeRecords()
{
    QList<QStringList> records;
    records.reserve(kRecords);
    for (int record = 0; record < kRecords; ++record) {
        QStringList cells;
        cells.reserve(kCols);
        cells.append(QString::number(record + 1));
        cells.append(QStringLiteral("2024-%1-%2").arg(record % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(record % 28 + 1, 2, 10, QLatin1Char('0')));
        for (int col = 2; col < kCols; ++col)
            cells.append(QStringLiteral("Cell %1/%2 %3").arg(record).arg(col).arg(record * 0.25, 0, 'f', 2));
        records.append(cells);
    }
    return records;
}

// The floor of the cell by cell fill: each text shared into its place.
qint64 floorFill(const QList<QStringList> &records)
{
    PeakMemory::start();
    QElapsedTimer timer;
    timer.start();
    std::vector<QString> cells(size_t(kRecords) * kCols);
    size_t at = 0;
    for (const QStringList &record : records) {
        for (const QString &cell : record)
            cells[at++] = cell;
    }
    const qint64 ms = timer.elapsed();
    if (cells.back() != records.last().last())
        qFatal("floor fill is wrong");
    return ms;
}

qint64 fillByTextMatrix(const QList<QStringList> &records)
{
    PeakMemory::start();
    FlexGrid grid;
    QElapsedTimer timer;
    timer.start();
    grid.setRedraw(false);
    grid.setCols(kCols);
    grid.setRows(kRecords + 1);
    for (int record = 0; record < kRecords; ++record) {
        const QStringList &cells = records.at(record);
        for (int col = 0; col < kCols; ++col)
            grid.setTextMatrix(record + 1, col, cells.at(col));
    }
    grid.setRedraw(true);
    const qint64 ms = timer.elapsed();
    if (grid.textMatrix(kRecords, kCols - 1) != records.last().last())
        qFatal("setTextMatrix fill is wrong");
    return ms;
}

qint64 fillByAddItem(const QStringList &lines)
{
    PeakMemory::start();
    FlexGrid grid;
    QElapsedTimer timer;
    timer.start();
    grid.setRedraw(false);
    grid.setCols(kCols);
    grid.setRows(1);
    for (const QString &line : lines)
        grid.addItem(line);
    grid.setRedraw(true);
    const qint64 ms = timer.elapsed();
    if (grid.rows() != kRecords + 1)
        qFatal("addItem fill lost rows");
    return ms;
}

// The floor of the fill by tab lines: each line cut at its tabs, each cell a string of its own, as a
// grid whose cells can each be written needs (cells held as spans of the shared lines would be
// cheaper, but could not take a write).
qint64 floorSplit(const QStringList &lines)
{
    PeakMemory::start();
    QElapsedTimer timer;
    timer.start();
    std::vector<QString> cells(size_t(kRecords) * kCols);
    size_t at = 0;
    for (const QString &line : lines) {
        const QStringView view(line);
        qsizetype from = 0;
        for (qsizetype tab = view.indexOf(u'\t'); tab >= 0; from = tab + 1, tab = view.indexOf(u'\t', from))
            cells[at++] = view.sliced(from, tab - from).toString();
        cells[at++] = view.sliced(from).toString();
    }
    const qint64 ms = timer.elapsed();
    if (at != cells.size())
        qFatal("floor split lost cells");
    return ms;
}

QList<QStringList> slipLines(int count)
{
    QList<QStringList> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        lines.append({QStringLiteral("o2024110%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("中国工商银行"),
                      QStringLiteral("62220000%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("张敏"),
                      QStringLiteral("%1.25").arg(i % 9973), QStringLiteral("物业一部")});
    }
    return lines;
}

void laySlipGrid(FlexGrid *grid)
{
    grid->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFormatString(grid, QStringLiteral("序 |<凭证编号 |<开户银行 |<银行卡号 |<收款人 |>金额 |<部门 "));
}

QList<ListColumn<QStringList>> slipColumns()
{
    QList<ListColumn<QStringList>> columns{ListColumn<QStringList>::numbering({})};
    for (int c = 0; c < 6; ++c)
        columns.append({{}, [c](const QStringList &line) { return line.at(c); }});
    return columns;
}

qint64 fillSlip(const QList<QStringList> &lines)
{
    FlexGrid grid;
    laySlipGrid(&grid);
    const QList<ListColumn<QStringList>> columns = slipColumns();
    QElapsedTimer timer;
    timer.start();
    ListWindowParts::showList(&grid, *makeTypedList(lines, columns), 90);
    const qint64 ms = timer.elapsed();
    if (grid.rows() != lines.size() + 1 || grid.row() != lines.size())
        qFatal("slip fill lost lines");
    return ms;
}

// Marks spread over the shown lines one at a time, then every line at once.
void followMarks(QTextStream &out)
{
    constexpr int kMarks = 1000;
    Rows<QStringList> lines(slipLines(kRecords));
    FlexGrid grid;
    laySlipGrid(&grid);
    ListWindowParts::showList(&grid, *makeTypedList(lines, slipColumns()), 90);
    int changes = 0;
    QObject::connect(grid.model(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    const auto mark = [](QStringList &line) {
        line[3] += u'√';
        return true;
    };
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kMarks; ++i)
        lines.edit(i * (kRecords / kMarks), mark);
    const double oneUs = timer.nsecsElapsed() / 1000.0 / kMarks;
    timer.restart();
    lines.editEach(mark);
    const qint64 allMs = timer.elapsed();
    if (changes != kMarks + 1 || !grid.textMatrix(kRecords, 4).endsWith(u'√'))
        qFatal("the grid did not follow the marks");
    out << "  marks followed on " << kRecords << " lines (no floor): one mark " << oneUs << " us, every line "
        << allMs << " ms, one signal each\n";
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    const QList<QStringList> records = makeRecords();
    QStringList lines;
    lines.reserve(kRecords);
    for (const QStringList &record : records)
        lines.append(record.join(QLatin1Char('\t')));

    double load[3] = {};
    getloadavg(load, 3);
    out << "  " << kRecords << " x " << kCols << " cells, redraw off, medians of " << kRuns << " runs; load average " << load[0]
        << ' ' << load[1] << ' ' << load[2] << '\n';
    out.flush();
    QList<qint64> floors, fills;
    for (int run = 1; run <= kRuns; ++run) {
        floors << floorFill(records);
        fills << fillByTextMatrix(records);
    }
    printCase("flexgrid-settextmatrix", kRecords, double(spreadOf(fills).median), double(spreadOf(floors).median));
    floors.clear();
    fills.clear();
    for (int run = 1; run <= kRuns; ++run) {
        floors << floorSplit(lines);
        fills << fillByAddItem(lines);
    }
    printCase("flexgrid-additem", kRecords, double(spreadOf(fills).median), double(spreadOf(floors).median));
    const qint64 small = fillSlip(slipLines(kRecords / 10));
    const qint64 large = fillSlip(slipLines(kRecords));
    out << "  slip lines shown (no floor): " << kRecords / 10 << " lines " << small << " ms, " << kRecords
        << " lines " << large << " ms\n";
    out.flush();
    printFloorlessGrowth("flexgrid-slip", double(small), double(large));
    followMarks(out);
    return 0;
}
