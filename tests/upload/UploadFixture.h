#pragma once

#include <QString>

// Rows the upload tests share: departments D1 (mapped to package 博科, the first
// one named) and D2 (without a department mapping), a small chart of accounts,
// D1's account mappings in 博科 and one in the second package 用友, and the
// start months 202403 (payments and vouchers) and 202402 (claim submissions).
namespace UploadFixture {



// A confirmed claim; `changes` is a SET clause overriding columns.
QString claim(int id, const QString &number, const QString &changes = {});
// A claim line: account, summary ("NULL" for none), amount, tax, tax account ("NULL" for none, quoted otherwise).
QString claimLine(int claimId, const QString &account, const QString &summary, const QString &amount,
                  const QString &tax = QStringLiteral("NULL"), const QString &taxAccount = QStringLiteral("NULL"));
// An income (transfer = 0) or transfer voucher of D1 with its changes.
QString voucher(int id, const QString &number, int transfer, const QString &changes = {});



inline QString base()
{
    return QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('D0', '总公司'), ('D1', '物业一部'), "
        "('D2', '物业二部'), ('D3', '财务部');"
        "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号]) VALUES ('D0', NULL), ('D1', 'D0'), ('D2', 'D0'), "
        "('D3', 'D0');"
        "INSERT INTO [SystemSetup] ([Code], [Value]) VALUES ('第三方财务软件', '博科'), ('第三方财务软件', '用友'), "
        "('财务凭证起始年月', '202403'), ('报销单报批起始年月', '202402'), ('财务凭证接口IP', '本地');"
        "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('6602', '管理费用'), ('660201', '办公费'), "
        "('660202', '差旅费'), ('222101', '应交增值税'), ('222102', '进项税额'), ('6001', '主营业务收入');"
        "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [对应部门代号], [itemid], [dealerid]) "
        "VALUES ('博科', 'D1', 'K1', '1001', 'C1'), ('用友', 'D2', 'Y2', '2002', 'C2');"
        "INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [科目代号], [第三方科目代号], "
        "[第三方科目名称]) VALUES ('博科', 'D1', '660201', 'P660201', '办公费P'), "
        "('博科', 'D1', '660202', 'P660202', '差旅费P'), ('博科', 'D1', '222101', 'P222101', '增值税P'), "
        "('博科', 'D2', '222102', 'P222102', '进项P'), ('博科', 'D1', '6001', 'P6001', '收入P'), "
        "('用友', 'D1', '6602', 'Y6602', '管理费用Y');");
}

inline QString claim(int id, const QString &number, const QString &changes)
{
    QString sql = QStringLiteral(
                      "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报批日期], [审批通过], "
                      "[财务支付确认日期], [付款方式], [用友对应科目]) VALUES (%1, '%2', '日常报销', 'D1', "
                      "'2024-03-02 00:00:00', 1, '2024-03-05 10:00:00', '现金', '1001 库存现金');")
                      .arg(id)
                      .arg(number);
    if (!changes.isEmpty())
        sql += QStringLiteral("UPDATE [报销单表] SET %1 WHERE [报销单ID] = %2;").arg(changes).arg(id);
    return sql;
}

inline QString claimLine(int claimId, const QString &account, const QString &summary, const QString &amount,
                  const QString &tax, const QString &taxAccount)
{
    return QStringLiteral("INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) "
                          "VALUES (%1, '%2', %3, %4, %5, %6);")
        .arg(claimId)
        .arg(account, summary == QStringLiteral("NULL") ? summary : u'\'' + summary + u'\'', amount, tax, taxAccount);
}

inline QString voucher(int id, const QString &number, int transfer, const QString &changes)
{
    QString sql = QStringLiteral("INSERT INTO [收入凭证] ([ID], [凭证编号], [转帐], [收款部门编号], [凭证日期], [交审日期], "
                                 "[审批日期], [审批同意], [收款方式]) VALUES (%1, '%2', %3, 'D1', '2024-03-10 00:00:00', "
                                 "'2024-03-11 00:00:00', '2024-03-12 09:30:00', 1, '现金');")
                      .arg(id)
                      .arg(number)
                      .arg(transfer);
    if (!changes.isEmpty())
        sql += QStringLiteral("UPDATE [收入凭证] SET %1 WHERE [ID] = %2;").arg(changes).arg(id);
    return sql;
}

inline QString voucherLine(int voucherId, const QString &account, const QString &debit, const QString &credit)
{
    return QStringLiteral("INSERT INTO [收入凭证明细] ([凭证ID], [科目代号], [摘要], [借方金额], [贷方金额]) "
                          "VALUES (%1, '%2', '收费', %3, %4);")
        .arg(voucherId)
        .arg(account, debit, credit);
}

} // namespace UploadFixture
