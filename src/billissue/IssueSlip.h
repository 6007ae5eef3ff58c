#pragma once

#include "billissue/core/IssueSlipContent.h"

#include <QDate>

#include <functional>

class Canvas;

// The issue slip ("票据领用清单"): a heading naming department, recipient, date and record
// number, one row per book, the total and a line for the print date and the signature.
namespace IssueSlip {

// Draws the slip; with `newPage` a new page follows every 50th row (paper), without it the
// rows run on down the one page (the preview).
void draw(Canvas &canvas, Variant variant, const Content &content, const QDate &printDate,
          const std::function<void()> &newPage = {});

// Prints the slip in portrait as one job. Returns the printer's failure, empty when printed.
QString print(Variant variant, const Content &content, const QDate &printDate);

} // namespace IssueSlip
