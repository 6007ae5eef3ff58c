// Export of a report of N and 10 N rows x 12 columns through the export window, as its
// " 输  出 " button does it: cells, formats and the save. The floor is the same sheet XML
// deflated alone into a zip in memory.

#include "reporting/frmToExcel.h"

#include "NoDialogs.h"
#include "SheetDeflate.h"
#include "Spread.h"
#include "support/Controls.h"

#include "platform/FlexGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kColumns = 12;
constexpr int kRounds = 3;

// Every third column an amount, the others account numbers and names, under one heading row.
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

double exportOnce(FlexGrid *report, const QString &path)
{
    QFile::remove(path); // an existing workbook would get a further sheet
    frmToExcel *window = frmToExcel::instance();
    window->Config(report, QStringLiteral("Sheet1"), QStringLiteral("收支明细表"));
    control<QLineEdit>(window, QStringLiteral("Text1"), 0)->setText(path);
    control<QCheckBox>(window, QStringLiteral("Check1"))->setChecked(false);
    QElapsedTimer timer;
    timer.start();
    window->exportList();
    return timer.nsecsElapsed() / 1e6;
}

void runAt(const QTemporaryDir &dir, int rows)
{
    const std::unique_ptr<FlexGrid> report = makeReport(rows);
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    QList<double> ours;
    QList<double> floor;
    for (int i = 0; i < kRounds; ++i) {
        ours.push_back(exportOnce(report.get(), path));
        const QByteArray xml = SheetDeflate::savedSheetXml(path);
        if (xml.isEmpty())
            qFatal("no sheet part in the export");
        floor.push_back(SheetDeflate::deflateMs(xml));
    }
    const double o = spreadOf(ours).median;
    const double f = spreadOf(floor).median;
    std::printf("export of %6d rows x %d: ours %8.1f ms, floor (sheet XML deflated) %7.1f ms, ratio %.2f\n", rows,
                kColumns, o, f, f > 0 ? o / f : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoDialogs noDialogs;
    Dialogs::setResponder(&noDialogs);
    QTemporaryDir dir;
    std::printf("median of %d rounds\n", kRounds);
    runAt(dir, 5000);
    runAt(dir, 50000);
    return 0;
}
