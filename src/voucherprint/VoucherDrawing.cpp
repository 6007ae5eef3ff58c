/*
 * Turns values into positioned texts for a voucher page, measured in millimetres. Cells and
 * amounts take their place from the layout's column grid and come back empty when the layout gives
 * no position or width for the column, so callers must test the result. Captions are measured
 * again whenever their text changes.
 */
#include "VoucherDrawing.h"

#include "session/AmountInCapitals.h"

namespace VoucherDrawing {

void setCaption(VoucherText &field, const QString &prefix, const QString &value)
{
    field.text = prefix + u':' + value;
    field.width = PageMetrics::width(field.font, field.text);
}

double rightEnd(const VoucherText &field)
{
    return field.left + PageMetrics::width(field.font, field.text);
}

std::optional<VoucherCell> cell(const VoucherLayout &layout, int column, double rowTop, const VoucherText &field,
                             const QString &text, const QString &probe, double wrappedOffset)
{
    const auto left = layout.gridX(column);
    const auto columnWidth = layout.columnWidth(column);
    if (!left || !columnWidth)
        return std::nullopt;
    VoucherCell c;
    c.columnWidth = *columnWidth;
    c.text = {text, *left + 1, rowTop + 2, *columnWidth - 1.25, field.font, true, false};
    // The probe is measured together with the text but not stored, so a cell can wrap before its
    // text alone fills the column. The test uses the field's own font; 9 point is set only
    // afterwards.
    if (PageMetrics::width(field.font, text + probe) > *columnWidth) {
        c.wrapped = true;
        c.text.top = rowTop + wrappedOffset;
        c.text.font.setPointSizeF(9);
    }
    // Blank text still returns a cell, only a hidden one.
    c.text.visible = !text.trimmed().isEmpty();
    return c;
}

std::optional<VoucherText> amount(const VoucherLayout &layout, int column, double top, const VoucherText &field,
                               const QString &text)
{
    const auto left = layout.gridX(column);
    const auto columnWidth = layout.columnWidth(column);
    if (!left || !columnWidth)
        return std::nullopt;
    // Ends a millimetre short of the right line, as far in as it starts from the left one.
    return VoucherText{text, *left + 1, top, *columnWidth - 2, field.font, true, true};
}

QString figures(Money value)
{
    return value.toString(2);
}

QString capitals(Money value)
{
    const QString words = AmountInCapitals(figures(value));
    // Empty words stay empty, so no lone 负 appears.
    return value.units() < 0 && !words.isEmpty() ? QStringLiteral("负") + words : words;
}

} // namespace VoucherDrawing
