#pragma once

#include <QDateTime>
#include <QString>

// What a single bill's row says of its use; a bill has no stored state.
struct BillUse
{
    QDateTime writtenOff; // 核销日期
    QDateTime voided;     // 作废日期
    QDateTime issued;     // 开票日期
    QDateTime paid;       // 收款日期
    QString issuingDepartment; // 开票部门编号
};

// Which of a bill's use dates name a day: all its status looks at.
struct BillDatesSet
{
    bool writtenOff = false;
    bool voided = false;
    bool issued = false;
    bool paid = false;
};

// "已核销", "已作废", "未使用", "预开" or "已使用": the first test that holds decides.
QString billStatus(const BillDatesSet &dates);
QString billStatus(const BillUse &bill);

// Still available: not issued by any department and not void; counted as remaining at issue.
bool isRemaining(const BillUse &bill);
