#pragma once

#include "session/core/Outcome.h"

class Canvas;
struct VoucherPage;

namespace VoucherPrinting {

// Draws the page on a canvas in millimetres, at the page's own coordinates from the corner of
// the printable area: fixed texts, shown fields, text cells by the two-line rule, amounts
// (right-aligned as on screen), the shown extras, then the ruled lines. Throws PrintError.
void drawPage(const VoucherPage &page, Canvas &canvas);

// One print job of one sheet on the printer in use; refused with "打印失败：" and the reason
// when the job cannot start or finish.
Outcome printPage(const VoucherPage &page);

} // namespace VoucherPrinting
