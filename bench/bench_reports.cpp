// Export of a 20 000 x 12 grid beside the floor of any save, the same sheet XML deflated alone;
// and the print of a 2 000-row grid to PDF, reported alone: a bare QPainter drawing less than
// the print draws would be no floor.
#include "platform/FlexGrid.h"
#include "platform/Printer.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "shell/MDIForm1.h"

#include "SheetDeflate.h"
#include "support/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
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

    auto exportGrid = filledGrid(20000, 12);
    const qint64 exportMs = timed([&] {
        frmToExcel *window = frmToExcel::instance();
        window->Config(exportGrid.get(), QStringLiteral("清单"), QStringLiteral("清单"));
        control<QLineEdit>(window, QStringLiteral("Text1"), 0)->setText(dir.filePath(QStringLiteral("export.xlsx")));
        control<QCheckBox>(window, QStringLiteral("Check1"))->setChecked(false);
        if (!window->To_Execl(exportGrid.get(), QStringLiteral("清单"), QStringLiteral("清单")))
            out << "export failed\n";
    });
    const QByteArray xml = SheetDeflate::savedSheetXml(dir.filePath(QStringLiteral("export.xlsx")));
    if (xml.isEmpty())
        out << "sheet part not found in the export\n";
    const double floorMs = SheetDeflate::deflateMs(xml);
    out << "export 20000x12: " << exportMs << " ms; floor, its sheet XML deflated alone: " << floorMs
        << " ms; ratio " << double(exportMs) / qMax(1.0, floorMs) << "\n";

    auto printGrid = filledGrid(2000, 6);
    Printer::setPdfOutput(dir.filePath(QStringLiteral("report.pdf")));
    const qint64 printMs = timed([&] { PrintGrid(printGrid.get(), 1, QStringLiteral("清单"), {}, true, 0); });
    out << "print 2000 rows to PDF: " << printMs << " ms\n";
    MDIForm1::destroy();
    return 0;
}
