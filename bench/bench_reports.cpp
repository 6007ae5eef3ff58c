// Export of a 20 000 x 12 grid and print of a 2 000-row grid to PDF, each beside
// the bare work of its layer in the same run, so the ratio shows the overhead.
#include "platform/FlexGrid.h"
#include "platform/Printer.h"
#include "platform/Workbook.h"
#include "reporting/PrintGrid.h"
#include "reporting/frmToExcel.h"
#include "shell/MDIForm1.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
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
        window->Text1[0]->setText(dir.filePath(QStringLiteral("export.xlsx")));
        window->Check1->setChecked(false);
        if (!window->To_Execl(exportGrid.get(), QStringLiteral("清单"), QStringLiteral("清单")))
            out << "export failed\n";
    });
    const qint64 bareWriteMs = timed([&] {
        Workbook book;
        book.open(dir.filePath(QStringLiteral("bare.xlsx")));
        Worksheet *sheet = book.sheet(QStringLiteral("Sheet1"));
        for (int r = 0; r < exportGrid->rows(); ++r) {
            for (int c = 0; c < 12; ++c)
                sheet->setText(r + 4, c + 1, exportGrid->textMatrix(r, c));
        }
        book.save();
    });
    out << "export 20000x12: " << exportMs << " ms; bare workbook writes and save: " << bareWriteMs
        << " ms; ratio " << double(exportMs) / qMax<qint64>(1, bareWriteMs) << "\n";

    auto printGrid = filledGrid(2000, 6);
    Printer::setPdfOutput(dir.filePath(QStringLiteral("report.pdf")));
    const qint64 printMs = timed([&] { PrintGrid(printGrid.get(), 1, QStringLiteral("清单"), {}, true, 0); });
    const qint64 barePaintMs = timed([&] {
        QPdfWriter writer(dir.filePath(QStringLiteral("bare.pdf")));
        writer.setResolution(1200);
        QPainter p(&writer);
        const int rowPixels = 300 * 1200 / 1440;
        int y = 0;
        for (int r = 0; r < printGrid->rows(); ++r) {
            if (y > writer.height() - rowPixels) {
                writer.newPage();
                y = 0;
            }
            for (int c = 0; c < 6; ++c) {
                p.drawLine(c * 750, y, c * 750 + 750, y);
                p.drawText(c * 750 + 40, y + rowPixels - 40, printGrid->textMatrix(r, c));
            }
            y += rowPixels;
        }
    });
    out << "print 2000 rows to PDF: " << printMs << " ms; bare QPainter: " << barePaintMs << " ms; ratio "
        << double(printMs) / qMax<qint64>(1, barePaintMs) << "\n";
    MDIForm1::destroy();
    return 0;
}
