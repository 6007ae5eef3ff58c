#pragma once

#include "VoucherPage.h"

#include <optional>

class Money;

// What both voucher drawings do alike on the page.
namespace VoucherDrawing {

// The field's caption becomes prefix, ":" and value; the field sizes itself to it.
void setCaption(VoucherText &field, const QString &prefix, const QString &value);
// The field's right end once its caption is set.
double rightEnd(const VoucherText &field);

// The text cell of a detail line in `column`, with its top `rowTop` + 2 or, when the text and
// `probe` do not fit the column, two lines at 9 points from `rowTop` + `wrappedOffset`.
// Measured in the font of the column's field. None when the layout lacks the column.
std::optional<VoucherCell> cell(const VoucherLayout &layout, int column, double rowTop, const VoucherText &field,
                             const QString &text, const QString &probe, double wrappedOffset);
// An amount right-aligned in `column`, one millimetre in from its ruled lines, in the field's font.
std::optional<VoucherText> amount(const VoucherLayout &layout, int column, double top, const VoucherText &field,
                               const QString &text);

// The ruled rows a voucher's lines may take: the rows under the title band that end above the
// totals slot "合计(大写)", or above the layout's last horizontal line when it has no such slot.
int detailRows(const VoucherLayout &layout);
// Refused when the voucher has more lines than the layout has detail rows for.
Outcome fitRows(int lines, int rows);

// "#0.00": at least one digit before the point and exactly two after it.
QString figures(Money value);

} // namespace VoucherDrawing
