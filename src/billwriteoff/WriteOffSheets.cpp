/*
 * Draws two write-off sheets in twips: a processing list for the printer, and a record for the
 * printer or a preview page. Both hand their heading and row drawing to rowsOnPages, which decides
 * where pages break. The drawing steps pass on the y where the next one starts. Fonts and scale
 * must be set before anything is measured, because column positions, line heights and centring
 * depend on text size.
 */
#include "WriteOffSheets.h"

#include "base/DateText.h"
#include "ui/Printer.h"
#include "ui/SlipColumns.h"


#include <cmath>

namespace WriteOffSheets {

// Measured but not printed here: recordColumns places the columns by it, so its blanks are part of
// the layout.
const QString kRecordHeading = QStringLiteral(
    "序  票据类型       入库编号   入库时间   编号范围            核销份数  开票份数         金额");

namespace {

const QString kTitle = QStringLiteral("票据核销清单");
// The runs of blanks leave room for the values, which processingHeading prints over this line at
// measured places. A longer label or fewer blanks move the values after it.
const QString kProcessingLabels = QStringLiteral("  核销部门：") + QString(76, u' ') + QStringLiteral("日期：")
    + QString(34, u' ') + QStringLiteral("编号：");
const QString kRecordLabels = QStringLiteral("核销部门：") + QString(32, u' ') + QStringLiteral("核销人：")
    + QString(9, u' ') + QStringLiteral("核销日期：") + QString(15, u' ') + QStringLiteral("编号：");
// The labels of kRecordHeading, one a column of a record's lines.
const QStringList kColumnLabels{"序", "票据类型", "入库编号", "入库时间", "编号范围", "核销份数", "开票份数", "金额"};
const QString kRowMark = QStringLiteral("  序 ");
const QString kIndent = QStringLiteral("  ");

// Halves go to the even neighbour.
double whole(double v)
{
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(v);
}

QString tail()
{
    return QStringLiteral("打印日期 ") + shortDateText(QDate::currentDate())
        + QString(24, u' ') + QStringLiteral("签字：");
}

void printAt(Canvas &c, double x, double y, const QString &text)
{
    c.setCurrentX(x);
    c.setCurrentY(y);
    c.print(text);
}

void font(Canvas &c, double size)
{
    c.setFontName(QStringLiteral("宋体"));
    c.setFontSize(size);
}

// Width of the labels line up to and including `label`.
double through(const Canvas &c, const QString &line, const QString &label)
{
    return c.textWidth(line.left(line.indexOf(label) + label.size()));
}

// Draws the rows one under another and breaks to a new page, heading first, where the next
// row or the closing block would not fit. Returns the y below the last row.
template<typename Heading, typename Row>
double rowsOnPages(Canvas &c, Printer *printer, double y, double pitch, int count, double closing,
                   Heading heading, Row row)
{
    const double bottom = c.scaleHeight();
    // Runs one step past the last row; that extra step draws nothing and only makes sure that the
    // closing block has room.
    for (int i = 0; i <= count; ++i) {
        const double need = i < count ? pitch : closing;
        // With a bottom of 100, a pitch of 10 and a closing of 24, a row at 85 still fits, but one
        // at 95 starts a new page. If the rows end at 80, the closing block would reach 104, so it
        // moves to a new page under a fresh heading. Without a printer no page is ever broken.
        if (printer && y + need > bottom && y > 0) {
            printer->newPage();
            c.setCurrentX(0);
            c.setCurrentY(0);
            y = heading();
        }
        if (i < count)
            y = row(i, y);
    }
    return y;
}

// Title, heading line and column header of the processing list; returns the y of rule 2.
double processingHeading(Canvas &c, const ProcessingSheet &s, double right)
{
    font(c, 18);
    printAt(c, (right - c.textWidth(kTitle)) / 2, c.currentY(), kTitle);
    c.print({});
    const double y0 = whole(c.currentY());
    // The small font must be set before the label widths and the line height are taken, or they
    // would be those of the title.
    font(c, 9);
    const double h = c.textHeight();
    printAt(c, 0, y0, kProcessingLabels);
    printAt(c, c.textWidth(QStringLiteral("  核销部门：")), y0, s.department);
    printAt(c, through(c, kProcessingLabels, QStringLiteral("日期：")), y0, shortDateText(s.date));
    printAt(c, c.textWidth(kProcessingLabels), y0, s.number);
    const double left = c.textWidth(kIndent);
    const double rule1 = y0 + h + h / 3;
    c.line(left, rule1, right, rule1);
    const double r = whole(c.textHeight(kRowMark));
    const double yh = rule1 + r / 3;
    printAt(c, 0, yh, kRowMark);
    for (int i = 0; i < s.headers.size(); ++i)
        printAt(c, s.anchors.value(i), yh, s.headers[i]);
    // With h and r both 180, the headers stand 60 below rule 1 and rule 2 lies 300 below it.
    const double rule2 = yh + h + r / 3;
    c.line(left, rule2, right, rule2);
    return rule2;
}

// Right-aligned to the end of its column's heading.
double rightEnd(const Canvas &c, const ProcessingSheet &s, int column, const QString &text)
{
    // A heading at 1000 that is 600 wide ends at 1600, so a text 250 wide starts at 1350.
    return s.anchors.value(column) + c.textWidth(s.headers.value(column)) - c.textWidth(text);
}

// Where a record's columns stand.
SlipColumns::Columns recordColumns(const Canvas &c, const RecordSheet &s)
{
    // The flags follow the order of kColumnLabels; those of 核销份数 and 金额 are set.
    return SlipColumns::place(c, kRecordHeading, kColumnLabels, {false, false, false, false, false, true, false, true},
                              s.lines);
}

void printColumns(Canvas &c, const SlipColumns::Columns &columns, double y, const QStringList &texts)
{
    // value(i) gives an empty text where a line has fewer cells than there are columns, so short
    // lines print without an index error.
    for (int i = 0; i < columns.at.size(); ++i)
        printAt(c, columns.x(c, i, texts.value(i)), y, texts.value(i));
}

// The four labels of a record's heading line, each followed by its value.
void recordFields(Canvas &c, const RecordSheet &s, double y)
{
    const QStringList labels{"核销部门：", "核销人：", "核销日期：", "编号："};
    // Must keep the order of the labels above, as the two lists are joined by index.
    const QStringList values{s.department, s.operatorName, s.date, s.number};
    const QList<double> at = SlipColumns::fields(c, kRecordLabels, labels, values);
    for (int i = 0; i < labels.size(); ++i)
        printAt(c, at[i], y, labels[i] + values[i]);
}

// Title, heading line, the column heading and its rules of a record; returns the y of the first row.
double recordHeading(Canvas &c, const RecordSheet &s, const SlipColumns::Columns &columns, const QString &title,
                     double top)
{
    font(c, 18);
    printAt(c, (c.scaleWidth() - c.textWidth(title)) / 2, top, title);
    c.print({});
    const double y0 = whole(c.currentY());
    // Rows are printed after this heading without setting a font again, so it has to leave size 12
    // behind on each new page.
    font(c, 12);
    const double h = c.textHeight();
    recordFields(c, s, y0);
    const double width = c.scaleWidth();
    const double rule1 = y0 + h + h / 3;
    c.line(0, rule1, width, rule1);
    const double r = whole(c.textHeight(kRecordHeading));
    const double yh = rule1 + r / 3;
    printColumns(c, columns, yh, kColumnLabels);
    const double rule2 = yh + h + r / 3;
    c.line(0, rule2, width, rule2);
    return rule2 + h; // one blank line
}

double recordLine(Canvas &c, const SlipColumns::Columns &columns, const QStringList &cells, double y)
{
    const double h = c.textHeight();
    // With h at 240, a line entered at 1000 prints at 1060 and returns 1300. That step of 300 is
    // the pitch of h + h/4 that drawRecord reserves; change both together.
    y = whole(y + h / 4);
    printColumns(c, columns, y, cells);
    return y + h;
}

void recordClosing(Canvas &c, const RecordSheet &s, const SlipColumns::Columns &columns, double y)
{
    const double h = c.textHeight();
    const double width = c.scaleWidth();
    const double rule3 = y + h / 4;
    c.line(0, rule3, width, rule3);
    const double yt = whole(rule3 + h / 4);
    const QString total = QStringLiteral("合计             ") + s.total;
    // The total ends at the right edge of the columns, however long its figure is.
    printAt(c, columns.end - c.textWidth(total), yt, total);
    const double rule4 = yt + h + whole(c.textHeight(kRecordHeading)) / 3;
    c.line(0, rule4, width, rule4);
    // Starts at the left edge that the heading line would have if it were centred on the page.
    printAt(c, (width - c.textWidth(kRecordHeading)) / 2, whole(rule4 + h / 4), tail());
}

void drawRecord(Canvas &c, Printer *printer, const RecordSheet &s, const QString &title, double top)
{
    c.setCurrentX(0);
    c.setCurrentY(0);
    font(c, 12);
    // Placed once, after the font is set, and reused for the heading and lines of each page, so
    // the columns stay in line across pages.
    const SlipColumns::Columns columns = recordColumns(c, s);
    double y = recordHeading(c, s, columns, title, top);
    const double h = c.textHeight();
    y = rowsOnPages(
        c, printer, y, h + h / 4, int(s.lines.size()), 3 * h,
        [&] { return recordHeading(c, s, columns, title, top); },
        [&](int i, double at) { return recordLine(c, columns, s.lines[i], at); });
    recordClosing(c, s, columns, y);
}

} // namespace

void printProcessing(Printer &printer, const ProcessingSheet &s)
{
    printer.setOrientation(QPageLayout::Landscape);
    printer.setScaleMode(Canvas::Twips);
    printer.setCurrentX(0);
    printer.setCurrentY(0);
    font(printer, 9);
    // The right end of the rules, which the title is also centred on: the anchor of the twelfth
    // column plus the width of this text.
    const double right = s.anchors.value(11) + printer.textWidth(QStringLiteral("未收款金额合计"));
    double y = processingHeading(printer, s, right);
    const double h = printer.textHeight();
    const auto row = [&](int i, double at) {
        const QStringList &cells = s.rows[i];
        at = whole(at + h / 4);
        // The row number is not among the cells; it is counted from 1 and runs on across pages.
        printAt(printer, printer.textWidth(QStringLiteral(" ")), at, QString::number(i + 1));
        for (int col = 0; col < 12; ++col) {
            const QString text = cells.value(col);
            // Columns 0 to 4 start at their anchors; columns 5 to 11 end where their headings end.
            printAt(printer, col < 5 ? s.anchors.value(col) : rightEnd(printer, s, col, text), at, text);
        }
        return at + h;
    };
    y = rowsOnPages(
        printer, &printer, y, h + h / 4, int(s.rows.size()), 3 * h,
        [&] { return processingHeading(printer, s, right); }, row);
    const double left = printer.textWidth(kIndent);
    const double rule3 = y + h / 3;
    printer.line(left, rule3, right, rule3);
    const double yt = whole(rule3 + h / 4);
    // The first total belongs to column 6, so six totals would fill columns 6 to 11, each ending
    // like the figures above it.
    for (int i = 0; i < s.totals.size(); ++i)
        printAt(printer, rightEnd(printer, s, 6 + i, s.totals[i]), yt, s.totals[i]);
    const double rule4 = yt + h + h / 3;
    printer.line(left, rule4, right, rule4);
    printAt(printer, (printer.scaleWidth() - printer.textWidth(kRowMark)) / 2, whole(rule4 + h / 4), tail());
    printer.endDoc();
}

void printRecord(Printer &printer, const RecordSheet &sheet)
{
    printer.setOrientation(QPageLayout::Portrait);
    printer.setScaleMode(Canvas::Twips);
    // The title starts at 500 twips on each page, because drawRecord passes this top to every
    // heading.
    drawRecord(printer, &printer, sheet, kTitle, 500);
    printer.endDoc();
}

void drawPreview(Canvas &page, const RecordSheet &sheet)
{
    page.setScaleMode(Canvas::Twips);
    // No printer is passed, so all lines go on this one page, however many there are.
    drawRecord(page, nullptr, sheet, QStringLiteral("票据核销记录"), 0);
}

} // namespace WriteOffSheets
