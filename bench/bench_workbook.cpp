// The workbook library alone writing N and 10 N rows x 12 columns: the cell writes, the formats
// and the save, with the memory they add at their peak. The floor writes the same package with
// zlib and plain file writes (SheetFloor.h says what it leaves out); its sheet is checked to
// equal ours byte for byte.
// Then an export adding a sheet to a workbook of N and 10 N sheets (workbook-sheets), and to one
// whose N and 10 N sheet entries name no relationship, which is refused (workbook-sheets-unmatched),
// in processor time; ManySheets.h holds that floor and what it leaves out.

#include "FloorRuns.h"
#include "ManySheets.h"
#include "SmokeRun.h"
#include "files/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 12;
constexpr int kFirstDataRow = 5;

// Every third column a decimal amount, the others text such as account numbers and names.
bool isAmountColumn(int column)
{
    return column % 3 == 0;
}

std::vector<QString> makeInputs(int rows)
{
    std::vector<QString> inputs;
    inputs.reserve(size_t(rows) * kColumns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            if (isAmountColumn(column))
                inputs.push_back(QStringLiteral("%1.%2").arg(row * 7 + column).arg(row % 100, 2, 10, QLatin1Char('0')));
            else if (column % 3 == 1)
                inputs.push_back(QStringLiteral("62220000%1").arg(qint64(row) * 100 + column, 11, 10, QLatin1Char('0')));
            else
                inputs.push_back(QStringLiteral("户名%1-%2").arg(row).arg(column));
        }
    }
    return inputs;
}

void cellWrites(Worksheet *sheet, const std::vector<QString> &inputs)
{
    const int rows = int(inputs.size() / kColumns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const QString &value = inputs[size_t(row) * kColumns + size_t(column - 1)];
            if (isAmountColumn(column))
                sheet->setNumber(kFirstDataRow + row, column, value);
            else
                sheet->setText(kFirstDataRow + row, column, value);
        }
    }
}

void formats(Worksheet *sheet, int rows)
{
    const int lastRow = kFirstDataRow + rows - 1;
    sheet->setRowsFontSize(1, 1, 14);
    sheet->setRowsHorizontalAlignment(1, 4, HorizontalAlignment::Center);
    sheet->setRowsVerticalAlignment(1, 4, VerticalAlignment::Center);
    for (int row = 1; row <= 3; ++row) {
        sheet->setText(row, 1, QStringLiteral("标题%1").arg(row));
        sheet->merge({row, 1, row, kColumns});
    }
    for (int column = 1; column <= kColumns; ++column) {
        sheet->setText(4, column, QStringLiteral("栏目%1").arg(column));
        sheet->setColumnWidth(column, 8 + column);
        if (isAmountColumn(column))
            sheet->setHorizontalAlignment({kFirstDataRow, column, lastRow, column}, HorizontalAlignment::Right);
    }
    sheet->setThinBorders({4, 1, lastRow, kColumns});
    sheet->setFontSize({4, 1, lastRow, kColumns}, 10.5);
}

void writeWorkbook(const QString &path, const std::vector<QString> &inputs)
{
    Workbook book;
    QString error;
    Worksheet *sheet = book.open(path, &error) ? book.sheet(QStringLiteral("Sheet1"), &error) : nullptr;
    if (sheet) {
        cellWrites(sheet, inputs);
        formats(sheet, int(inputs.size() / kColumns));
    }
    if (!sheet || !book.save(&error))
        qFatal("workbook not written: %s", qPrintable(error));
}

void runAt(const QTemporaryDir &dir, int rows)
{
    const std::vector<QString> inputs = makeInputs(rows);
    std::vector<std::string> cells;
    for (const QString &input : inputs)
        cells.push_back(input.toStdString());
    QString path;
    FloorRuns::compare(
        "workbook", dir, kFirstDataRow, kColumns, cells, [&](const QString &at) { path = at; },
        [&] { writeWorkbook(path, inputs); });
}

// The 20 rows the floor writes as ready text, typed into a new sheet.
bool exportInto(const QString &path)
{
    Workbook book;
    Worksheet *sheet = book.open(path) ? book.sheetToWrite(QStringLiteral("导出")) : nullptr;
    for (int row = 1; sheet && row <= ManySheets::kNewRows; ++row) {
        sheet->setText(row, 1, QStringLiteral("户名%1").arg(row));
        sheet->setNumber(row, 2, QStringLiteral("%1.5").arg(row));
    }
    return sheet && book.save();
}

// The processor time `work` takes, in ms: on the shared machine, kept busy by other processes,
// a run's wall time says more of the others than of the run.
template<typename Work>
double cpuMs(Work work)
{
    timespec start;
    timespec end;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
}

// Ours and the floor in turns, each on a fresh copy of the workbook, after one untimed turn;
// returns ours' median and the floor's.
Medians sheetsCase(const QTemporaryDir &dir, const char *name, int sheets, bool matched)
{
    const QString source = dir.filePath(QStringLiteral("sheets-source.xlsx"));
    const QString path = dir.filePath(QStringLiteral("sheets.xlsx"));
    QFile::remove(source);
    if (!ManySheets::write(QFile::encodeName(source).toStdString(), sheets, matched))
        qFatal("the workbook of %d sheets was not made", sheets);
    const auto fresh = [&] {
        QFile::remove(path);
        QFile::copy(source, path);
    };
    QList<double> ours;
    QList<double> floor;
    for (int run = 0; run <= timedRuns(FloorRuns::kRuns); ++run) {
        fresh();
        bool written = false;
        const double oursMs = cpuMs([&] { written = exportInto(path); });
        fresh();
        bool floorWritten = false;
        const double floorMs = cpuMs([&] { ManySheets::floor(QFile::encodeName(path).toStdString(), &floorWritten); });
        if (written != matched || floorWritten != matched)
            qFatal("%s: the export was %s, the floor's %s", name, written ? "written" : "refused",
                   floorWritten ? "written" : "refused");
        if (run > 0) {
            ours.append(oursMs);
            floor.append(floorMs);
        }
    }
    const Medians medians{spreadOf(ours).median, spreadOf(floor).median};
    printCase(name, sheets, medians.ours, medians.floor);
    return medians;
}

void sheetsGrowth(const QTemporaryDir &dir, const char *name, int sheets, bool matched)
{
    const Medians atN = sheetsCase(dir, name, sheets, matched);
    if (!isSmokeRun())
        printGrowths(name, atN, sheetsCase(dir, name, sheets * 10, matched));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("load average %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    runAt(dir, 5000);
    if (!isSmokeRun())
        runAt(dir, 50000);
    sheetsGrowth(dir, "workbook-sheets", 1000, true);
    sheetsGrowth(dir, "workbook-sheets-unmatched", 4000, false);
    return 0;
}
