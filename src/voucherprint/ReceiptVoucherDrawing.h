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

// Draws one sheet on the page's bare layout: the header, seven rows, the sheet's own totals.
void draw(VoucherPage &page, const ReceiptSheet &sheet, const ReceiptHeader &header);

} // namespace ReceiptVoucherDrawing
