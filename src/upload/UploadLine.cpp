/*
 * Sums debit and credit separately over a list and finds whether a line is unmapped; an empty list
 * has none.
 */
#include "UploadLine.h"

#include <algorithm>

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
