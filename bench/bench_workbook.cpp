// The workbook library alone writing N and 10 N rows x 12 columns: the cell writes, the formats
// and the save, with the memory they add at their peak. The floor writes the same package with
// zlib and plain file writes (SheetFloor.h says what it leaves out); its sheet is checked to
// equal ours byte for byte.

#include "FloorRuns.h"
#include "SmokeRun.h"
#include "files/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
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
    return 0;
}
