#pragma once

#include "VoucherPages.h"

#include <QString>

// What the audit window hands to the receipt print: the voucher's id and the
// captions of its display, printed exactly as handed over.
struct ReceiptInputs
{
    int voucherId = 0;
    QString numberCaption; // the voucher number with its page suffix, "SZ-2026-0001-01"
    QString voucherDate;
    QString unit;          // the department
    QString receiptMethod;
    QString submitted;
    QString attachments;   // the number of attached bills
    QString maker;         // "制单人：" and the name
    QString creditTotal;   // "贷方总计：…元"
    QString debitTotal;    // "借方总计：…元"
    QString kindFlag;      // "1" for a transfer voucher; empty or "0" for a receipt voucher

    bool isTransfer() const;
    // The voucher number up to and including its last "-", so a number that holds "-" stays whole.
    QString sheetPrefix() const;
};

struct ReceiptSheet
{
    QString number; // the prefix and the sheet number, two digits at least
    VoucherPages::Page lines;
};

// ceil(n / 7) sheets, and one empty sheet for a voucher without lines.
QList<ReceiptSheet> receiptSheets(const ReceiptInputs &inputs, const QList<IncomeVouchers::Line> &lines);
