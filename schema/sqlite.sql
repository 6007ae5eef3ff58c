-- Schema of the shared database for the embedded SQLite engine.
-- Dates are text 'yyyy-MM-dd hh:mm:ss'; text compares without regard to letter case, as on SQL Server.

-- Organisation and permissions (rows made by the wider system's other programs).
CREATE TABLE [员工档案] (
    [工号] TEXT COLLATE NOCASE PRIMARY KEY,
    [姓名] TEXT COLLATE NOCASE,
    [帐号密码] TEXT COLLATE NOCASE,
    [离职日期] DATETIME,
    [员工类别] TEXT COLLATE NOCASE,
    [身份证号码] TEXT COLLATE NOCASE
);

CREATE TABLE [岗位员工new] (
    [员工代号] TEXT COLLATE NOCASE NOT NULL,
    [岗位代号] TEXT COLLATE NOCASE NOT NULL,
    [主要岗位] INTEGER NOT NULL DEFAULT 0,
    [入岗日期] DATETIME,
    [离岗日期] DATETIME
);
CREATE INDEX [IX_岗位员工new_员工代号] ON [岗位员工new] ([员工代号]);

CREATE TABLE [岗位信息new] (
    [岗位代号] TEXT COLLATE NOCASE PRIMARY KEY,
    [岗位名称] TEXT COLLATE NOCASE,
    [职能部门代号] TEXT COLLATE NOCASE,
    [岗位类别代号] TEXT COLLATE NOCASE,
    [终止日期] DATETIME,
    [工号] TEXT COLLATE NOCASE
);

CREATE TABLE [职能部门new] (
    [职能部门编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [职能部门名称] TEXT COLLATE NOCASE,
    [职能部门类别代号] TEXT COLLATE NOCASE,
    [起始日期] DATETIME,
    [终止日期] DATETIME,
    [序号] INTEGER,
    [显示协调位置] INTEGER,
    [发票领用] INTEGER DEFAULT 0,
    [帐号] TEXT COLLATE NOCASE
);
-- Lists pick a department by its name: without this every voucher is walked once per department.
CREATE INDEX [IX_职能部门new_职能部门名称] ON [职能部门new] ([职能部门名称]);

CREATE TABLE [上级部门new] (
    [职能部门编号] TEXT COLLATE NOCASE NOT NULL,
    [上级部门编号] TEXT COLLATE NOCASE,
    [起始日期] DATETIME,
    [终止日期] DATETIME
);
CREATE INDEX [IX_上级部门new_职能部门编号] ON [上级部门new] ([职能部门编号]);

CREATE TABLE [岗位类别] (
    [岗位类别编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [岗位类别名称] TEXT COLLATE NOCASE
);

CREATE TABLE [职能部门类别] (
    [部门类别代号] TEXT COLLATE NOCASE PRIMARY KEY,
    [部门类别名称] TEXT COLLATE NOCASE
);

CREATE TABLE [岗位权限设置] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [组代号] INTEGER NOT NULL,
    [岗位代号] TEXT COLLATE NOCASE NOT NULL,
    [授权] INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE [GroupPrivilege] (
    [GroupID] INTEGER NOT NULL,
    [FormName] TEXT NOT NULL,
    [Popedom] INTEGER NOT NULL DEFAULT 0
);

-- Reimbursement claims and their payment.
CREATE TABLE [报销单表] (
    [报销单ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [报销单编号] TEXT COLLATE NOCASE,
    [报销单类型] TEXT COLLATE NOCASE,
    [部门代号] TEXT COLLATE NOCASE,
    [部门类别编号] TEXT COLLATE NOCASE,
    [流水号] INTEGER,
    [报销费用类别] TEXT COLLATE NOCASE,
    [报销类型] TEXT COLLATE NOCASE,
    [报销日期] DATETIME,
    [报批日期] DATETIME,
    [审批日期] DATETIME,
    [审批通过] INTEGER,
    [作废日期] DATETIME,
    [付款方式] TEXT COLLATE NOCASE,
    [金额] NUMERIC,
    [报销人] TEXT COLLATE NOCASE,
    [制单人] TEXT COLLATE NOCASE,
    [发卡银行] TEXT COLLATE NOCASE,
    [银行卡种类] TEXT COLLATE NOCASE,
    [银行卡号] TEXT COLLATE NOCASE,
    [对方单位名称] TEXT COLLATE NOCASE,
    [对方帐号] TEXT COLLATE NOCASE,
    [对方银行] TEXT COLLATE NOCASE,
    [凭证编号] TEXT COLLATE NOCASE,
    [凭证流水号] INTEGER,
    [凭证打印日期] DATETIME,
    [财务支付确认日期] DATETIME,
    [报销支付单编号] TEXT COLLATE NOCASE,
    [用友对应科目] TEXT COLLATE NOCASE,
    [出纳退回] INTEGER DEFAULT 0,
    [出纳退回原因] TEXT COLLATE NOCASE,
    [出纳] TEXT COLLATE NOCASE,
    [出纳退回日期] DATETIME,
    [上传日期] DATETIME,
    [上传人] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_报销单表_凭证编号] ON [报销单表] ([凭证编号]);
CREATE INDEX [IX_报销单表_报销单编号] ON [报销单表] ([报销单编号]);
CREATE INDEX [IX_报销单表_部门代号] ON [报销单表] ([部门代号], [付款方式]);
-- A confirmation finds the claims of the slip it writes, to stamp the claims they share out.
CREATE INDEX [IX_报销单表_报销支付单编号] ON [报销单表] ([报销支付单编号]);
-- The next voucher serial is read for every claim numbered.
CREATE INDEX [IX_报销单表_凭证流水号] ON [报销单表] ([凭证流水号]);
-- The file is mostly years of uploaded, paid claims: the upload and the payment pages read the few
-- pending ones through indexes that hold those alone (the statements repeat each index's condition
-- word for word, which is how the engines match them).
-- The upload's claims of a department paid from a day on, and its generated claims by type and number.
CREATE INDEX [IX_报销单表_待上传] ON [报销单表] ([部门代号], [财务支付确认日期]) WHERE [上传日期] IS NULL;
CREATE INDEX [IX_报销单表_待上传类型] ON [报销单表] ([报销单类型], [报销单编号]) WHERE [上传日期] IS NULL;
-- A payment page's unpaid claims by method, department and claim day.
CREATE INDEX [IX_报销单表_待支付] ON [报销单表] ([付款方式], [部门代号], [报销日期])
    WHERE [财务支付确认日期] IS NULL AND [作废日期] IS NULL;

CREATE TABLE [报销单明细] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [报销单ID] INTEGER NOT NULL,
    [科目代号] TEXT COLLATE NOCASE,
    [摘要] TEXT COLLATE NOCASE,
    [金额] NUMERIC,
    [税额] NUMERIC,
    [应税科目] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_报销单明细_报销单ID] ON [报销单明细] ([报销单ID]);

-- Supporting documents of claim lines (kept by the documents window; the paid bank list reads the contract numbers).
CREATE TABLE [报销附件] (
    [id] INTEGER PRIMARY KEY AUTOINCREMENT,
    [报销单明细ID] INTEGER,
    [附件类型] TEXT COLLATE NOCASE,
    [项目] TEXT COLLATE NOCASE,
    [品名] TEXT COLLATE NOCASE,
    [型号] TEXT COLLATE NOCASE,
    [签报号] TEXT COLLATE NOCASE,
    [数量] NUMERIC,
    [单价] NUMERIC,
    [金额] NUMERIC,
    [附件数量] INTEGER DEFAULT 0,
    [票据编号] TEXT COLLATE NOCASE,
    [合同编号] TEXT COLLATE NOCASE,
    [备注] TEXT COLLATE NOCASE,
    [出票单位] TEXT COLLATE NOCASE,
    [采购单编号] TEXT COLLATE NOCASE,
    [采购清单ID] INTEGER,
    [CzyDH] TEXT COLLATE NOCASE,
    [updatedate] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_报销附件_报销单明细ID] ON [报销附件] ([报销单明细ID]);

CREATE TABLE [分摊单表] (
    [分摊单编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [报销单ID] INTEGER,
    [分摊方式] TEXT COLLATE NOCASE,
    [分摊说明] TEXT COLLATE NOCASE,
    [分摊摘要] TEXT COLLATE NOCASE
);

CREATE TABLE [分摊单明细表] (
    [分摊单编号] TEXT COLLATE NOCASE NOT NULL,
    [部门编号] TEXT COLLATE NOCASE,
    [分摊比例] NUMERIC,
    [分摊金额] NUMERIC,
    [分摊税额] NUMERIC,
    [报销单编号] TEXT COLLATE NOCASE
);
-- A department's shares are read by department, a claim's share by its number.
CREATE INDEX [IX_分摊单明细表_部门编号] ON [分摊单明细表] ([部门编号], [报销单编号]);
CREATE INDEX [IX_分摊单明细表_报销单编号] ON [分摊单明细表] ([报销单编号]);

CREATE TABLE [合同付款记录] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [凭证编号] TEXT COLLATE NOCASE,
    [支付确认单编号] TEXT COLLATE NOCASE,
    [合同付款计划ID] INTEGER,
    [科目代号] TEXT COLLATE NOCASE,
    [作废] INTEGER DEFAULT 0
);

CREATE TABLE [报销支付确认单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [报销支付单编号] TEXT COLLATE NOCASE,
    [流水号] INTEGER,
    [支付日期] DATETIME,
    [确认人] TEXT COLLATE NOCASE,
    [支付方式] TEXT COLLATE NOCASE,
    [金额] NUMERIC
);
CREATE INDEX [IX_报销支付确认单_编号] ON [报销支付确认单] ([报销支付单编号]);
-- The slip browser lists a range of days, newest first, from the index alone: the id
-- right after the day keeps the order it sorts by.
CREATE INDEX [IX_报销支付确认单_支付日期] ON [报销支付确认单] ([支付日期], [ID], [支付方式], [报销支付单编号]);

CREATE TABLE [报销支付确认清单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [报销支付单编号] TEXT COLLATE NOCASE,
    [凭证编号] TEXT COLLATE NOCASE,
    [银行] TEXT COLLATE NOCASE,
    [卡号] TEXT COLLATE NOCASE,
    [姓名] TEXT COLLATE NOCASE,
    [单位] TEXT COLLATE NOCASE,
    [金额] NUMERIC,
    [用途] TEXT COLLATE NOCASE,
    [支票号码] TEXT COLLATE NOCASE
);
-- With the voucher number, a slip's claims are found from the index alone.
CREATE INDEX [IX_报销支付确认清单_编号] ON [报销支付确认清单] ([报销支付单编号], [凭证编号]);

CREATE TABLE [用友银行存款科目] (
    [id] INTEGER PRIMARY KEY AUTOINCREMENT,
    [科目类别] TEXT COLLATE NOCASE,
    [用友科目代号] TEXT COLLATE NOCASE,
    [用友科目名称] TEXT COLLATE NOCASE
);

-- The chart of accounts (codes and names the claim lines refer to).
CREATE TABLE [财务科目] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [科目代号] TEXT COLLATE NOCASE NOT NULL,
    [科目名称] TEXT COLLATE NOCASE,
    [上级科目代号] TEXT COLLATE NOCASE,
    [终止日期] DATETIME,
    [终止] INTEGER DEFAULT 0,
    [预算] INTEGER DEFAULT 0,
    [非预算] INTEGER DEFAULT 0,
    [备注] TEXT COLLATE NOCASE,
    [CzyDH] TEXT COLLATE NOCASE,
    [updatedate] DATETIME
);

-- Accounting package mapping: the packages named in the settings, the account and department mappings.
CREATE INDEX [IX_财务科目_科目代号] ON [财务科目] ([科目代号]);

CREATE TABLE [SystemSetup] (
    [id] INTEGER PRIMARY KEY AUTOINCREMENT,
    [Code] TEXT COLLATE NOCASE NOT NULL,
    [Value] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_SystemSetup_Code] ON [SystemSetup] ([Code]);

CREATE TABLE [财务科目第三方软件对照表] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [第三方软件名称] TEXT COLLATE NOCASE NOT NULL,
    [MIS部门代号] TEXT COLLATE NOCASE NOT NULL,
    [MIS部门名称] TEXT COLLATE NOCASE,
    [科目代号] TEXT COLLATE NOCASE,
    [科目名称] TEXT COLLATE NOCASE,
    [上级科目代号] TEXT COLLATE NOCASE,
    [第三方科目代号] TEXT COLLATE NOCASE NOT NULL,
    [第三方科目名称] TEXT COLLATE NOCASE,
    [第三方上级科目代号] TEXT COLLATE NOCASE,
    [备注] TEXT COLLATE NOCASE,
    [CzyDH] TEXT COLLATE NOCASE,
    [updatedate] DATETIME,
    [对应部门代号] TEXT COLLATE NOCASE,
    [对应部门名称] TEXT COLLATE NOCASE,
    [终止日期] DATETIME
);
CREATE INDEX [IX_财务科目第三方软件对照表_部门] ON [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号]);
CREATE INDEX [IX_财务科目第三方软件对照表_科目代号] ON [财务科目第三方软件对照表] ([科目代号]);

CREATE TABLE [财务部门第三方软件对照表] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [第三方软件名称] TEXT COLLATE NOCASE NOT NULL,
    [MIS部门代号] TEXT COLLATE NOCASE,
    [MIS部门名称] TEXT COLLATE NOCASE,
    [对应部门代号] TEXT COLLATE NOCASE NOT NULL,
    [对应部门名称] TEXT COLLATE NOCASE,
    [itemid] TEXT COLLATE NOCASE,
    [dealerid] TEXT COLLATE NOCASE,
    [银行科目代号] TEXT COLLATE NOCASE,
    [银行科目名称] TEXT COLLATE NOCASE,
    [现金科目代号] TEXT COLLATE NOCASE,
    [现金科目名称] TEXT COLLATE NOCASE,
    [CzyDH] TEXT COLLATE NOCASE,
    [updatedate] DATETIME,
    [终止日期] DATETIME
);
CREATE INDEX [IX_财务部门第三方软件对照表_部门] ON [财务部门第三方软件对照表] ([MIS部门代号]);

-- Income and transfer vouchers (made by the collection program; audited and uploaded here).
CREATE TABLE [收入凭证] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [凭证编号] TEXT COLLATE NOCASE,
    [转帐] INTEGER,
    [收款部门编号] TEXT COLLATE NOCASE,
    [凭证日期] DATETIME,
    [交审日期] DATETIME,
    [审批日期] DATETIME,
    [审批同意] INTEGER,
    [用友对应科目] TEXT COLLATE NOCASE,
    [作废日期] DATETIME,
    [收款方式] TEXT COLLATE NOCASE,
    [制单人] TEXT COLLATE NOCASE,
    [金额] NUMERIC,
    [摘要] TEXT COLLATE NOCASE,
    [预算转账] INTEGER DEFAULT 0,
    [上传日期] DATETIME,
    [上传人] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_收入凭证_凭证编号] ON [收入凭证] ([凭证编号]);
-- A department's vouchers submitted in a range of days. Submission days ascend as vouchers come:
-- each new entry goes to the end of its department's run, which keeps the pages full.
CREATE INDEX [IX_收入凭证_收款部门编号] ON [收入凭证] ([收款部门编号], [交审日期]);
-- The audit tree is read from the index alone, walked backwards: the undecided vouchers only, each
-- department's newest first; years of decided vouchers are never walked.
CREATE INDEX [IX_收入凭证_审批日期] ON [收入凭证] ([审批日期], [收款部门编号], [交审日期], [凭证编号], [金额]);
-- The upload lists a department's income vouchers submitted, and its transfer vouchers dated, from a
-- day on, among those not yet uploaded.
CREATE INDEX [IX_收入凭证_待上传] ON [收入凭证] ([收款部门编号], [交审日期]) WHERE [上传日期] IS NULL;
CREATE INDEX [IX_收入凭证_待上传转帐] ON [收入凭证] ([收款部门编号], [凭证日期]) WHERE [上传日期] IS NULL;

-- Records an upload is sending, so that two desks never send the same record: one row per claim
-- (报销单) or income/transfer voucher (收入凭证). 上传标识 names the running upload that holds the
-- claim; it renews 认领时间 while it runs, so a claim not renewed for a while was left by a client
-- that died. 结果未知 = 1 is set before the totals go out and stays until the package's verdict is
-- recorded: the package may hold those records. 上传标识 is empty once no upload runs for them.
CREATE TABLE [凭证上传认领] (
    [凭证种类] TEXT COLLATE NOCASE NOT NULL,
    [凭证ID] INTEGER NOT NULL,
    [认领人] TEXT COLLATE NOCASE NOT NULL,
    [认领时间] DATETIME NOT NULL,
    [结果未知] INTEGER NOT NULL DEFAULT 0,
    [上传标识] TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX [UX_凭证上传认领_凭证] ON [凭证上传认领] ([凭证种类], [凭证ID]);

CREATE TABLE [收入凭证明细] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [凭证ID] INTEGER,
    [摘要] TEXT COLLATE NOCASE,
    [科目代号] TEXT COLLATE NOCASE,
    [科目名称] TEXT COLLATE NOCASE,
    [借方金额] NUMERIC,
    [贷方金额] NUMERIC
);
CREATE INDEX [IX_收入凭证明细_凭证ID] ON [收入凭证明细] ([凭证ID]);

CREATE TABLE [收入凭证附件清单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [凭证ID] INTEGER,
    [票据本编号] TEXT COLLATE NOCASE NOT NULL,
    [票据编号] TEXT COLLATE NOCASE NOT NULL,
    [付款人] TEXT COLLATE NOCASE,
    [开票日期] DATETIME,
    [金额] NUMERIC NOT NULL,
    [税额] NUMERIC NOT NULL,
    [开票人] TEXT COLLATE NOCASE,
    [收款人] TEXT COLLATE NOCASE,
    [收款日期] DATETIME
);
CREATE INDEX [IX_收入凭证附件清单_凭证ID] ON [收入凭证附件清单] ([凭证ID]);

CREATE TABLE [票据开票数据] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [票据编号] TEXT COLLATE NOCASE,
    [入库单编号] TEXT COLLATE NOCASE,
    [项目] TEXT COLLATE NOCASE,
    [摘要] TEXT COLLATE NOCASE,
    [单位] TEXT COLLATE NOCASE,
    [数量] NUMERIC,
    [单价] NUMERIC,
    [金额] NUMERIC,
    [税额] NUMERIC,
    [科目代号] TEXT COLLATE NOCASE,
    [品名] TEXT COLLATE NOCASE,
    [规格] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_票据开票数据_票据] ON [票据开票数据] ([入库单编号], [票据编号]);

-- Bill register: types (made by other programs), books and their bills.
CREATE TABLE [票据类型] (
    [票据类型代号] TEXT COLLATE NOCASE PRIMARY KEY,
    [票据类型] TEXT COLLATE NOCASE,
    [类别] TEXT COLLATE NOCASE,
    [无票据编号] INTEGER DEFAULT 0,
    [税控] INTEGER DEFAULT 0,
    [定额] INTEGER DEFAULT 0,
    [面值] NUMERIC DEFAULT 0,
    [份数] INTEGER,
    [单位] INTEGER DEFAULT 0,
    [数量] INTEGER DEFAULT 0,
    [规格] INTEGER DEFAULT 0,
    [品名] INTEGER DEFAULT 0,
    [单价] INTEGER DEFAULT 0,
    [摘要] INTEGER DEFAULT 0,
    [金额] INTEGER DEFAULT 0,
    [项目] INTEGER DEFAULT 0
);

CREATE TABLE [票据自定义格式] (
    [编号字] TEXT COLLATE NOCASE PRIMARY KEY,
    [格式名称] TEXT COLLATE NOCASE,
    [份数] INTEGER,
    [票据管理] INTEGER DEFAULT 0
);

CREATE TABLE [票据入库单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [管理人ID] INTEGER,
    [入库单编号] TEXT COLLATE NOCASE NOT NULL,
    [票据类型编号] TEXT COLLATE NOCASE,
    [份数] INTEGER,
    [起始编号] TEXT COLLATE NOCASE,
    [终止编号] TEXT COLLATE NOCASE,
    [入库时间] DATETIME,
    [状态] TEXT COLLATE NOCASE,
    [税控机编号] TEXT COLLATE NOCASE,
    [税控] INTEGER DEFAULT 0,
    [流水号] INTEGER,
    [备注] TEXT COLLATE NOCASE,
    [使用] INTEGER NOT NULL DEFAULT 0,
    [税务注销日期] DATETIME
);
CREATE UNIQUE INDEX [UX_票据入库单_入库单编号] ON [票据入库单] ([入库单编号]);

CREATE TABLE [票据] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [入库单编号] TEXT COLLATE NOCASE NOT NULL,
    [票据编号] TEXT COLLATE NOCASE NOT NULL,
    [金额] NUMERIC,
    [开票日期] DATETIME,
    [收款日期] DATETIME,
    [开票部门编号] TEXT COLLATE NOCASE,
    [付款人] TEXT COLLATE NOCASE,
    [收款人] TEXT COLLATE NOCASE,
    [开票人] TEXT COLLATE NOCASE,
    [预开] INTEGER DEFAULT 0,
    [作废日期] DATETIME,
    [作废原因] TEXT COLLATE NOCASE,
    [核销日期] DATETIME,
    [核销人] TEXT COLLATE NOCASE,
    [内换日期] DATETIME,
    [退票日期] DATETIME,
    [收款凭证编号] TEXT COLLATE NOCASE,
    [内换凭证编号] TEXT COLLATE NOCASE,
    [退票凭证编号] TEXT COLLATE NOCASE,
    [税额凭证编号] TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX [UX_票据_入库单编号_票据编号] ON [票据] ([入库单编号], [票据编号]);
CREATE INDEX [IX_票据_收款凭证编号] ON [票据] ([收款凭证编号]);
-- A rejected voucher releases its bills by number; few bills are ever returned, exchanged or taxed apart.
CREATE INDEX [IX_票据_内换凭证编号] ON [票据] ([内换凭证编号]) WHERE [内换凭证编号] IS NOT NULL;
CREATE INDEX [IX_票据_退票凭证编号] ON [票据] ([退票凭证编号]) WHERE [退票凭证编号] IS NOT NULL;
CREATE INDEX [IX_票据_税额凭证编号] ON [票据] ([税额凭证编号]) WHERE [税额凭证编号] IS NOT NULL;

-- Voucher layouts (kept by another program; read to print vouchers) and the approval steps of claims.
CREATE TABLE [凭证自定义格式] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [格式代号] TEXT COLLATE NOCASE,
    [格式名称] TEXT COLLATE NOCASE,
    [高] REAL,
    [宽] REAL
);

CREATE TABLE [凭证自定义格式线] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [格式ID] INTEGER NOT NULL,
    [X1] REAL,
    [X2] REAL,
    [Y1] REAL,
    [Y2] REAL,
    [W] INTEGER DEFAULT 1
);
CREATE INDEX [IX_凭证自定义格式线_格式ID] ON [凭证自定义格式线] ([格式ID]);

CREATE TABLE [凭证自定义格式文字] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [格式ID] INTEGER NOT NULL,
    [内容] TEXT COLLATE NOCASE,
    [L] REAL,
    [T] REAL,
    [字体] TEXT COLLATE NOCASE,
    [字号] REAL,
    [粗体] INTEGER DEFAULT 0
);
CREATE INDEX [IX_凭证自定义格式文字_格式ID] ON [凭证自定义格式文字] ([格式ID]);

CREATE TABLE [凭证自定义格式内容] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [格式ID] INTEGER NOT NULL,
    [内容] TEXT COLLATE NOCASE,
    [L] REAL,
    [T] REAL,
    [W] REAL,
    [行] INTEGER DEFAULT 1,
    [字体] TEXT COLLATE NOCASE,
    [字号] REAL,
    [粗体] INTEGER DEFAULT 0
);
CREATE INDEX [IX_凭证自定义格式内容_格式ID] ON [凭证自定义格式内容] ([格式ID]);

CREATE TABLE [报销单审批] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [报销单ID] INTEGER NOT NULL,
    [审批环节序号] INTEGER,
    [审批日期] DATETIME,
    [部门代号] TEXT COLLATE NOCASE,
    [岗位代号] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_报销单审批_报销单ID] ON [报销单审批] ([报销单ID]);

-- Supporting documents' pictures and files, cost-sharing files, contracts and purchase orders
-- (made by the wider system's programs; the documents window also stores pictures and files).
CREATE TABLE [报销附件图片] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [附件ID] INTEGER,
    [J图片] BLOB,
    [J图标] BLOB,
    [后缀] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_报销附件图片_附件ID] ON [报销附件图片] ([附件ID]);

CREATE TABLE [分摊单表附件] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [报销单ID] INTEGER,
    [附件类型] TEXT COLLATE NOCASE,
    [附件文件名] TEXT COLLATE NOCASE,
    [上传日期] DATETIME,
    [上传人] TEXT COLLATE NOCASE,
    [附件] BLOB
);
CREATE INDEX [IX_分摊单表附件_报销单ID] ON [分摊单表附件] ([报销单ID]);

CREATE TABLE [合同类型] (
    [合同类型编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [合同类型] TEXT COLLATE NOCASE,
    [合同类别] TEXT COLLATE NOCASE
);

CREATE TABLE [合同信息] (
    [合同编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [合同名称] TEXT COLLATE NOCASE,
    [合同类型] TEXT COLLATE NOCASE,
    [合同签订日期] DATETIME,
    [合同生效日期] DATETIME,
    [合同期限] NUMERIC,
    [字] TEXT COLLATE NOCASE,
    [合同终止日期] DATETIME,
    [合同中止日期] DATETIME,
    [合同状态] TEXT COLLATE NOCASE,
    [是否是合格供方] INTEGER,
    [合格供方代码] TEXT COLLATE NOCASE,
    [对方单位] TEXT COLLATE NOCASE,
    [对方开户行] TEXT COLLATE NOCASE,
    [对方帐号] TEXT COLLATE NOCASE,
    [签约人] TEXT COLLATE NOCASE,
    [对方签约人] TEXT COLLATE NOCASE,
    [合同金额] NUMERIC,
    [主要条款] TEXT COLLATE NOCASE
);

CREATE TABLE [合同付款计划表] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [合同编号] TEXT COLLATE NOCASE,
    [付款日期] DATETIME,
    [付款金额] NUMERIC,
    [余额] NUMERIC
);

CREATE TABLE [合同收款计划表] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [合同编号] TEXT COLLATE NOCASE,
    [收款日期] DATETIME,
    [收款金额] NUMERIC,
    [余额] NUMERIC
);

CREATE TABLE [合同收款记录] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [合同收款计划ID] INTEGER,
    [科目代号] TEXT COLLATE NOCASE
);

CREATE TABLE [合同履行计划表] (
    [id] INTEGER PRIMARY KEY AUTOINCREMENT,
    [合同编号] TEXT COLLATE NOCASE,
    [阶段] TEXT COLLATE NOCASE,
    [要求] TEXT COLLATE NOCASE,
    [时间节点] TEXT COLLATE NOCASE,
    [完成情况] TEXT COLLATE NOCASE,
    [检查人] TEXT COLLATE NOCASE,
    [检查日期] TEXT COLLATE NOCASE
);

CREATE TABLE [供方信息] (
    [供应商编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [供应商名称] TEXT COLLATE NOCASE,
    [结束日期] DATETIME
);

CREATE TABLE [供方对应部门] (
    [供应商编号] TEXT COLLATE NOCASE NOT NULL,
    [职能部门编号] TEXT COLLATE NOCASE NOT NULL
);

CREATE TABLE [KC采购单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [采购单编号] TEXT COLLATE NOCASE
);

CREATE TABLE [KC采购单清单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [采购单ID] INTEGER,
    [物品编号] TEXT COLLATE NOCASE,
    [名称] TEXT COLLATE NOCASE,
    [单位] TEXT COLLATE NOCASE,
    [采购数量] NUMERIC,
    [采购单价] NUMERIC,
    [金额] NUMERIC
);

CREATE TABLE [KC采购付款计划] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [采购单清单ID] INTEGER,
    [计划日期] DATETIME,
    [计划金额] NUMERIC,
    [已付金额] NUMERIC
);

CREATE TABLE [KC采购付款记录] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [计划ID] INTEGER,
    [报销单ID] INTEGER,
    [付款日期] DATETIME,
    [金额] NUMERIC,
    [发票编号] TEXT COLLATE NOCASE,
    [供应商] TEXT COLLATE NOCASE,
    [处理结果] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_KC采购付款记录_报销单ID] ON [KC采购付款记录] ([报销单ID]);

-- Bill administration: manager groups with their members, departments and bill types,
-- tax-control machines and book sharing.
CREATE TABLE [票据管理人组] (
    [管理人ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [名称] TEXT COLLATE NOCASE
);

CREATE TABLE [票据管理人员] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [管理人ID] INTEGER,
    [部门] TEXT COLLATE NOCASE,
    [岗位] TEXT COLLATE NOCASE,
    [姓名] TEXT COLLATE NOCASE,
    [开始日期] DATETIME,
    [结束日期] DATETIME,
    [入库] INTEGER NOT NULL DEFAULT 0,
    [领用] INTEGER NOT NULL DEFAULT 0,
    [核销] INTEGER NOT NULL DEFAULT 0,
    [凭证审核] INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX [IX_票据管理人员_岗位] ON [票据管理人员] ([岗位]);

CREATE TABLE [票据管理人管理部门] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [管理人ID] INTEGER,
    [部门] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_票据管理人管理部门_管理人ID] ON [票据管理人管理部门] ([管理人ID]);

CREATE TABLE [票据管理人票据类型] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [管理人ID] INTEGER,
    [票据类型代号] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_票据管理人票据类型_管理人ID] ON [票据管理人票据类型] ([管理人ID]);

CREATE TABLE [票据税控机] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [税控机编号] TEXT COLLATE NOCASE NOT NULL,
    [启用日期] DATETIME,
    [终止日期] DATETIME,
    [使用单位] TEXT COLLATE NOCASE,
    [对应票据类型] TEXT COLLATE NOCASE,
    [税控码] TEXT COLLATE NOCASE,
    [税务登记号] TEXT COLLATE NOCASE,
    [开户银行] TEXT COLLATE NOCASE,
    [银行帐号] TEXT COLLATE NOCASE,
    [软件名称] TEXT COLLATE NOCASE,
    [启动后名称] TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX [UX_票据税控机_税控机编号] ON [票据税控机] ([税控机编号]);

CREATE TABLE [票据共用设置] (
    [领用部门编号] TEXT COLLATE NOCASE NOT NULL,
    [共用部门编号] TEXT COLLATE NOCASE NOT NULL
);
CREATE INDEX [IX_票据共用设置_领用部门编号] ON [票据共用设置] ([领用部门编号]);

-- Issue records of bill books and their lines, one per issued book.
CREATE TABLE [票据领用记录] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [票据领用记录编号] TEXT COLLATE NOCASE NOT NULL,
    [管理人ID] INTEGER,
    [领用日期] DATETIME,
    [领用部门代号] TEXT COLLATE NOCASE,
    [领用人代号] TEXT COLLATE NOCASE,
    [领用数量] INTEGER,
    [领用票面金额合计] NUMERIC,
    [领用时核销] INTEGER,
    [流水号] INTEGER
);
CREATE UNIQUE INDEX [UX_票据领用记录_票据领用记录编号] ON [票据领用记录] ([票据领用记录编号]);

CREATE TABLE [票据领用清单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [领用记录编号] TEXT COLLATE NOCASE NOT NULL,
    [入库单编号] TEXT COLLATE NOCASE NOT NULL,
    [领用份数] INTEGER,
    [起始编号] TEXT COLLATE NOCASE,
    [金额] NUMERIC,
    [核销日期] DATETIME,
    [归还日期] DATETIME,
    [开票份数] INTEGER,
    [作废份数] INTEGER,
    [未用份数] INTEGER
);
CREATE INDEX [IX_票据领用清单_领用记录编号] ON [票据领用清单] ([领用记录编号]);
CREATE INDEX [IX_票据领用清单_入库单编号] ON [票据领用清单] ([入库单编号]);

-- Period sealings: per department, the dates up to which its accounts are closed.
CREATE TABLE [封帐] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [职能部门代号] TEXT COLLATE NOCASE NOT NULL,
    [封帐年月] TEXT COLLATE NOCASE,
    [封帐日期] DATETIME,
    [封帐人] TEXT COLLATE NOCASE
);
-- Holds every listed column: a department's list is read from the index alone, in date and id order.
CREATE INDEX [IX_封帐_职能部门代号] ON [封帐] ([职能部门代号], [封帐日期], [ID], [封帐年月], [封帐人]);

-- Write-off records of issued bill books, one line per book written off; tax cancellations of
-- written-off books with one line per book.
CREATE TABLE [票据核销记录] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [管理人ID] INTEGER,
    [核销记录编号] TEXT COLLATE NOCASE NOT NULL,
    [核销部门代号] TEXT COLLATE NOCASE,
    [核销日期] DATETIME,
    [核销数量] INTEGER,
    [已开数量] INTEGER,
    [作废数量] INTEGER,
    [未用数] INTEGER,
    [预开数量] INTEGER,
    [开票金额] NUMERIC,
    [预开金额] NUMERIC,
    [空白作废] INTEGER,
    [预开作废] INTEGER,
    [核销人] TEXT COLLATE NOCASE,
    [流水号] INTEGER,
    [字] TEXT COLLATE NOCASE,
    [核销说明] TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX [UX_票据核销记录_核销记录编号] ON [票据核销记录] ([核销记录编号]);
CREATE INDEX [IX_票据核销记录_管理人ID] ON [票据核销记录] ([管理人ID], [核销日期]);

CREATE TABLE [票据核销] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [核销记录编号] TEXT COLLATE NOCASE NOT NULL,
    [入库单编号] TEXT COLLATE NOCASE NOT NULL,
    [核销份数] INTEGER,
    [开票份数] INTEGER,
    [作废份数] INTEGER,
    [未用份数] INTEGER,
    [开票金额合计] NUMERIC,
    [预开份数] INTEGER,
    [预开金额合计] NUMERIC
);
CREATE INDEX [IX_票据核销_核销记录编号] ON [票据核销] ([核销记录编号]);
CREATE INDEX [IX_票据核销_入库单编号] ON [票据核销] ([入库单编号]);

CREATE TABLE [票据税务注销记录] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [注销记录编号] TEXT COLLATE NOCASE NOT NULL,
    [注销日期] DATETIME,
    [注销数量] INTEGER,
    [注销人] TEXT COLLATE NOCASE,
    [流水号] INTEGER,
    [注销说明] TEXT COLLATE NOCASE,
    [CzyDH] TEXT COLLATE NOCASE,
    [updatedate] DATETIME,
    [字] TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX [UX_票据税务注销记录_注销记录编号] ON [票据税务注销记录] ([注销记录编号]);

CREATE TABLE [票据税务注销清单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [注销记录编号] TEXT COLLATE NOCASE NOT NULL,
    [入库单编号] TEXT COLLATE NOCASE NOT NULL,
    [注销份数] INTEGER
);
CREATE INDEX [IX_票据税务注销清单_注销记录编号] ON [票据税务注销清单] ([注销记录编号]);
-- Salary and bonus payment: the special permissions, salary sheets and their payment batches,
-- bonus sheets, their payouts and the remembered bank cards.
CREATE TABLE [专项审核权限表] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [类型] TEXT COLLATE NOCASE,
    [部门代号] TEXT COLLATE NOCASE,
    [岗位代号] TEXT COLLATE NOCASE
);

CREATE TABLE [工资单类型] (
    [类型编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [类型名称] TEXT COLLATE NOCASE
);

CREATE TABLE [工资单] (
    [工资单编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [工资单类别编号] TEXT COLLATE NOCASE,
    [年月] TEXT COLLATE NOCASE,
    [发放日期] TEXT COLLATE NOCASE,
    [审批日期] DATETIME,
    [审批通过] INTEGER DEFAULT 0,
    [Finora] INTEGER DEFAULT 0,
    [Finora日期] TEXT COLLATE NOCASE,
    [支付表编号] TEXT COLLATE NOCASE
);

CREATE TABLE [工资单明细] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [工资单编号] TEXT COLLATE NOCASE NOT NULL,
    [员工编号] TEXT COLLATE NOCASE NOT NULL,
    [应发金额] NUMERIC,
    [实发金额] NUMERIC,
    [入卡金额] NUMERIC,
    [卡号] TEXT COLLATE NOCASE,
    [全部入卡] INTEGER DEFAULT 0
);
CREATE INDEX [IX_工资单明细_工资单编号] ON [工资单明细] ([工资单编号]);

CREATE TABLE [工资支付表] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [编号] TEXT COLLATE NOCASE NOT NULL,
    [生成日期] DATETIME,
    [支付日期] DATETIME,
    [总金额] NUMERIC,
    [支付人] TEXT COLLATE NOCASE,
    [流水号] INTEGER
);
CREATE UNIQUE INDEX [UX_工资支付表_编号] ON [工资支付表] ([编号]);

CREATE TABLE [工资支付入卡表] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [支付表编号] TEXT COLLATE NOCASE NOT NULL,
    [员工编号] TEXT COLLATE NOCASE,
    [姓名] TEXT COLLATE NOCASE,
    [卡号] TEXT COLLATE NOCASE,
    [入卡金额] NUMERIC
);
CREATE INDEX [IX_工资支付入卡表_支付表编号] ON [工资支付入卡表] ([支付表编号]);

CREATE TABLE [工资支付现金表] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [支付表编号] TEXT COLLATE NOCASE NOT NULL,
    [员工编号] TEXT COLLATE NOCASE,
    [姓名] TEXT COLLATE NOCASE,
    [金额] NUMERIC
);
CREATE INDEX [IX_工资支付现金表_支付表编号] ON [工资支付现金表] ([支付表编号]);

CREATE TABLE [工资项目] (
    [项目编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [项目名称] TEXT COLLATE NOCASE
);

CREATE TABLE [奖金单] (
    [编号] TEXT COLLATE NOCASE PRIMARY KEY,
    [标题] TEXT COLLATE NOCASE,
    [制单部门] TEXT COLLATE NOCASE,
    [日期] DATETIME,
    [财务发放日期] DATETIME,
    [退回] INTEGER NOT NULL DEFAULT 0,
    [同意] INTEGER NOT NULL DEFAULT 0,
    [审批日期] DATETIME,
    [总金额] NUMERIC,
    [总人数] INTEGER,
    [奖金项目] TEXT COLLATE NOCASE,
    [计税方式] TEXT COLLATE NOCASE,
    [额度] NUMERIC,
    [基数] NUMERIC,
    [预算] INTEGER DEFAULT 0,
    [预算部门] TEXT COLLATE NOCASE,
    [所在部门预算] INTEGER DEFAULT 0,
    [预算科目] TEXT COLLATE NOCASE
);

CREATE TABLE [奖金单详细] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [奖金单编号] TEXT COLLATE NOCASE NOT NULL,
    [员工编号] TEXT COLLATE NOCASE,
    [姓名] TEXT COLLATE NOCASE,
    [金额] NUMERIC,
    [岗位编号] TEXT COLLATE NOCASE,
    [岗位名称] TEXT COLLATE NOCASE,
    [部门编号] TEXT COLLATE NOCASE,
    [部门名称] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_奖金单详细_奖金单编号] ON [奖金单详细] ([奖金单编号]);

CREATE TABLE [奖金出纳记录] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [发放编号] TEXT COLLATE NOCASE NOT NULL,
    [发放日期] DATETIME,
    [经办人] TEXT COLLATE NOCASE,
    [支付方式] TEXT COLLATE NOCASE,
    [流水号] INTEGER
);
CREATE UNIQUE INDEX [UX_奖金出纳记录_发放编号] ON [奖金出纳记录] ([发放编号]);

CREATE TABLE [奖金出纳记录详细] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [发放编号] TEXT COLLATE NOCASE NOT NULL,
    [奖金单编号] TEXT COLLATE NOCASE NOT NULL
);
CREATE INDEX [IX_奖金出纳记录详细_发放编号] ON [奖金出纳记录详细] ([发放编号]);

CREATE TABLE [奖金出纳记录清单] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [发放编号] TEXT COLLATE NOCASE NOT NULL,
    [员工编号] TEXT COLLATE NOCASE,
    [姓名] TEXT COLLATE NOCASE,
    [金额] NUMERIC,
    [银行] TEXT COLLATE NOCASE,
    [卡号] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_奖金出纳记录清单_发放编号] ON [奖金出纳记录清单] ([发放编号]);

CREATE TABLE [银行卡设置] (
    [ID] INTEGER PRIMARY KEY AUTOINCREMENT,
    [员工编号] TEXT COLLATE NOCASE NOT NULL,
    [银行] TEXT COLLATE NOCASE,
    [卡号] TEXT COLLATE NOCASE
);
CREATE INDEX [IX_银行卡设置_员工编号] ON [银行卡设置] ([员工编号]);
