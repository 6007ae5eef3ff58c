/*
 * Lays out the issue slip on a canvas and sends it to the printer. draw() works from the top down:
 * title, a line of four fields, column headings between two rules, rows, total and closing line,
 * each placed from the height of the one above. print() passes it a function for new pages, and
 * only with one does draw() break the page. The variant sets the title's height and the column
 * heading; the rest of the layout follows the same steps for preview and paper.
 */
#include "IssueSlip.h"

#include "ui/Canvas.h"
#include "base/DateText.h"
#include "base/Money.h"
#include "ui/Printer.h"
#include "ui/SlipColumns.h"

#include <cmath>

namespace IssueSlip {

namespace {

const QString kFont = QStringLiteral("宋体");
const QString kTitle = QStringLiteral("票据领用清单");
const QString kDepartmentLabel = QStringLiteral("领用部门：");
// Each constant extends the one before it, so this order of definitions must stay; kHeadingLine
// ends up with all four labels and their spacing.
const QString kRecipientLabel = kDepartmentLabel + QString(32, u' ') + QStringLiteral("领用人：");
const QString kDateLabel = kRecipientLabel + QString(9, u' ') + QStringLiteral("领用日期：");
const QString kHeadingLine = kDateLabel + QString(15, u' ') + QStringLiteral("编号：");
const QString kTotalLabel = QStringLiteral("合计") + QString(13, u' ');
constexpr int kRowsPerPage = 50;

double titleTop(Variant variant)
{
    switch (variant) {
    case Variant::IssueWindow: return 10;
    case Variant::RecordsWindow: return 500;
    case Variant::Preview: break;
    }
    return 0;
}

void printAt(Canvas &canvas, double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    canvas.setCurrentX(x);
    canvas.setCurrentY(y);
    canvas.print(text);
}

// By column: the sixth and eighth, copies and amount, stand to the right.
const QList<bool> kRightAligned = {false, false, false, false, false, true, false, true};

// The rows as printed: amounts with two decimals.
QList<QStringList> printedRows(const QList<QStringList> &rows)
{
    QList<QStringList> printed;
    // Each row is copied, so the caller's content keeps its unformatted amounts.
    for (QStringList cells : rows) {
        if (cells.size() > 7)
            cells[7] = amountText(cells[7]);
        printed << cells;
    }
    return printed;
}

void printColumns(Canvas &canvas, const SlipColumns::Columns &columns, const QStringList &texts, double top)
{
    for (int c = 0; c < columns.at.size() && c < texts.size(); ++c)
        printAt(canvas, columns.x(canvas, c, texts[c]), top, texts[c]);
}

} // namespace

void draw(Canvas &canvas, Variant variant, const Content &content, const QDate &printDate,
          const std::function<void()> &newPage)
{
    canvas.setScaleMode(Canvas::Twips);
    const double width = canvas.scaleWidth();
    canvas.setFontName(kFont);
    canvas.setFontSize(18);
    // Text is measured in the font set at that moment, so the height is taken here and again after
    // the size changes.
    const double l18 = canvas.textHeight();
    const double top = titleTop(variant);
    printAt(canvas, (width - canvas.textWidth(kTitle)) / 2, top, kTitle);
    const double y1 = std::round(top + 2 * l18);

    canvas.setFontSize(10.5);
    const double l10 = canvas.textHeight();
    const double h = std::round(l10);
    const QStringList labels = {QStringLiteral("领用部门："), QStringLiteral("领用人："), QStringLiteral("领用日期："),
                                QStringLiteral("编号：")};
    const QStringList values = {content.department, content.recipient, content.date, content.number};
    const QList<double> fieldsAt = SlipColumns::fields(canvas, kHeadingLine, labels, values);
    for (int i = 0; i < labels.size(); ++i) {
        printAt(canvas, fieldsAt[i], y1, labels[i]);
        printAt(canvas, fieldsAt[i] + canvas.textWidth(labels[i]), y1, values[i]);
    }

    const double rule1 = y1 + l10 + l10 / 3;
    canvas.line(0, rule1, width, rule1);
    const QString heading = columnHeading(variant);
    const QList<QStringList> rows = printedRows(content.rows);
    // Placed once from all the formatted rows, so the columns keep the same positions on each
    // page.
    const SlipColumns::Columns columns = SlipColumns::place(canvas, heading, kColumnWords, kRightAligned, rows);
    const double headingTop = rule1 + h / 3;
    printColumns(canvas, columns, kColumnWords, headingTop);
    const double rule2 = headingTop + l10 + h / 3;
    canvas.line(0, rule2, width, rule2);

    const double pageHeight = canvas.scaleHeight();
    double rowTop = std::round(rule2 + l10 / 4);
    double rule3 = rule2 + l10 / 4;
    int onPage = 0;
    const auto nextPage = [&] {
        newPage();
        // A further page has no title or headings: its first row stands a quarter of a line from
        // the top.
        rowTop = std::round(l10 / 4);
        rule3 = l10 / 4;
        onPage = 0;
    };
    for (const QStringList &row : rows) {
        // A row that would run off the sheet goes to the next one, so no row is lost.
        if (newPage && onPage > 0 && rowTop + l10 > pageHeight)
            nextPage();
        printColumns(canvas, columns, row, rowTop);
        ++onPage;
        // Taken before rowTop moves on. With a line height of 200 and a row at 1000, the rule and
        // the next row both come to 1250.
        rule3 = rowTop + l10 + l10 / 4;
        rowTop = std::round(rowTop + l10 + l10 / 4);
        // The page turns right after the fiftieth row, so a slip of exactly 50 rows has its total
        // on a fresh page.
        if (newPage && onPage == kRowsPerPage)
            nextPage();
    }
    // The total and the closing line stay together on a sheet.
    if (newPage && rule3 + l10 / 2 + 2 * l10 + h / 3 + l10 / 4 > pageHeight)
        nextPage();
    canvas.line(0, rule3, width, rule3);

    const double headingWidth = canvas.textWidth(heading);
    const QString totalLine = kTotalLabel + content.total;
    const double totalTop = std::round(rule3 + l10 / 4);
    // Set back by its own width, so the total ends at columns.end however long the amount is.
    printAt(canvas, columns.end - canvas.textWidth(totalLine), totalTop, totalLine);
    const double rule4 = totalTop + l10 + h / 3;
    canvas.line(0, rule4, width, rule4);
    const QString closing = QStringLiteral("打印日期 ") + shortDateText(printDate)
                            + QString(24, u' ') + QStringLiteral("签字：");
    printAt(canvas, (width - headingWidth) / 2, std::round(rule4 + l10 / 4), closing);
}

QString print(Variant variant, const Content &content, const QDate &printDate)
{
    Printer &printer = Printer::instance();
    try {
        // The write-off slip leaves the printer in landscape; this slip is always portrait.
        printer.setOrientation(QPageLayout::Portrait);
        draw(printer, variant, content, printDate, [&printer] { printer.newPage(); });
        printer.endDoc();
    } catch (const PrintError &e) {
        // Drops the unfinished job before the reason is returned; an empty result means success.
        printer.killDoc();
        return e.description();
    }
    return {};
}

} // namespace IssueSlip
