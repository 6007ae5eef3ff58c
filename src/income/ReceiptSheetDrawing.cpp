/*
 * Draws one voucher page on a canvas 190 units wide: titles, captions, the empty grid, then the
 * values over it and the page's sums in the last row. The canvas carries position and font from
 * call to call, and text is measured in the current font, so each size must be set before
 * measuring or writing. writeCell may leave a smaller font behind, which is why the body size is
 * set again before text written without it.
 */
#include "ReceiptSheetDrawing.h"

#include "base/AmountInCapitals.h"
#include "ui/Canvas.h"

#include <cmath>

namespace {

constexpr double kSheetWidth = 190;
constexpr double kRow = 6.2;
constexpr double kBody = 10.5;

void writeAt(Canvas &canvas, double x, double y, const QString &text)
{
    canvas.setCurrentX(x);
    canvas.setCurrentY(y);
    canvas.print(text);
}

void writeCentred(Canvas &canvas, double y, const QString &text)
{
    writeAt(canvas, (kSheetWidth - canvas.textWidth(text)) / 2, y, text);
}

struct Column
{
    double left;
    double right;
    const char *head;
};

// These edges are repeated as plain numbers in drawTable's verticals and in the cell positions of
// drawReceiptSheet; move them together.
const Column kColumns[] = {{0, 68.2, "摘   要"}, {68.2, 94.5, "科目代码"}, {94.5, 151.5, "科目名称"},
                           {151.5, 171.5, "借方金额"}, {171.5, 190, "贷方金额"}};

QString slotAmount(const VoucherPages::Page &lines, int slot, bool debit)
{
    // Slots past the last line give an empty text, as at() must not be called beyond the end.
    if (slot >= lines.size())
        return {};
    const IncomeVouchers::Line &line = lines.at(slot);
    return VoucherPages::amountText(debit ? line.debit : line.credit);
}

void drawTable(Canvas &canvas, double top)
{
    // Nine rows: the headings, seven lines and the total, 9 * 6.2 = 55.8 units high, closed by ten
    // horizontals.
    const double bottom = top + 9 * kRow;
    for (int k = 0; k <= 9; ++k)
        canvas.line(0, top + k * kRow, kSheetWidth, top + k * kRow);
    for (double x : {0.0, 151.5, 171.5, 190.0})
        canvas.line(x, top, x, bottom);
    // These two stop above the total row, leaving it open for the amount in capitals.
    for (double x : {68.2, 94.5})
        canvas.line(x, top, x, bottom - kRow);
    canvas.line(10, bottom - kRow, 10, bottom);
    canvas.setFontSize(kBody);
    for (const Column &c : kColumns) {
        const QString head = QString::fromUtf8(c.head);
        const double width = c.right - c.left;
        writeAt(canvas, c.left + (width - canvas.textWidth(head)) / 2, top + canvas.textHeight() / 3, head);
    }
    const QString total = QStringLiteral("合计");
    writeAt(canvas, (10 - canvas.textWidth(total)) / 2, bottom - kRow + canvas.textHeight() / 3, total);
}

} // namespace

// Shrinks before it splits: 10.5 pt, then 8 pt if too wide. Right-aligned text may go on to 7 pt
// and stays on one line; left-aligned text breaks into two.
void writeCell(Canvas &canvas, const QString &text, double rowTop, double left, double width, bool rightAligned)
{
    canvas.setFontSize(kBody);
    if (canvas.textWidth(text) > width)
        canvas.setFontSize(8);
    if (rightAligned) {
        if (canvas.textWidth(text) > width)
            canvas.setFontSize(7);
        const double h = canvas.textHeight();
        // The 1 unit inset keeps figures off the border: a debit cell ends at 153 + 19 - 1 = 171,
        // before the line at 171.5.
        writeAt(canvas, left + width - canvas.textWidth(text) - 1, rowTop + (kRow - h) / 2, text);
        return;
    }
    if (canvas.textWidth(text) <= width) {
        writeAt(canvas, left, rowTop + (kRow - canvas.textHeight()) / 2, text);
        return;
    }
    // Too wide even at 8 pt: two lines, split after as many characters as fit on average.
    const double average = canvas.textWidth(text) / text.size();
    // For a width of 66 and 40 characters measuring 100, the average is 2.5 and 26.4 rounds to 26,
    // leaving 14 for the second line. That line takes all the rest, however long.
    const int n = int(std::nearbyint(width / average));
    const double lineHeight = canvas.textHeight(QStringLiteral("测"));
    writeAt(canvas, left, rowTop + 0.5, text.left(n));
    writeAt(canvas, left, rowTop + 0.5 + lineHeight, text.mid(n));
}

void drawReceiptSheet(Canvas &canvas, const QString &companyName, const ReceiptInputs &inputs,
                      const ReceiptSheet &sheet, bool onPrinter)
{
    const bool receipt = !inputs.isTransfer();
    canvas.setFontName(QStringLiteral("宋体"));
    canvas.setFontSize(16);
    canvas.setFontBold(true);
    writeCentred(canvas, 0, companyName);
    // Steps down while the font is still 16 pt, so the gap follows the company name's height.
    canvas.setCurrentY(canvas.currentY() + canvas.textHeight());
    canvas.setFontSize(14);
    const QString title = QStringLiteral("核  算  凭  证");
    writeCentred(canvas, canvas.currentY(), title);
    canvas.setFontBold(false);
    canvas.setCurrentY(canvas.currentY() + canvas.textHeight());

    canvas.setFontSize(kBody);
    // Read after the body size is set: the caption rows and the table top are spaced by two lines
    // of that size.
    const double y1 = canvas.currentY();
    const double line = canvas.textHeight();
    const double y2 = y1 + 2 * line;
    const double y3 = y2 + 2 * line;
    writeAt(canvas, 0, y1, receipt ? QStringLiteral("凭证类型：收款凭证") : QStringLiteral("凭证类型：转帐凭证"));
    writeAt(canvas, 53, y1, QStringLiteral("凭证日期："));
    writeAt(canvas, 101, y1, QStringLiteral("凭证编号："));
    writeAt(canvas, 160, y1, QStringLiteral("附件张数："));
    writeAt(canvas, 0, y2, QStringLiteral("核算单位："));
    if (receipt)
        writeAt(canvas, 101, y2, QStringLiteral("收款方式："));

    drawTable(canvas, y3);
    const double bottom = y3 + 9 * kRow;

    canvas.setFontSize(kBody);
    // Values start 17 units after their captions: 53 to 70, 101 to 118, 160 to 177.
    writeAt(canvas, 70, y1, inputs.voucherDate);
    writeAt(canvas, 118, y1, sheet.number);
    writeAt(canvas, 177, y1, inputs.attachments);
    writeAt(canvas, 17, y2, inputs.unit);
    if (receipt)
        writeAt(canvas, 118, y2, inputs.receiptMethod);

    const double signY = bottom + canvas.textHeight(QStringLiteral("合计")) / 3;
    writeAt(canvas, 160, signY, inputs.maker);
    writeAt(canvas, 2, signY, inputs.debitTotal);
    writeAt(canvas, 2, signY + 4, inputs.creditTotal);

    for (int i = 0; i < VoucherPages::kLinesPerPage; ++i) {
        // Row 0 holds the headings, so slot 0 starts at y3 + 6.2 and slot 6 at y3 + 37.2 + 6.2 =
        // y3 + 43.4, right above the total row.
        const double top = y3 + kRow * (i + 1);
        const IncomeVouchers::Line line = sheet.lines.value(i);
        writeCell(canvas, line.summary, top, 1, 66, false);
        // The printer gets a slightly narrower limit, so a long code shrinks or splits sooner
        // there.
        writeCell(canvas, line.accountCode, top, 69, onPrinter ? 24 : 25, false);
        writeCell(canvas, line.accountName, top, 95.5, 56, false);
        writeCell(canvas, slotAmount(sheet.lines, i, true), top, 153, 19, true);
        writeCell(canvas, slotAmount(sheet.lines, i, false), top, 171.5, 19, true);
    }

    const double totalTop = bottom - kRow;
    const Money credit = VoucherPages::creditSum(sheet.lines);
    // Only a receipt spells the amount out; a transfer leaves this part of the row blank.
    if (receipt) {
        canvas.setFontSize(kBody);
        const double h = canvas.textHeight(QStringLiteral("金"));
        writeAt(canvas, 11, totalTop + (kRow - h) / 2, QStringLiteral("大写：") + amountInCapitals(credit));
    }
    // Sums of this sheet's lines, whereas the totals under the table come ready-made in the
    // inputs.
    writeCell(canvas, VoucherPages::debitSum(sheet.lines).toString(2), totalTop, 153, 19, true);
    writeCell(canvas, credit.toString(2), totalTop, 171.5, 19, true);
}
