// Times an export of 20 000 rows x 12 columns: the cell writes, the formats and
// the save, beside a bare loop that stores the same cells in a std::vector<QString>
// and the floor of any save: the same sheet XML deflated, alone, into a zip in memory.

#include "platform/Workbook.h"

#include "SheetDeflate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 12;
constexpr int kFirstDataRow = 5;
constexpr int kRounds = 3;

// Every third column a decimal amount, the others text such as account numbers and names.
bool isAmountColumn(int column)
{
    return column % 3 == 0;
}

std::vector<QString> makeInputs()
{
    std::vector<QString> inputs;
    inputs.reserve(size_t(kRows) * kColumns);
    for (int row = 0; row < kRows; ++row) {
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

double baselineWrites(const std::vector<QString> &inputs)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<QString> cells(inputs.size());
    for (int row = 0; row < kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const size_t i = size_t(row) * kColumns + size_t(column - 1);
            cells[i] = inputs[i];
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    if (cells.back().isEmpty())
        std::printf("unexpected empty cell\n");
    return ms;
}

double cellWrites(Worksheet *sheet, const std::vector<QString> &inputs)
{
    QElapsedTimer timer;
    timer.start();
    for (int row = 0; row < kRows; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const QString &value = inputs[size_t(row) * kColumns + size_t(column - 1)];
            if (isAmountColumn(column))
                sheet->setNumber(kFirstDataRow + row, column, value);
            else
                sheet->setText(kFirstDataRow + row, column, value);
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

double formats(Worksheet *sheet)
{
    QElapsedTimer timer;
    timer.start();
    const int lastRow = kFirstDataRow + kRows - 1;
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
    return timer.nsecsElapsed() / 1e6;
}

struct Round
{
    double floor = 0;
    double baseline = 0;
    double writes = 0;
    double formats = 0;
    double save = 0;
    qint64 fileSize = 0;
};

Round runRound(const QString &path, const std::vector<QString> &inputs)
{
    Round round;
    QFile::remove(path);
    Workbook book;
    if (!book.open(path))
        return round;
    Worksheet *sheet = book.sheet(QStringLiteral("Sheet1"));
    round.baseline = baselineWrites(inputs);
    round.writes = cellWrites(sheet, inputs);
    round.formats = formats(sheet);
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!book.save(&error))
        std::printf("save failed: %s\n", qPrintable(error));
    round.save = timer.nsecsElapsed() / 1e6;
    round.fileSize = QFileInfo(path).size();
    const QByteArray xml = SheetDeflate::savedSheetXml(path);
    if (xml.isEmpty())
        std::printf("sheet part not found in the saved file\n");
    round.floor = SheetDeflate::timedDeflate(xml);
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    const std::vector<QString> inputs = makeInputs();
    std::vector<Round> rounds;
    for (int i = 0; i < kRounds; ++i)
        rounds.push_back(runRound(path, inputs));
    auto best = [&](double Round::*field) {
        double value = rounds.front().*field;
        for (const Round &round : rounds)
            value = std::min(value, round.*field);
        return value;
    };
    const double baseline = best(&Round::baseline);
    const double writes = best(&Round::writes);
    std::printf("%d rows x %d columns = %d cells, best of %d rounds\n", kRows, kColumns, kRows * kColumns, kRounds);
    std::printf("vector<QString> writes (baseline): %9.1f ms\n", baseline);
    std::printf("Worksheet cell writes:             %9.1f ms  (%.0fx the baseline)\n", writes,
                baseline > 0 ? writes / baseline : 0.0);
    std::printf("formats (borders, sizes, merges):  %9.1f ms\n", best(&Round::formats));
    const double save = best(&Round::save);
    const double floor = best(&Round::floor);
    const double exportMs = writes + best(&Round::formats) + save;
    std::printf("save:                              %9.1f ms  (file %.1f MB)\n", save, rounds.back().fileSize / 1e6);
    std::printf("floor: sheet XML deflated alone:   %9.1f ms  (save %.2fx the floor)\n", floor,
                floor > 0 ? save / floor : 0.0);
    std::printf("export (writes + formats + save):  %9.1f ms  (%.2fx the floor)\n", exportMs,
                floor > 0 ? exportMs / floor : 0.0);
    return 0;
}
