#pragma once

#include "ReceiptSheets.h"

struct VoucherPage;

// What the receipt window's opener puts in its labels for the header.
struct ReceiptHeader
{
    QString creationDate;  // a date text, or empty
    QString department;
    QString method;
    QString attachments;
    QString kindTag;       // empty or 0 for a receipt voucher, another number for a transfer voucher
    QString preparer;
    QString approver;
    QString debitTotalText;
    QString creditTotalText;
};

namespace ReceiptVoucherDrawing {

// The lines a sheet holds: seven, or fewer when the layout has fewer detail rows.
int linesPerSheet(const VoucherPage &page);

// Draws one sheet on the page's bare layout: the header, its rows, the sheet's own totals.
void draw(VoucherPage &page, const ReceiptSheet &sheet, const ReceiptHeader &header);

} // namespace ReceiptVoucherDrawing
