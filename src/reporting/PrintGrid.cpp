/*
 * Prints a FlexGrid as a ruled, paged table on the shared Printer. Both public entry points run
 * the same job and differ only in the heading routine they pass on. A GridReport built for that
 * one job works out how many rows a page takes, then walks the rows, opening and closing pages as
 * its slot counter runs. The heading routine returns the y from which the rows and the closing
 * line of its page are placed. Font and scale mode are state of the shared printer, so the order
 * of measuring and drawing calls matters.
 */
#include "PrintGrid.h"

#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "session/core/LoginRecord.h"

#include <QDate>
#include <QVector>

#include <cmath>

namespace {

const QString kHeadingFont = QStringLiteral("宋体");
constexpr double kHeadingSize = 16;
constexpr double kInset = 45;
const QString kSignLine = QStringLiteral("审核                制单              ");

using HeadingRoutine = double (*)(const QString &, const QString &, const QString &, double, FlexGrid *, int, double);

void setFont(Printer &p, const QString &name, double size, bool bold = false)
{
    p.setFontName(name);
    p.setFontSize(size);
    p.setFontBold(bold);
}

void printAt(Printer &p, double x, double y, const QString &text)
{
    p.setCurrentX(x);
    p.setCurrentY(y);
    p.print(text);
}

// Leaves the printer in the body font, which the rows and PrintTail then measure and draw with.
// The grid's widths and heights are used as printer coordinates without conversion, so the scale
// mode has to match the unit the grid reports.
double heading(const QString &firstLine, const QString &title, const QString &subTitle, const QString &fontName,
               double fontSize, FlexGrid *grid, int skipLastCols, double leftMargin)
{
    Printer &p = Printer::instance();
    const double pageWidth = p.scaleWidth();
    setFont(p, kHeadingFont, kHeadingSize, true);
    printAt(p, (pageWidth - p.textWidth(firstLine)) / 2, 0, firstLine);
    p.setFontBold(false);
    printAt(p, (pageWidth - p.textWidth(title)) / 2, p.currentY() + p.textHeight(QStringLiteral("中")) / 2, title);
    p.print(QString());
    const double y7 = p.currentY();

    setFont(p, fontName, fontSize);
    const double textHeight = p.textHeight(QStringLiteral("的"));
    const double rowHeight = grid->rowHeight(0);
    if (!subTitle.isEmpty())
        printAt(p, (pageWidth - p.textWidth(subTitle)) / 2, y7, subTitle);
    const double top = p.currentY() + p.textHeight(QStringLiteral("中"));

    const int printed = grid->cols() - skipLastCols;
    double x = leftMargin;
    for (int j = 0; j < printed; ++j) {
        const double w = grid->colWidth(j);
        p.line(x, top, x + w, top);
        if (j == printed - 1)
            p.line(x + w, top, x + w, top + rowHeight);
        p.line(x, top, x, top + rowHeight + kInset);
        const QString text = grid->textMatrix(0, j);
        printAt(p, x + (w - p.textWidth(text)) / 2, top + (rowHeight - textHeight) / 2, text);
        x += w;
    }
    return top + rowHeight;
}

// One print job's layout and merge state.
class GridReport
{
public:
    GridReport(FlexGrid *grid, int skipLastCols)
        : m_grid(grid)
        , m_columns(grid->cols() - skipLastCols)
        , m_skip(skipLastCols)
        , m_runOpen(m_columns, false)
        , m_runStart(m_columns, 0)
    {
        for (int j = 0; j < m_columns; ++j) {
            m_widths.append(grid->colWidth(j));
            m_tableWidth += m_widths.last();
        }
    }

    bool print(int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
               HeadingRoutine headingRoutine);

private:
    void drawCell(int j, double x, int row, int first, int last);
    void printRow(int row, int rows);

    Printer &m_p = Printer::instance();
    FlexGrid *m_grid;
    // Must stay declared ahead of m_runOpen and m_runStart, whose initialisers take their size
    // from it.
    int m_columns;
    int m_skip;
    QVector<double> m_widths;
    // Set while a column has a run of equal texts still to be drawn; only then does m_runStart
    // hold the slot it began in.
    QVector<bool> m_runOpen;
    QVector<int> m_runStart;
    double m_tableWidth = 0;
    double m_left = 0;
    double m_bandBottom = 0;
    double m_rowHeight = 0;
    double m_textHeight = 0;
    // Slot for the next row, from 1 on each page. Reaching m_slots means the page is full, so a
    // page holds m_slots - 1 rows.
    int m_slot = 1;
    int m_slots = 0;
};

// Draws one cell over the slots first to last, both included. With 3 and 5 the top lies two row
// heights below the column headers, the bottom five, and the text is centred between them. No
// bottom side is drawn: the next cell's top or the line from PrintTail closes it.
void GridReport::drawCell(int j, double x, int row, int first, int last)
{
    const double w = m_widths[j];
    const double top = m_bandBottom + m_rowHeight * (first - 1);
    const double bottom = m_bandBottom + m_rowHeight * last;
    m_p.line(x, top, x + w, top);
    m_p.line(x, top, x, bottom);
    if (j == m_columns - 1)
        m_p.line(x + w, top, x + w, bottom);
    const QString text = m_grid->textMatrix(row, j);
    const double textTop = top + (m_rowHeight * (last - first + 1) - m_textHeight) / 2;
    const double textLeft = m_grid->colAlignment(j) == FlexGrid::RightCenter ? x + w - m_p.textWidth(text) - kInset
                                                                                : x + kInset;
    printAt(m_p, textLeft, textTop, text);
    m_runOpen[j] = false;
}

// In merging columns drawing is put off while the next row has the same text. For A, A, A, B from
// slot 3 on, slots 3 and 4 draw nothing and slot 5 draws one cell over 3 to 5.
void GridReport::printRow(int row, int rows)
{
    double x = m_left;
    for (int j = 0; j < m_columns; ++j) {
        if (m_grid->mergeCol(j)) {
            const QString text = m_grid->textMatrix(row, j);
            // rows is the index of the last row, so the first test keeps row + 1 inside the grid.
            // Empty texts never join; each gets its own cell.
            const bool continues = row < rows && !text.isEmpty() && m_grid->textMatrix(row + 1, j) == text;
            if (continues) {
                if (!m_runOpen[j]) {
                    m_runOpen[j] = true;
                    m_runStart[j] = m_slot;
                }
                // In the page's last slot the run is drawn as far as it got. drawCell clears the
                // flag, so the remainder starts afresh on the next page with its text repeated.
                if (m_slot == m_slots - 1)
                    drawCell(j, x, row, m_runStart[j], m_slot); // a run never crosses a page
            } else {
                drawCell(j, x, row, m_runOpen[j] ? m_runStart[j] : m_slot, m_slot);
            }
        } else {
            drawCell(j, x, row, m_slot, m_slot);
        }
        x += m_widths[j];
    }
}

bool GridReport::print(int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
                       HeadingRoutine headingRoutine)
{
    m_p.setScaleMode(scaleMode);
    const double pageHeight = m_p.scaleHeight();
    m_left = (m_p.scaleWidth() - m_tableWidth) / 2;
    // The table is wider than the page. Yes stops before anything is drawn; otherwise it prints
    // centred and runs over both sides, by 1000 each for a width of 12000 on 10000.
    if (m_left < 0) {
        const auto answer = Dialogs::message(QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\n是否要修改打印设置？"),
                                             Dialogs::Buttons::YesNo);
        if (answer == Dialogs::Answer::Yes)
            return false;
    }
    const QString fontName = m_grid->font().family();
    const double fontSize = m_grid->font().pointSizeF();
    m_rowHeight = m_grid->rowHeight(0);
    const double titleHeight = TitleHeight(!subTitle.isEmpty(), fontName, fontSize);
    const double tailHeight = TailHeight(withSignLine, fontName, fontSize);
    setFont(m_p, fontName, fontSize);
    m_textHeight = m_p.textHeight(QStringLiteral("的"));
    // If 10000 remain after heading, tail and four spare lines, and a row is 300 high, 10000 / 345
    // gives 28 slots, so 27 rows. Rows are drawn only 300 apart, which leaves the extra 45 as
    // slack.
    m_slots = int(std::nearbyint(pageHeight - titleHeight - tailHeight - 4 * m_textHeight)) / int(m_rowHeight + kInset);
    // With one slot perPage would be 0, and the page count below divides by it.
    if (m_slots < 2) {
        Dialogs::message(QStringLiteral("纸张太小，一页放不下一行数据，请设置更大的纸张或更小的字体"), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
        return false;
    }

    const int rows = m_grid->rows() - 1;
    const int perPage = m_slots - 1;
    // Rounds up: 45 rows at 20 a page give 64 / 20 = 3. A grid without data rows still gets one
    // page.
    const int pageTotal = rows <= perPage ? 1 : (rows + perPage - 1) / perPage;
    int page = 0;
    const auto startPage = [&] {
        if (page > 0)
            m_p.newPage();
        m_bandBottom = headingRoutine(title, subTitle, fontName, fontSize, m_grid, m_skip, m_left);
        m_slot = 1;
        ++page;
        m_runOpen.fill(false);
    };
    startPage();
    for (int row = 1; row <= rows; ++row) {
        if (m_slot == m_slots)
            startPage();
        printRow(row, rows);
        ++m_slot;
        if (m_slot == m_slots)
            PrintTail(m_tableWidth, m_left, withSignLine, page, pageTotal, m_bandBottom + m_rowHeight * (m_slot - 1));
    }
    // A full page already got its tail inside the loop; this closes a page that is only partly
    // filled.
    if (m_slot != m_slots)
        PrintTail(m_tableWidth, m_left, withSignLine, page, pageTotal, m_bandBottom + m_rowHeight * (m_slot - 1));
    m_p.endDoc();
    return true;
}

// A PrintError from anywhere in the job ends it through killDoc instead of endDoc, and the caller
// gets false.
bool printReport(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
                 int skipLastCols, HeadingRoutine headingRoutine)
{
    try {
        return GridReport(grid, skipLastCols).print(scaleMode, title, subTitle, withSignLine, headingRoutine);
    } catch (const PrintError &e) {
        Printer::instance().killDoc();
        Dialogs::message(QStringLiteral("打印失败：") + e.description(), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return false;
    }
}

} // namespace

bool PrintGrid(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
               int skipLastCols)
{
    return printReport(grid, scaleMode, title, subTitle, withSignLine, skipLastCols, PrintTitle);
}

bool PrintGrid2(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle, bool withSignLine,
                int skipLastCols)
{
    return printReport(grid, scaleMode, title, subTitle, withSignLine, skipLastCols, PrintFirmTitle);
}

// print() subtracts this before counting slots, so a change to the vertical layout in heading()
// has to be carried over here. With heading lines of 400 and body lines of 200 it returns 1000, or
// 1400 with a subtitle. The printer's font is changed on the way.
double TitleHeight(bool hasSubTitle, const QString &fontName, double fontSize)
{
    Printer &p = Printer::instance();
    setFont(p, kHeadingFont, kHeadingSize, true);
    double height = p.textHeight(QStringLiteral("中")) * 1.5;
    p.setFontBold(false);
    height += p.textHeight(QStringLiteral("中"));
    if (hasSubTitle) {
        setFont(p, fontName, fontSize);
        height += 2 * p.textHeight(QStringLiteral("中"));
    }
    return height;
}

double TailHeight(bool withSignLine, const QString &fontName, double fontSize)
{
    Printer &p = Printer::instance();
    setFont(p, fontName, fontSize);
    return p.textHeight(QStringLiteral("中")) * (withSignLine ? 3 : 2);
}

double PrintTitle(const QString &title, const QString &subTitle, const QString &fontName, double fontSize,
                  FlexGrid *grid, int skipLastCols, double leftMargin)
{
    return heading(UserCompanyName, title, subTitle, fontName, fontSize, grid, skipLastCols, leftMargin);
}

double PrintFirmTitle(const QString &title, const QString &subTitle, const QString &fontName, double fontSize,
                      FlexGrid *grid, int skipLastCols, double leftMargin)
{
    const QString firmHeading = Settings::value(Settings::kOwnSection, QStringLiteral("FirmHeading"));
    return heading(firmHeading, title, subTitle, fontName, fontSize, grid, skipLastCols, leftMargin);
}

// Sets no font itself: line height and text widths come from the font set last, in print() the
// body font left by heading().
void PrintTail(double tableWidth, double leftMargin, bool withSignLine, int pageNo, int pageCount, double lineY)
{
    Printer &p = Printer::instance();
    const double lineHeight = p.textHeight(QStringLiteral("的"));
    p.line(leftMargin, lineY, leftMargin + tableWidth, lineY);
    const QString date = QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    printAt(p, leftMargin + tableWidth - p.textWidth(date), lineY + lineHeight, date);
    // Dividing by 2.5 instead of 2 puts this line left of centre: 6000 of free width gives 2400,
    // not 3000.
    if (withSignLine)
        printAt(p, (p.scaleWidth() - p.textWidth(kSignLine)) / 2.5, lineY + lineHeight, kSignLine);
    const QString pageLine = QStringLiteral("第%1页 共%2页").arg(pageNo).arg(pageCount);
    printAt(p, (p.scaleWidth() - p.textWidth(pageLine)) / 2, p.scaleHeight() - lineHeight, pageLine);
}
