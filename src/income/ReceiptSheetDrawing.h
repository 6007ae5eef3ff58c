#pragma once

#include "income/core/ReceiptSheet.h"

class Canvas;

// The fixed layout in millimetres on a printer or a preview page; `onPrinter`
// narrows the account code cell as the printed sheet has it.
void drawReceiptSheet(Canvas &canvas, const QString &companyName, const ReceiptInputs &inputs,
                      const ReceiptSheet &sheet, bool onPrinter);

// One table cell: 10.5 pt, else 8 pt, and a left-aligned text that still does
// not fit goes on two lines; a right-aligned one drops to 7 pt.
void writeCell(Canvas &canvas, const QString &text, double rowTop, double left, double width, bool rightAligned);
