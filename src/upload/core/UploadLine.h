#pragma once

#include "base/Money.h"

#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>

// What every line of one voucher carries alike (a claim's payment voucher, an income or transfer
// voucher): held once and shared by its lines, so that a long list keeps only the line's own values per line.
struct UploadVoucher : QSharedData
{
    QString kind;             // 凭证类型
    QString voucherNumber;    // 凭证编号
    QString date;             // 凭证日期, yyyy-MM-dd
    QString department;       // 部门名称: code, a blank, name
    QString dealerId;         // dealerid
    QString itemId;           // itemid
    QString counterAccount;   // 用友对应科目
    QString method;           // 交易方式
    QString packageDepartment; // 对应部门代号
    int attachments = 0;      // 凭证附件数
    int id = 0;               // 报销单ID of a claim, ID of an income or transfer voucher

    bool operator==(const UploadVoucher &other) const;
    QString departmentCode() const { return department.section(u' ', 0, 0); }
    QString departmentName() const { return department.section(u' ', 1); }
};

// One line of an upload list: what the extractions produce, the protocol sends
// as one DATA message and the marking stamps by its record id.
struct UploadLine
{
    int number = 0;           // 序: place in the list, from 1
    // Read through a const line: writing through it gives this line a voucher of its own.
    QSharedDataPointer<UploadVoucher> voucher{new UploadVoucher};
    QString summary;          // 摘要
    QString accountCode;      // 科目代号
    QString accountName;      // 科目名称
    Money debit;              // 借方金额
    Money credit;             // 贷方金额
    QString packageAccountCode; // 第三方科目代号
    QString packageAccountName; // 第三方科目名称

    bool isUnmapped() const { return packageAccountCode.isEmpty(); }
};
// Moved, not copied, when a long list grows.
Q_DECLARE_TYPEINFO(UploadLine, Q_RELOCATABLE_TYPE);

namespace VoucherKind {
inline const QString Payment = QStringLiteral("付款凭证");
inline const QString Income = QStringLiteral("收入凭证");
inline const QString Transfer = QStringLiteral("转帐凭证");
} // namespace VoucherKind

// The lines' debit and credit sums.
struct UploadTotals
{
    Money debit;
    Money credit;
};

UploadTotals totalsOf(const QList<UploadLine> &lines);
// Whether a line lacks its package account: the upload is refused then.
bool anyUnmapped(const QList<UploadLine> &lines);
