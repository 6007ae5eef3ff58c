/*
 * Sends a voucher page to a canvas at its millimetre coordinates, and wraps that drawing in one
 * print job. drawPage works on whatever canvas it is given and lets errors pass; printPage gives
 * it the printer and turns a PrintError into a refused outcome.
 */
#include "VoucherPrinting.h"

#include "voucherprint/core/VoucherPage.h"
#include "ui/Printer.h"

namespace VoucherPrinting {

namespace {

void printAt(Canvas &canvas, const QFont &font, double left, double top, const QString &text)
{
    canvas.setFont(font);
    canvas.setCurrentX(left);
    canvas.setCurrentY(top);
    canvas.print(text);
}

void printText(Canvas &canvas, const VoucherText &t)
{
    if (!t.visible || t.text.isEmpty())
        return;
    // The font must be set before textWidth, which measures for the right-aligned start: a text 12
    // wide in a field at 100 with width 30 starts at 118.
    canvas.setFont(t.font);
    const double left = t.rightAligned ? t.left + t.width - canvas.textWidth(t.text) : t.left;
    printAt(canvas, t.font, left, t.top, t.text);
}

void printCell(Canvas &canvas, const VoucherCell &cell)
{
    const VoucherText &t = cell.text;
    if (!t.visible)
        return;
    const PageMetrics::CellLines lines = PageMetrics::cellLines(cell);
    // An unsplit cell keeps its own font and exact top; only split lines get 9 point and the half
    // millimetre offset.
    if (!lines.split) {
        printAt(canvas, t.font, t.left, t.top, t.text);
        return;
    }
    QFont nine = t.font;
    nine.setPointSizeF(9);
    printAt(canvas, nine, t.left, t.top + 0.5, lines.first);
    printAt(canvas, nine, t.left, t.top + PageMetrics::height(nine) + 0.5, lines.second);
}

} // namespace

void drawPage(const VoucherPage &page, Canvas &canvas)
{
    // Set before anything is drawn, because every coordinate below is in millimetres.
    canvas.setScaleMode(Canvas::Millimeters);
    for (const LayoutText &text : page.layout.texts)
        printAt(canvas, text.font.font(), text.left, text.top, text.text);
    for (const VoucherText &field : page.fields)
        printText(canvas, field);
    for (const VoucherText &extra : page.extras)
        printText(canvas, extra);
    for (const VoucherCell &cell : page.cells)
        printCell(canvas, cell);
    for (const VoucherText &amount : page.amounts)
        printText(canvas, amount);
    for (const LayoutLine &line : page.layout.lines) {
        canvas.setDrawWidth(line.width);
        canvas.line(line.x1, line.y1, line.x2, line.y2);
    }
}

Outcome printPage(const VoucherPage &page)
{
    Printer &printer = Printer::instance();
    try {
        drawPage(page, printer);
        // Ending the job stays inside the try, so a failure at this last step is reported like one
        // during drawing.
        printer.endDoc();
    } catch (const PrintError &error) {
        // Drops the unfinished job, so that its output does not run into the next one.
        printer.killDoc();
        return Outcome::refused(QStringLiteral("打印失败：") + error.description(), Dialogs::Icon::Critical,
                                QStringLiteral("系统提示"));
    }
    return Outcome::done();
}

} // namespace VoucherPrinting
