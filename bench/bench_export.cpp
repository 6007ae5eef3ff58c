// Export of a report of N and 10 N rows x 12 columns through the export window, as its
// " 输  出 " button does it: cells, formats and the save, with the memory it adds at its peak.
// The floor writes the same package with zlib and plain file writes alone (SheetFloor.h says
// what it leaves out); its sheet is checked to equal ours byte for byte.

#include "reporting/frmToExcel.h"

#include "FloorRuns.h"
#include "SmokeRun.h"
#include "NoDialogs.h"
#include "support/Controls.h"

#include "ui/FlexGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 12;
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

// The window as the list opens it, aimed at `path`.
void configure(FlexGrid *report, const QString &path)
{
    frmToExcel *window = frmToExcel::instance();
    window->Config(report, QStringLiteral("Sheet1"), QStringLiteral("收支明细表"));
    control<QLineEdit>(window, QStringLiteral("Text1"), 0)->setText(path);
    control<QCheckBox>(window, QStringLiteral("Check1"))->setChecked(false);
}

void runAt(const QTemporaryDir &dir, int rows)
{
    const std::unique_ptr<FlexGrid> report = makeReport(rows);
    FloorRuns::compare(
        "export", dir, kFirstDataRow, kColumns, utf8Cells(*report),
        [&](const QString &path) { configure(report.get(), path); }, [] { frmToExcel::instance()->exportList(); });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoDialogs noDialogs(QStringLiteral("清单已导出到"));
    Dialogs::setResponder(&noDialogs);
    QTemporaryDir dir;
    double load[3] = {};
    getloadavg(load, 3);
    std::printf("load average %.1f %.1f %.1f\n", load[0], load[1], load[2]);
    runAt(dir, 5000);
    if (!isSmokeRun())
        runAt(dir, 50000);
    return 0;
}
