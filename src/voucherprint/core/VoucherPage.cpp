/*
 * Copies a stored layout onto a page, builds the bare drawing from it and measures text in
 * millimetres. Loading works on a local layout and hands it to reset only once it is done.
 * Clearing turns each layout field back into a visible, left-aligned text showing its key, which
 * keeps the two lists in the same order. The measuring functions share one fixed device, and the
 * splitting of a wide cell rests on the widths they give.
 */
#include "VoucherPage.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>

void VoucherPage::reset(const VoucherLayout &newLayout)
{
    layout = newLayout;
    clearDrawing();
}

void VoucherPage::clearDrawing()
{
    fields.clear();
    for (const LayoutField &field : layout.fields)
        fields.append({field.key, field.left, field.top, field.width, field.font.font(), true, false});
    cells.clear();
    amounts.clear();
    extras.clear();
    attachmentIcon.reset();
}

Outcome loadVoucherPage(Connection &connection, VoucherPage &page)
{
    return outcomeOf([&] {
        VoucherLayout layout;
        const Outcome loaded = VoucherLayouts::loadFirst(connection, layout);
        if (loaded.isDone())
            page.reset(layout);
        return loaded;
    });
}

namespace PageMetrics {

namespace {

// A fine device of its own, so that measures do not depend on the screen.
const QImage &measuringDevice()
{
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 1200 / 0.0254 is 47244.09, rounded to 47244 dots per metre, which is 1200 dots per inch.
        const int dotsPerMetre = int(std::lround(1200 / 0.0254));
        i.setDotsPerMeterX(dotsPerMetre);
        i.setDotsPerMeterY(dotsPerMetre);
        return i;
    }();
    return image;
}

double toMillimetres(double pixels)
{
    return pixels * 25.4 / measuringDevice().logicalDpiX();
}

} // namespace

QFont pageFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(9);
    return font;
}

double width(const QFont &font, const QString &text)
{
    return toMillimetres(QFontMetricsF(font, &measuringDevice()).horizontalAdvance(text));
}

double height(const QFont &font)
{
    return toMillimetres(QFontMetricsF(font, &measuringDevice()).height());
}

int firstLineLength(double columnWidth, double widthAtNine, int characters)
{
    if (characters <= 0 || widthAtNine <= 0)
        return 0;
    // Ten characters 40 mm wide at 9 points average 4 mm, so a 20 mm column takes 20 / 4 - 1 = 4
    // of them.
    const double n = columnWidth / (widthAtNine / characters) - 1;
    return int(std::nearbyint(n)); // halves to the even neighbour
}

CellLines cellLines(const VoucherCell &cell)
{
    const QString &text = cell.text.text;
    if (width(cell.text.font, text) <= cell.columnWidth)
        return {text, QString(), false};
    QFont nine = cell.text.font;
    nine.setPointSizeF(9);
    const int k = firstLineLength(cell.columnWidth, width(nine, text), int(text.size()));
    // Returned before the split below, because QString::left takes a negative count as the whole
    // text.
    if (k <= 0)
        return {QString(), text, true};
    return {text.left(k), text.mid(k), true};
}

} // namespace PageMetrics
