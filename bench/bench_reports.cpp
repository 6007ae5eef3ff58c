// The print of a 2 000-row grid to PDF, reported alone: a bare QPainter drawing less than the
// print draws would be no floor. The export window is measured in bench_export.
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "reporting/PrintGrid.h"
#include "shell/MDIForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

std::unique_ptr<FlexGrid> filledGrid(int rows, int cols)
{
    auto grid = std::make_unique<FlexGrid>();
    grid->setRedraw(false);
    grid->setRows(rows + 1);
    grid->setCols(cols);
    for (int c = 0; c < cols; ++c) {
        grid->setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
        grid->setColWidth(c, 900);
    }
    for (int r = 1; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c)
            grid->setTextMatrix(r, c, c % 2 ? QStringLiteral("名称%1").arg(r) : QStringLiteral("%1.25").arg(r * 3 + c));
    }
    grid->setRedraw(true);
    return grid;
}

qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;

    auto printGrid = filledGrid(2000, 6);
    Printer::setPdfOutput(dir.filePath(QStringLiteral("report.pdf")));
    const qint64 printMs = timed([&] { PrintGrid(printGrid.get(), 1, QStringLiteral("清单"), {}, true, 0); });
    out << "print 2000 rows to PDF: " << printMs << " ms\n";
    MDIForm1::destroy();
    return 0;
}
