-- Grows a copy of the demo database to the size of years of work, for measuring the client
-- on it (memory of a whole session, long waits). Not shipped: run it on a copy, never on data.
--
--   cp data/demo.sqlite /tmp/grown.sqlite
--   sqlite3 -bail /tmp/grown.sqlite < bench/grow-demo.sql
--   build/finora-config set DBConfig/DBname /tmp/grown.sqlite
--
-- It multiplies the demo's own rows under new keys, in the demo's departments, with its people
-- and accounts, so every window shows them as real work:
--   * 100 000 claims in all: copies of the demo's approved claims (cost-sharing ones left out),
--     each with its lines and approval steps; the paid ones with their payment slips and slip
--     lines under new slip and voucher numbers;
--   * 200 000 bills in all: book 2026-00000006 of 100 000 receipts issued to 物业一部, the first
--     80 000 used and booked by the vouchers below, and copies of every demo book (with its
--     bills and issue rows) under numbers "<book>-<copy>";
--   * 20 000 income vouchers pending audit, 10 000 of them in 物业一部 and the rest spread over
--     物业二部, 物业一部客服中心, 财务部 and 综合管理部: copies of the demo's cash and bank vouchers
--     with their lines, each attaching a run of four bills of the big book.

PRAGMA foreign_keys = OFF;
BEGIN;

-- Claims -------------------------------------------------------------------------------------

CREATE TEMP TABLE [claim_template] ([t] INTEGER PRIMARY KEY, [old_id] INTEGER);
INSERT INTO [claim_template] ([old_id])
SELECT [报销单ID] FROM [报销单表]
WHERE [审批日期] IS NOT NULL AND [报销单类型] NOT LIKE '分摊%' ORDER BY [报销单ID];

-- Copy k of template t becomes claim 1 000 000 + 100 k + t.
CREATE TEMP TABLE [claim_map] ([k] INTEGER, [old_id] INTEGER, [new_id] INTEGER PRIMARY KEY);
WITH RECURSIVE [n]([k]) AS (SELECT 1 UNION ALL SELECT [k] + 1 FROM [n]
    WHERE [k] < (100000 - (SELECT COUNT(*) FROM [报销单表])) / (SELECT COUNT(*) FROM [claim_template]) + 1)
INSERT INTO [claim_map] ([k], [old_id], [new_id])
SELECT [n].[k], [c].[old_id], 1000000 + 100 * [n].[k] + [c].[t] FROM [n], [claim_template] [c]
ORDER BY 3 LIMIT 100000 - (SELECT COUNT(*) FROM [报销单表]);

-- New numbers: voucher o<yyyymm><k*10+seq>, slip <kind>-<year>-<k*3+seq>.
CREATE TEMP TABLE [slip_map] ([k] INTEGER, [old_no] TEXT, [new_no] TEXT, PRIMARY KEY ([k], [old_no]));
INSERT INTO [slip_map]
SELECT DISTINCT [m].[k], [c].[报销支付单编号],
       substr([c].[报销支付单编号], 1, length([c].[报销支付单编号]) - 5)
       || printf('%05d', [m].[k] * 3 + CAST(substr([c].[报销支付单编号], -5) AS INTEGER))
FROM [claim_map] [m] JOIN [报销单表] [c] ON [c].[报销单ID] = [m].[old_id]
WHERE [c].[报销支付单编号] IS NOT NULL;

INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [部门类别编号], [流水号], [报销费用类别], [报销类型],
    [报销日期], [报批日期], [审批日期], [审批通过], [作废日期], [付款方式], [金额], [报销人], [制单人], [发卡银行],
    [银行卡种类], [银行卡号], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [凭证打印日期],
    [财务支付确认日期], [报销支付单编号], [用友对应科目], [出纳退回])
SELECT [m].[new_id], [c].[报销单编号] || '-' || [m].[k], [c].[报销单类型], [c].[部门代号], [c].[部门类别编号], [c].[流水号],
    [c].[报销费用类别], [c].[报销类型], [c].[报销日期], [c].[报批日期], [c].[审批日期], [c].[审批通过], [c].[作废日期],
    [c].[付款方式], [c].[金额], [c].[报销人], [c].[制单人], [c].[发卡银行], [c].[银行卡种类], [c].[银行卡号],
    [c].[对方单位名称], [c].[对方帐号], [c].[对方银行],
    CASE WHEN [c].[凭证编号] IS NOT NULL
         THEN substr([c].[凭证编号], 1, 7) || printf('%06d', [m].[k] * 10 + CAST(substr([c].[凭证编号], 8) AS INTEGER)) END,
    CASE WHEN [c].[凭证流水号] IS NOT NULL THEN [m].[k] * 10 + [c].[凭证流水号] END,
    [c].[凭证打印日期], [c].[财务支付确认日期], [s].[new_no], [c].[用友对应科目], [c].[出纳退回]
FROM [claim_map] [m] JOIN [报销单表] [c] ON [c].[报销单ID] = [m].[old_id]
LEFT JOIN [slip_map] [s] ON [s].[k] = [m].[k] AND [s].[old_no] = [c].[报销支付单编号];

INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目])
SELECT [m].[new_id], [l].[科目代号], [l].[摘要], [l].[金额], [l].[税额], [l].[应税科目]
FROM [claim_map] [m] JOIN [报销单明细] [l] ON [l].[报销单ID] = [m].[old_id] ORDER BY [m].[new_id], [l].[ID];

INSERT INTO [报销单审批] ([报销单ID], [审批环节序号], [审批日期], [部门代号], [岗位代号])
SELECT [m].[new_id], [a].[审批环节序号], [a].[审批日期], [a].[部门代号], [a].[岗位代号]
FROM [claim_map] [m] JOIN [报销单审批] [a] ON [a].[报销单ID] = [m].[old_id] ORDER BY [m].[new_id], [a].[ID];

INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], [金额])
SELECT [s].[new_no], [s].[k] * 3 + [p].[流水号], [p].[支付日期], [p].[确认人], [p].[支付方式], [p].[金额]
FROM [slip_map] [s] JOIN [报销支付确认单] [p] ON [p].[报销支付单编号] = [s].[old_no] ORDER BY [s].[k], [p].[ID];

-- A slip line follows its claim: the line of voucher v in copy k goes to copy k's slip.
INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额], [用途], [支票号码])
SELECT [s].[new_no], [c].[凭证编号], [l].[银行], [l].[卡号], [l].[姓名], [l].[单位], [l].[金额], [l].[用途], [l].[支票号码]
FROM [claim_map] [m] JOIN [报销单表] [o] ON [o].[报销单ID] = [m].[old_id]
JOIN [报销单表] [c] ON [c].[报销单ID] = [m].[new_id]
JOIN [报销支付确认清单] [l] ON [l].[凭证编号] = [o].[凭证编号] AND [l].[报销支付单编号] = [o].[报销支付单编号]
JOIN [slip_map] [s] ON [s].[k] = [m].[k] AND [s].[old_no] = [l].[报销支付单编号]
ORDER BY [m].[new_id], [l].[ID];

-- Bills --------------------------------------------------------------------------------------

-- The big receipt book, issued to 物业一部.
INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], [入库时间], [状态], [税控], [流水号], [使用])
VALUES (1, '2026-00000006', 'SJ01', 100000, '00000001', '00100000', '2026-10-08 00:00:00', '领用', 0, 6, 1);
INSERT INTO [票据领用记录] ([票据领用记录编号], [管理人ID], [领用日期], [领用部门代号], [领用人代号], [领用数量], [领用票面金额合计], [领用时核销], [流水号])
VALUES ('PL-00000004', 1, '2026-10-09 00:00:00', '02', '1001', 1, 0, 0, 4);
INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [领用份数], [起始编号], [金额])
VALUES ('PL-00000004', '2026-00000006', 100000, '00000001', 0);
WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < 100000)
INSERT INTO [票据] ([入库单编号], [票据编号]) SELECT '2026-00000006', printf('%08d', [i]) FROM [n];

-- Copies of every other book until the bills number 200 000.
CREATE TEMP TABLE [book_copy] ([k] INTEGER PRIMARY KEY);
WITH RECURSIVE [n]([k]) AS (SELECT 1 UNION ALL SELECT [k] + 1 FROM [n]
    WHERE [k] < (200000 - (SELECT COUNT(*) FROM [票据])) / (SELECT COUNT(*) FROM [票据] WHERE [入库单编号] <> '2026-00000006') + 1)
INSERT INTO [book_copy] SELECT [k] FROM [n];

INSERT INTO [票据入库单] ([管理人ID], [入库单编号], [票据类型编号], [份数], [起始编号], [终止编号], [入库时间], [状态], [税控机编号], [税控], [备注], [使用], [税务注销日期])
SELECT [b].[管理人ID], [b].[入库单编号] || printf('-%03d', [k].[k]), [b].[票据类型编号], [b].[份数], [b].[起始编号], [b].[终止编号],
    [b].[入库时间], [b].[状态], [b].[税控机编号], [b].[税控], [b].[备注], [b].[使用], [b].[税务注销日期]
FROM [book_copy] [k], [票据入库单] [b] WHERE [b].[入库单编号] <> '2026-00000006' ORDER BY [k].[k], [b].[ID];

INSERT INTO [票据] ([入库单编号], [票据编号], [金额], [开票日期], [收款日期], [开票部门编号], [付款人], [收款人], [开票人], [预开],
    [作废日期], [作废原因], [核销日期], [核销人], [内换日期], [退票日期])
SELECT [b].[入库单编号] || printf('-%03d', [k].[k]), [b].[票据编号], [b].[金额], [b].[开票日期], [b].[收款日期], [b].[开票部门编号],
    [b].[付款人], [b].[收款人], [b].[开票人], [b].[预开], [b].[作废日期], [b].[作废原因], [b].[核销日期], [b].[核销人],
    [b].[内换日期], [b].[退票日期]
FROM [book_copy] [k], [票据] [b] WHERE [b].[入库单编号] <> '2026-00000006' ORDER BY [k].[k], [b].[ID];

INSERT INTO [票据领用记录] ([票据领用记录编号], [管理人ID], [领用日期], [领用部门代号], [领用人代号], [领用数量], [领用票面金额合计], [领用时核销])
SELECT [r].[票据领用记录编号] || printf('-%03d', [k].[k]), [r].[管理人ID], [r].[领用日期], [r].[领用部门代号], [r].[领用人代号],
    [r].[领用数量], [r].[领用票面金额合计], [r].[领用时核销]
FROM [book_copy] [k], [票据领用记录] [r] WHERE [r].[票据领用记录编号] <> 'PL-00000004' ORDER BY [k].[k], [r].[ID];

INSERT INTO [票据领用清单] ([领用记录编号], [入库单编号], [领用份数], [起始编号], [金额], [核销日期], [归还日期], [开票份数], [作废份数], [未用份数])
SELECT [l].[领用记录编号] || printf('-%03d', [k].[k]), [l].[入库单编号] || printf('-%03d', [k].[k]), [l].[领用份数], [l].[起始编号],
    [l].[金额], [l].[核销日期], [l].[归还日期], [l].[开票份数], [l].[作废份数], [l].[未用份数]
FROM [book_copy] [k], [票据领用清单] [l] WHERE [l].[入库单编号] <> '2026-00000006' ORDER BY [k].[k], [l].[ID];

-- Income vouchers ----------------------------------------------------------------------------

CREATE TEMP TABLE [voucher_template] ([t] INTEGER PRIMARY KEY, [old_id] INTEGER);
INSERT INTO [voucher_template] ([old_id])
SELECT [ID] FROM [收入凭证] WHERE [凭证编号] IN ('SZ-2026-0101', 'SZ-2026-0102', 'SZ-2026-0201') ORDER BY [ID];

-- Voucher i is 2 000 000 + i; the first 10 000 are 物业一部's.
CREATE TEMP TABLE [voucher_map] ([i] INTEGER PRIMARY KEY, [old_id] INTEGER, [department] TEXT);
WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < 20000)
INSERT INTO [voucher_map]
SELECT [n].[i], [v].[old_id],
    CASE WHEN [n].[i] <= 10000 THEN '02' ELSE (SELECT [d] FROM (SELECT 0 AS [r], '03' AS [d] UNION ALL SELECT 1, '0201'
        UNION ALL SELECT 2, '0101' UNION ALL SELECT 3, '0102') WHERE [r] = [n].[i] % 4) END
FROM [n] JOIN [voucher_template] [v] ON [v].[t] = [n].[i] % 3 + 1;

INSERT INTO [收入凭证] ([ID], [凭证编号], [转帐], [收款部门编号], [凭证日期], [交审日期], [收款方式], [制单人], [金额], [摘要], [预算转账])
SELECT 2000000 + [m].[i], printf('SZ-G-%06d', [m].[i]), [v].[转帐], [m].[department],
    datetime('now', 'localtime', 'start of day', printf('-%d days', 2 + [m].[i] % 60)),
    datetime('now', 'localtime', 'start of day', printf('-%d minutes', 1 + [m].[i] % 86000)),
    [v].[收款方式], [v].[制单人], [v].[金额], [v].[摘要], 0
FROM [voucher_map] [m] JOIN [收入凭证] [v] ON [v].[ID] = [m].[old_id] ORDER BY [m].[i];

INSERT INTO [收入凭证明细] ([凭证ID], [摘要], [科目代号], [科目名称], [借方金额], [贷方金额])
SELECT 2000000 + [m].[i], [l].[摘要], [l].[科目代号], [l].[科目名称], [l].[借方金额], [l].[贷方金额]
FROM [voucher_map] [m] JOIN [收入凭证明细] [l] ON [l].[凭证ID] = [m].[old_id] ORDER BY [m].[i], [l].[ID];

-- Voucher i books bills 4i-3 .. 4i of the big book, a quarter of its amount each.
INSERT INTO [收入凭证附件清单] ([凭证ID], [票据本编号], [票据编号], [付款人], [开票日期], [金额], [税额], [开票人], [收款人], [收款日期])
SELECT 2000000 + [m].[i], '2026-00000006', printf('%08d-%08d', 4 * [m].[i] - 3, 4 * [m].[i]), '住户', [v].[凭证日期], [v].[金额], 0,
    [v].[制单人], [v].[制单人], [v].[凭证日期]
FROM [voucher_map] [m] JOIN [收入凭证] [v] ON [v].[ID] = 2000000 + [m].[i] ORDER BY [m].[i];

UPDATE [票据] SET
    [金额] = (SELECT [v].[金额] / 4 FROM [收入凭证] [v] WHERE [v].[ID] = 2000000 + (CAST([票据].[票据编号] AS INTEGER) + 3) / 4),
    [开票日期] = (SELECT [v].[凭证日期] FROM [收入凭证] [v] WHERE [v].[ID] = 2000000 + (CAST([票据].[票据编号] AS INTEGER) + 3) / 4),
    [收款日期] = (SELECT [v].[凭证日期] FROM [收入凭证] [v] WHERE [v].[ID] = 2000000 + (CAST([票据].[票据编号] AS INTEGER) + 3) / 4),
    [开票部门编号] = '02', [付款人] = '住户', [收款人] = '张敏', [开票人] = '张敏',
    [收款凭证编号] = printf('SZ-G-%06d', (CAST([票据].[票据编号] AS INTEGER) + 3) / 4)
WHERE [入库单编号] = '2026-00000006' AND [票据编号] <= '00080000';

COMMIT;
