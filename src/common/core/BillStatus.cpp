#include "BillStatus.h"

QString billStatus(const BillUse &bill)
{
    if (bill.writtenOff.isValid())
        return QStringLiteral("已核销");
    if (bill.voided.isValid())
        return QStringLiteral("已作废");
    if (!bill.issued.isValid())
        return QStringLiteral("未使用");
    if (!bill.paid.isValid())
        return QStringLiteral("预开");
    return QStringLiteral("已使用");
}

bool isRemaining(const BillUse &bill)
{
    return bill.issuingDepartment.isEmpty() && !bill.issued.isValid() && !bill.voided.isValid();
}
