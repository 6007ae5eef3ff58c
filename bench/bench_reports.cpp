// The print of a 2 000-row grid to PDF, one job, beside a floor: a bare QPainter on a QPdfWriter of
// the printer's resolution and page drawing the same pages, each with its heading, its ruled cells
// and their texts in the same fonts, and its tail. One untimed print warms both sides. The export
// window is measured in bench_export.
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "reporting/PrintGrid.h"
#include "session/core/LoginRecord.h"
#include "shell/MDIForm1.h"

#include "CaseLine.h"
#include "SmokeRun.h"
#include "Spread.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// Copies one filled grid into a flat table, then in each round times PrintGrid on the grid and a
// fresh BarePrint on the table. The grid and the table are built once and reused, so the rounds
// differ only in their timings. The floor takes its page layout and resolution from the printer
// after PrintGrid has run in that round. Once the rounds are over, the two PDFs must hold the same
// number of pages before the medians are printed.
constexpr int kRows = 2000;
constexpr int kCols = 6;
const int kRuns = timedRuns(3);
const QString kTitle = QStringLiteral("清单");

// Row 0 holds the column headings, so the grid gets one row more than asked and the data runs from
// 1 to rows. Even columns hold numbers and odd ones text: row 1 reads 3.25 in column 0, 名称1 in
// column 1 and 5.25 in column 2.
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

// What the floor is given, taken from the grid before the timing: its texts, its columns and font.
struct Table
{
    // The cell at row r, column c is at r * columns + c; with 6 columns, row 1, column 2 is at 8.
    std::vector<QString> cells; // row by row, the heading row first
    std::vector<double> widths; // twips
    std::vector<bool> rightAligned;
    double rowHeight = 0;       // twips
    QFont font;
};

// Only RightCenter columns count as right-aligned, every other alignment being drawn from the
// left. Row 0's height stands for all rows.
Table tableOf(const FlexGrid &grid)
{
    Table table;
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c)
            table.cells.push_back(grid.textMatrix(r, c));
    }
    for (int c = 0; c < grid.cols(); ++c) {
        table.widths.push_back(grid.colWidth(c));
        table.rightAligned.push_back(grid.colAlignment(c) == FlexGrid::RightCenter);
    }
    table.rowHeight = grid.rowHeight(0);
    table.font = grid.font();
    return table;
}

// The floor: the report's pages drawn on a bare painter, positions in twips turned into dots.
class BarePrint
{
public:
    BarePrint(const Table &table, const QString &pdf, const QPageLayout &layout, int dpi)
        : m_table(table), m_writer(pdf), m_dpi(dpi)
    {
        // Set before print() begins the painter, because the page size and the font metrics are
        // both measured in dots of this resolution.
        m_writer.setResolution(dpi);
        m_writer.setPageLayout(layout);
    }

    // Layout is worked out in twips and turned into dots only when drawing. The row counter runs
    // on across pages, while y and slot start afresh on each.
    void print()
    {
        if (!m_painter.begin(&m_writer))
            qFatal("bare: cannot write the PDF");
        constexpr double kInset = 45;
        QFont heading(QStringLiteral("宋体"));
        heading.setPointSizeF(16);
        heading.setBold(true);
        QFont plain = heading;
        plain.setBold(false);
        // The writer gives its paintable size in dots, so it is turned back into twips to be
        // compared with the column widths.
        const double pageWidth = twips(m_writer.width());
        const double pageHeight = twips(m_writer.height());
        const double textHeight = heightOf(m_table.font);
        const double titleHeight = heightOf(heading) * 1.5 + heightOf(plain);
        const int columns = int(m_table.widths.size());
        double tableWidth = 0;
        for (double w : m_table.widths)
            tableWidth += w;
        const double left = (pageWidth - tableWidth) / 2;
        // The slots a page has room for: the height left after the title and seven text lines,
        // divided by a row plus its inset. Both operands are whole numbers, so a part slot is
        // dropped.
        const int slotCount = int(std::nearbyint(pageHeight - titleHeight - 3 * textHeight - 4 * textHeight))
                          / int(m_table.rowHeight + kInset);
        // The heading row is taken off: 12006 cells in 6 columns make 2001 rows, 2000 of them
        // data.
        const int rows = int(m_table.cells.size()) / columns - 1;
        // A page takes slotCount - 1 data rows, as slot starts at 1 and stops before slotCount,
        // and the division rounds up. With 41 slots, 2000 rows give 2039 / 40 = 50 pages and 2001
        // rows give 51. slotCount must be at least 2, or the divisor is zero.
        const int pages = (rows + slotCount - 2) / (slotCount - 1);
        const QString date = QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString signLine = QStringLiteral("审核                制单              ");
        int row = 1;
        for (int page = 1; page <= pages; ++page) {
            if (page > 1)
                m_writer.newPage();
            // The heading: the firm, the title, a blank line, the column headings in their cells.
            double y = text(heading, (pageWidth - widthOf(heading, UserCompanyName)) / 2, 0, UserCompanyName);
            y = text(plain, (pageWidth - widthOf(plain, kTitle)) / 2, y + heightOf(plain) / 2, kTitle);
            // An empty text draws nothing but still moves y down by one line.
            y = text(plain, 0, y, QString());
            const double top = y + textHeight;
            double x = left;
            for (int c = 0; c < columns; ++c) {
                const double w = m_table.widths[size_t(c)];
                line(x, top, x + w, top);
                // Each cell rules only its top and left edges, so the last column must add the
                // right edge that closes the table.
                if (c == columns - 1)
                    line(x + w, top, x + w, top + m_table.rowHeight);
                line(x, top, x, top + m_table.rowHeight + kInset);
                const QString &caption = m_table.cells[size_t(c)];
                text(m_table.font, x + (w - widthOf(m_table.font, caption)) / 2,
                     top + (m_table.rowHeight - textHeight) / 2, caption);
                x += w;
            }
            const double band = top + m_table.rowHeight;
            int slot = 1;
            // Ends on a full page or on the last row, whichever comes first, so the last page may
            // be shorter.
            for (; slot < slotCount && row <= rows; ++slot, ++row) {
                const double cellTop = band + m_table.rowHeight * (slot - 1);
                x = left;
                for (int c = 0; c < columns; ++c) {
                    const double w = m_table.widths[size_t(c)];
                    line(x, cellTop, x + w, cellTop);
                    line(x, cellTop, x, cellTop + m_table.rowHeight);
                    if (c == columns - 1)
                        line(x + w, cellTop, x + w, cellTop + m_table.rowHeight);
                    const QString &cell = m_table.cells[size_t(row * columns + c)];
                    const double textLeft = m_table.rightAligned[size_t(c)]
                                                ? x + w - widthOf(m_table.font, cell) - kInset
                                                : x + kInset;
                    text(m_table.font, textLeft, cellTop + (m_table.rowHeight - textHeight) / 2, cell);
                    x += w;
                }
            }
            // The tail: the closing rule, the print date, the sign line, the page number.
            const double lineY = band + m_table.rowHeight * (slot - 1);
            line(left, lineY, left + tableWidth, lineY);
            text(m_table.font, left + tableWidth - widthOf(m_table.font, date), lineY + textHeight, date);
            // Dividing by 2.5 puts 40% of the free width on the left, so the line stands left of
            // centre.
            text(m_table.font, (pageWidth - widthOf(m_table.font, signLine)) / 2.5, lineY + textHeight, signLine);
            const QString pageLine = QStringLiteral("第%1页 共%2页").arg(page).arg(pages);
            text(m_table.font, (pageWidth - widthOf(m_table.font, pageLine)) / 2, pageHeight - textHeight, pageLine);
        }
        // Ending the painter completes the PDF, which pagesIn() later reads from disk.
        if (!m_painter.end())
            qFatal("bare: the PDF was not written");
    }

private:
    // A twip is 1/1440 inch: at 600 dpi, 900 twips are 375 dots.
    double dots(double twipsValue) const { return twipsValue * m_dpi / 1440; }
    double twips(double dotsValue) const { return dotsValue * 1440 / m_dpi; }
    // Metrics are taken against the writer, not the screen, so that measured sizes match what is
    // drawn at its resolution.
    double heightOf(const QFont &font) const { return twips(QFontMetricsF(font, &m_writer).height()); }
    double widthOf(const QFont &font, const QString &s) const
    {
        return twips(QFontMetricsF(font, &m_writer).horizontalAdvance(s));
    }
    // Draws the text with its top-left at (x, y); returns the top of the next line.
    double text(const QFont &font, double x, double y, const QString &s)
    {
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_writer);
        // drawText places the baseline, so the ascent is added to make y the top of the text.
        m_painter.drawText(QPointF(dots(x), dots(y) + metrics.ascent()), s);
        return y + twips(metrics.height());
    }
    void line(double x1, double y1, double x2, double y2)
    {
        m_painter.setPen(QPen(Qt::black, 1));
        m_painter.drawLine(QPointF(dots(x1), dots(y1)), QPointF(dots(x2), dots(y2)));
    }

    // Held by reference, so the table must outlive this object.
    const Table &m_table;
    QPdfWriter m_writer;
    // Declared after the writer so that it is destroyed first, since a painter must not outlive
    // its device.
    QPainter m_painter;
    int m_dpi;
};

// The pages a PDF holds, so the floor is seen to draw as many as the print.
int pagesIn(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no PDF %s", qPrintable(pdf));
    // The last class keeps out /Type /Pages, the page tree's nodes, which would otherwise be
    // counted as pages.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    // Latin-1 maps every byte to one character, so binary streams in the file cannot upset the
    // decoding.
    return int(QString::fromLatin1(file.readAll()).count(page));
}

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QApplication is constructed, which picks the platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto printGrid = filledGrid(kRows, kCols);
    const Table table = tableOf(*printGrid);
    Printer::setPdfOutput(dir.filePath(QStringLiteral("report.pdf")));
    const QPrinter &printer = *Printer::instance().qprinter();
    const QString floorPdf = dir.filePath(QStringLiteral("floor.pdf"));
    QList<double> ours, floors;
    // Runs kRuns + 1 rounds, as round 0 is timed but not kept.
    for (int run = 0; run <= kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!PrintGrid(printGrid.get(), 1, kTitle, {}, true, 0))
            qFatal("the print failed");
        const double oursMs = timer.nsecsElapsed() / 1e6;
        timer.restart();
        // The temporary is built, printed and destroyed within this statement, so the floor's time
        // includes opening and finishing its file.
        BarePrint(table, floorPdf, printer.pageLayout(), printer.resolution()).print();
        const double floorMs = timer.nsecsElapsed() / 1e6;
        if (run == 0)
            continue; // the first print warms both
        ours << oursMs;
        floors << floorMs;
    }
    const int pages = pagesIn(dir.filePath(QStringLiteral("report.pdf")));
    // Asking for at least two pages makes sure page breaks were measured, and stops two files in
    // which no page was found from passing as equal.
    if (pages < 2 || pages != pagesIn(floorPdf))
        qFatal("the floor drew %d pages, the print %d", pagesIn(floorPdf), pages);
    printCase("report-print", kRows, spreadOf(ours).median, spreadOf(floors).median);
    MDIForm1::destroy();
    return 0;
}
