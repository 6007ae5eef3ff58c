/*
 * Page geometry shared by the voucher drawings: captions, column cells, amounts and the count of
 * usable rows. Columns and rows are looked up in the layout's grid by 1-based number, and a
 * missing column gives no result, so the caller skips it. The functions build values and leave
 * appending them to the page to the caller.
 */
#include "VoucherDrawing.h"

#include "base/Money.h"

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

// The probe is never printed; its width is slack the text must leave free. In a column of 40, a
// text of 38 with a probe of 4 makes 42 and wraps, though the text alone would fit.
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
    if (PageMetrics::width(field.font, text + probe) > *columnWidth) {
        c.wrapped = true;
        c.text.top = rowTop + wrappedOffset;
        c.text.font.setPointSizeF(9);
    }
    // A blank text still yields a cell, only an invisible one.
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

int detailRows(const VoucherLayout &layout)
{
    std::optional<double> totalsMiddle;
    for (const LayoutField &field : layout.fields) {
        if (field.key != QStringLiteral("合计(大写)"))
            continue;
        // The slot's middle lies inside the totals row, whatever small offset its top has from the row's line.
        const double middle = field.top + PageMetrics::height(field.font.font()) / 2;
        // If the layout has several such slots, the highest one bounds the rows.
        totalsMiddle = totalsMiddle ? std::min(*totalsMiddle, middle) : middle;
    }
    int rows = 0;
    while (const auto bottom = layout.gridY(rows + 3)) {
        if (totalsMiddle && *bottom > *totalsMiddle)
            break;
        ++rows;
    }
    return rows;
}

Outcome fitRows(int lines, int rows)
{
    if (lines <= rows)
        return Outcome::done();
    return Outcome::refused(QStringLiteral("凭证有%1行明细，凭证自定义格式只有%2行明细行，凭证无法显示！\n"
                                           "请先在凭证自定义格式中增加明细行。")
                                .arg(lines)
                                .arg(rows),
                            Dialogs::Icon::Information, QStringLiteral("系统提示"));
}

QString figures(Money value)
{
    return value.toString(2);
}

} // namespace VoucherDrawing
