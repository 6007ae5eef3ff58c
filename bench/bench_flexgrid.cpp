// Bulk fill of a 100 000 x 15 list, as the list windows do it, against the
// bare fill of a QList<QStringList> with the same texts; and one payment slip's
// lines shown the way the slip browser shows them, 10 000 against 100 000, to
// show that the fill grows with the lines and not faster.

#include "payment/ListWindowParts.h"
#include "platform/FlexGrid.h"
#include "platform/GridFormat.h"
#include "platform/TypedList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

constexpr int kRecords = 100000;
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

qint64 bareFill(const QList<QStringList> &records)
{
    QElapsedTimer timer;
    timer.start();
    QList<QStringList> table;
    for (const QStringList &record : records) {
        QStringList row;
        for (const QString &cell : record)
            row.append(cell);
        table.append(row);
    }
    const qint64 ms = timer.elapsed();
    if (table.size() != kRecords)
        qFatal("bare fill lost rows");
    return ms;
}

qint64 fillByTextMatrix(const QList<QStringList> &records)
{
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

qint64 bareSplit(const QStringList &lines)
{
    QElapsedTimer timer;
    timer.start();
    QList<QStringList> table;
    for (const QString &line : lines)
        table.append(line.split(QLatin1Char('\t')));
    const qint64 ms = timer.elapsed();
    if (table.size() != kRecords)
        qFatal("bare split lost rows");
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

qint64 fillSlip(const QList<QStringList> &lines)
{
    FlexGrid grid;
    grid.setFont(QFont(QStringLiteral("微软雅黑"), 9));
    setFormatString(&grid, QStringLiteral("序 |<凭证编号 |<开户银行 |<银行卡号 |<收款人 |>金额 |<部门 "));
    QList<ListColumn<QStringList>> columns{ListColumn<QStringList>::numbering({})};
    for (int c = 0; c < 6; ++c)
        columns.append({{}, [c](const QStringList &line) { return line.at(c); }});
    QElapsedTimer timer;
    timer.start();
    ListWindowParts::showList(&grid, *makeTypedList(lines, columns), 90);
    const qint64 ms = timer.elapsed();
    if (grid.rows() != lines.size() + 1 || grid.row() != lines.size())
        qFatal("slip fill lost lines");
    return ms;
}

QString ratio(qint64 ms, qint64 bare)
{
    return QString::number(double(ms) / double(qMax<qint64>(1, bare)), 'f', 1);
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

    const qint64 bare = bareFill(records);
    const qint64 byTextMatrix = fillByTextMatrix(records);
    const qint64 split = bareSplit(lines);
    const qint64 byAddItem = fillByAddItem(lines);

    out << "FlexGrid fill, " << kRecords << " x " << kCols << " cells, redraw off\n";
    out << "  bare QList<QStringList> fill:   " << bare << " ms\n";
    out << "  setTextMatrix:                  " << byTextMatrix << " ms  (x" << ratio(byTextMatrix, bare) << ")\n";
    out << "  bare split of tab lines:        " << split << " ms\n";
    out << "  addItem:                        " << byAddItem << " ms  (x" << ratio(byAddItem, split) << ")\n";

    const qint64 small = fillSlip(slipLines(kRecords / 10));
    const qint64 large = fillSlip(slipLines(kRecords));
    out << "Slip lines shown: " << kRecords / 10 << " lines " << small << " ms; " << kRecords << " lines " << large
        << " ms  (x" << ratio(large, small) << ", linear is x10)\n";
    return 0;
}
