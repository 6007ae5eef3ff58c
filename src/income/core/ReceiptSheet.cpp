/*
 * Derives the receipt print's sheet numbers and its transfer flag from captions handed over as
 * text.
 */
#include "ReceiptSheet.h"

bool ReceiptInputs::isTransfer() const
{
    bool ok = false;
    const double flag = kindFlag.trimmed().toDouble(&ok);
    return ok && flag != 0;
}

QString ReceiptInputs::sheetPrefix() const
{
    // "SZ-2026-0001-01" gives "SZ-2026-0001-", so the second sheet becomes "SZ-2026-0001-02"
    // whichever page the caption named.
    const qsizetype dash = numberCaption.lastIndexOf(u'-');
    return dash < 0 ? QString() : numberCaption.left(dash + 1);
}

QList<ReceiptSheet> receiptSheets(const ReceiptInputs &inputs, const QList<IncomeVouchers::Line> &lines)
{
    QList<VoucherPages::Page> pages = VoucherPages::cut(lines);
    if (pages.isEmpty())
        pages.append(VoucherPages::Page());
    QList<ReceiptSheet> sheets;
    for (int k = 0; k < pages.size(); ++k)
        sheets.append(ReceiptSheet{inputs.sheetPrefix() + VoucherPages::pageSuffix(k + 1), pages.at(k)});
    return sheets;
}
