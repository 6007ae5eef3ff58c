#pragma once

#include <QString>

// An office's file is mostly history: `claims` claims of departments D1 to D3 over the years before
// 2024, numbered in the order they were made, each with a line, paid by cash, cheque or online bank
// and uploaded; every 100th shared out over D1 and D2 instead, its generated claims uploaded (the
// shared claim never is); an income or transfer voucher of one line for every five claims, uploaded.
// Keys start at 1 000 000, clear of a test's own rows. Then the engine's statistics of the file, as
// an office's own has them.
namespace OfficeHistory {

inline QString sql(int claims = 3000)
{
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
               "c(i, day) AS (SELECT i, datetime('2016-01-04', '+' || (i * 2900 / %1) || ' days') FROM n) "
               "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], "
               "[审批日期], [审批通过], [出纳退回], [财务支付确认日期], [付款方式], [上传日期]) "
               "SELECT 1000000 + i, printf('H%07d', i), CASE WHEN i % 100 = 0 THEN '分摊' ELSE '日常报销' END, "
               "'D' || (1 + i % 3), day, day, day, 1, 0, datetime(day, '+3 days'), "
               "CASE i % 3 WHEN 0 THEN '现金' WHEN 1 THEN '银行--支票' ELSE '银行-网上银行' END, "
               "CASE WHEN i % 100 = 0 THEN NULL ELSE datetime(day, '+20 days') END FROM c;"
               "INSERT INTO [分摊单表] ([分摊单编号], [报销单ID]) SELECT 'HF' || [报销单ID], [报销单ID] FROM [报销单表] "
               "WHERE [报销单ID] > 1000000 AND [报销单类型] = '分摊';"
               "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报批日期], [审批通过], "
               "[财务支付确认日期], [上传日期]) "
               "SELECT [报销单ID] + d.k * 1000000, [报销单编号] || '-' || d.k, '分摊自动生成', 'D' || d.k, [报批日期], 1, "
               "[财务支付确认日期], [上传日期] FROM [报销单表] CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 2) d "
               "WHERE [报销单ID] > 1000000 AND [报销单类型] = '分摊';"
               "INSERT INTO [分摊单明细表] ([分摊单编号], [部门编号], [分摊比例], [报销单编号]) "
               "SELECT 'HF' || ([报销单ID] % 1000000 + 1000000), [部门代号], 50, [报销单编号] FROM [报销单表] "
               "WHERE [报销单ID] > 2000000 AND [报销单类型] = '分摊自动生成';"
               "INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额]) "
               "SELECT [报销单ID], '660201', '办公用品', 100, 6 FROM [报销单表] WHERE [报销单ID] > 1000000;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1 / 5), "
               "c(i, day) AS (SELECT i, datetime('2016-01-04', '+' || (i * 2900 / (%1 / 5)) || ' days') FROM n) "
               "INSERT INTO [收入凭证] ([ID], [凭证编号], [转帐], [收款部门编号], [凭证日期], [交审日期], [审批日期], "
               "[审批同意], [收款方式], [上传日期]) "
               "SELECT 1000000 + i, printf('HS%07d', i), i % 2, 'D' || (1 + i % 3), day, day, datetime(day, '+1 days'), 1, "
               "'现金', datetime(day, '+20 days') FROM c;"
               "INSERT INTO [收入凭证明细] ([凭证ID], [科目代号], [摘要], [借方金额], [贷方金额]) "
               "SELECT [ID], '6001', '收费', 0, 100 FROM [收入凭证] WHERE [ID] > 1000000;"
               "ANALYZE;")
        .arg(claims);
}

} // namespace OfficeHistory
