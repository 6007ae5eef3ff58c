/*
 * Derives a bill's status from which of its dates are set; the row overload reduces the dates to
 * flags, so both agree.
 */
#include "BillStatus.h"

QString billStatus(const BillDatesSet &dates)
{
    // Tested before voided, so a bill with both dates reads 已核销.
    if (dates.writtenOff)
        return QStringLiteral("已核销");
    if (dates.voided)
        return QStringLiteral("已作废");
    if (!dates.issued)
        return QStringLiteral("未使用");
    if (!dates.paid)
        return QStringLiteral("预开");
    return QStringLiteral("已使用");
}

QString billStatus(const BillUse &bill)
{
    return billStatus(BillDatesSet{bill.writtenOff.isValid(), bill.voided.isValid(), bill.issued.isValid(),
                                   bill.paid.isValid()});
}

bool isRemaining(const BillUse &bill)
{
    return bill.issuingDepartment.isEmpty() && !bill.issued.isValid() && !bill.voided.isValid();
}
