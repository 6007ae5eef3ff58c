#include "UploadLine.h"

#include <algorithm>

bool UploadVoucher::operator==(const UploadVoucher &other) const
{
    return id == other.id && attachments == other.attachments && kind == other.kind
        && voucherNumber == other.voucherNumber && date == other.date && department == other.department
        && dealerId == other.dealerId && itemId == other.itemId && counterAccount == other.counterAccount
        && method == other.method && packageDepartment == other.packageDepartment;
}

UploadTotals totalsOf(const QList<UploadLine> &lines)
{
    UploadTotals totals;
    for (const UploadLine &line : lines) {
        totals.debit += line.debit;
        totals.credit += line.credit;
    }
    return totals;
}

bool anyUnmapped(const QList<UploadLine> &lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const UploadLine &line) { return line.isUnmapped(); });
}
