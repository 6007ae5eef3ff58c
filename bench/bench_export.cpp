// Export of a report of N and 10 N rows x 12 columns through the export window, as its
// " 输  出 " button does it: cells, formats and the save, with the memory it adds at its peak.
// The floor writes the same package with zlib and plain file writes alone (SheetFloor.h says
// what it leaves out); its sheet is checked to equal ours byte for byte.

#include "reporting/frmToExcel.h"

#include "NoDialogs.h"
#include "PeakMemory.h"
#include "SheetFloor.h"
#include "Spread.h"
#include "support/Controls.h"

#include "platform/FlexGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 12;
constexpr int kRounds = 3;
constexpr int kFirstDataRow = 5; // under the title block and the heading row

// Every third column an amount, right-aligned as the lists show figures; the others account
// numbers and names, under one heading row.
std::unique_ptr<FlexGrid> makeReport(int rows)
{
    auto grid = std::make_unique<FlexGrid>();
    grid->setRedraw(false);
    grid->setCols(kColumns);
    grid->setRows(rows + 1);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    for (int column = 0; column < kColumns; ++column) {
        grid->setTextMatrix(0, column, QStringLiteral("栏目%1").arg(column + 1));
        grid->setColWidth(column, 1200);
        if (column % 3 == 2)
            grid->setColAlignment(column, FlexGrid::RightCenter);
    }
    for (int row = 1; row <= rows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            QString text;
            if (column % 3 == 2)
                text = QStringLiteral("%1.%2").arg(row * 7 + column).arg(row % 100, 2, 10, QLatin1Char('0'));
            else if (column % 3 == 0)
                text = QStringLiteral("62220000%1").arg(qint64(row) * 100 + column, 11, 10, QLatin1Char('0'));
            else
                text = QStringLiteral("户名%1-%2").arg(row).arg(column);
            grid->setTextMatrix(row, column, text);
        }
    }
    return grid;
}

// The floor's input: the grid's data cells as UTF-8, row by row.
std::vector<std::string> utf8Cells(const FlexGrid &grid)
{
    std::vector<std::string> cells;
    cells.reserve(size_t(grid.rows() - 1) * kColumns);
    for (int row = 1; row < grid.rows(); ++row) {
        for (int column = 0; column < kColumns; ++column)
            cells.push_back(grid.textMatrix(row, column).toStdString());
    }
    return cells;
}

struct Run
{
    double ms = 0;
    long addedKb = 0;
};

Run exportOnce(FlexGrid *report, const QString &path)
{
    QFile::remove(path); // an existing workbook would get a further sheet
    frmToExcel *window = frmToExcel::instance();
    window->Config(report, QStringLiteral("Sheet1"), QStringLiteral("收支明细表"));
    control<QLineEdit>(window, QStringLiteral("Text1"), 0)->setText(path);
    control<QCheckBox>(window, QStringLiteral("Check1"))->setChecked(false);
    const long start = PeakMemory::start();
    QElapsedTimer timer;
    timer.start();
    window->exportList();
    Run run;
    run.ms = timer.nsecsElapsed() / 1e6;
    run.addedKb = PeakMemory::addedKb(start);
    return run;
}

void runAt(const QTemporaryDir &dir, int rows)
{
    const std::unique_ptr<FlexGrid> report = makeReport(rows);
    const std::vector<std::string> cells = utf8Cells(*report);
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    const std::string floorPath = dir.filePath(QStringLiteral("floor.xlsx")).toStdString();
    QList<double> ratios;
    for (int i = 0; i < kRounds; ++i) {
        const Run ours = exportOnce(report.get(), path);
        const SheetFloor::Package package = SheetFloor::fromSaved(path, kFirstDataRow);
        if (!package.valid)
            qFatal("no data rows in the export");
        const double floor = SheetFloor::writeMs(package, cells, floorPath);
        const std::string sheet = SheetFloor::savedSheet(path);
        if (SheetFloor::savedSheet(QString::fromStdString(floorPath)) != sheet)
            qFatal("the floor's sheet differs from the export's");
        ratios.append(ours.ms / floor);
        std::printf("  N %6d x %d  run %d: ours %7.1f ms, floor %7.1f ms, ratio %.2f;"
                    " added %6.1f MB = %.2f x the sheet XML (%.1f MB)\n",
                    rows, kColumns, i + 1, ours.ms, floor, ours.ms / floor, ours.addedKb / 1024.0,
                    ours.addedKb * 1024.0 / double(sheet.size()), sheet.size() / 1e6);
    }
    std::printf("export of %6d rows x %d: ratio median %.2f\n", rows, kColumns, spreadOf(ratios).median);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoDialogs noDialogs;
    Dialogs::setResponder(&noDialogs);
    QTemporaryDir dir;
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("%d runs each; load average %.1f %.1f %.1f\n", kRounds, load[0], load[1], load[2]);
    runAt(dir, 5000);
    runAt(dir, 50000);
    return 0;
}
