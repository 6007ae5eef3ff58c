-- Schema of the shared database on Microsoft SQL Server.
-- Its filtered indexes need these settings when they are made, and in every session that writes their
-- tables afterwards (the ODBC driver's defaults; sqlcmd needs -I).
SET ANSI_NULLS ON;
SET QUOTED_IDENTIFIER ON;
SET ANSI_PADDING ON;
SET ANSI_WARNINGS ON;
SET CONCAT_NULL_YIELDS_NULL ON;
SET ARITHABORT ON;
SET NUMERIC_ROUNDABORT OFF;
GO

-- Organisation and permissions (rows made by the wider system's other programs).
CREATE TABLE [员工档案] (
    [工号] NVARCHAR(20) NOT NULL PRIMARY KEY,
    [姓名] NVARCHAR(50) NULL,
    [帐号密码] NVARCHAR(50) NULL,
    [离职日期] DATETIME NULL,
    [员工类别] NVARCHAR(20) NULL,
    [身份证号码] NVARCHAR(30) NULL
);
GO

CREATE TABLE [岗位员工new] (
    [员工代号] NVARCHAR(20) NOT NULL,
    [岗位代号] NVARCHAR(20) NOT NULL,
    [主要岗位] BIT NOT NULL DEFAULT 0,
    [入岗日期] DATETIME NULL,
    [离岗日期] DATETIME NULL
);
CREATE INDEX [IX_岗位员工new_员工代号] ON [岗位员工new] ([员工代号]);
GO

CREATE TABLE [岗位信息new] (
    [岗位代号] NVARCHAR(20) NOT NULL PRIMARY KEY,
    [岗位名称] NVARCHAR(50) NULL,
    [职能部门代号] NVARCHAR(20) NULL,
    [岗位类别代号] NVARCHAR(20) NULL,
    [终止日期] DATETIME NULL,
    [工号] NVARCHAR(20) NULL
);
GO

CREATE TABLE [职能部门new] (
    [职能部门编号] NVARCHAR(20) NOT NULL PRIMARY KEY,
    [职能部门名称] NVARCHAR(100) NULL,
    [职能部门类别代号] NVARCHAR(20) NULL,
    [起始日期] DATETIME NULL,
    [终止日期] DATETIME NULL,
    [序号] INT NULL,
    [显示协调位置] INT NULL,
    [发票领用] INT NULL DEFAULT 0,
    [帐号] NVARCHAR(50) NULL
);
CREATE INDEX [IX_职能部门new_职能部门名称] ON [职能部门new] ([职能部门名称]);
GO

CREATE TABLE [上级部门new] (
    [职能部门编号] NVARCHAR(20) NOT NULL,
    [上级部门编号] NVARCHAR(20) NULL,
    [起始日期] DATETIME NULL,
    [终止日期] DATETIME NULL
);
CREATE INDEX [IX_上级部门new_职能部门编号] ON [上级部门new] ([职能部门编号]);
GO

CREATE TABLE [岗位类别] (
    [岗位类别编号] NVARCHAR(20) NOT NULL PRIMARY KEY,
    [岗位类别名称] NVARCHAR(50) NULL
);
GO

CREATE TABLE [职能部门类别] (
    [部门类别代号] NVARCHAR(20) NOT NULL PRIMARY KEY,
    [部门类别名称] NVARCHAR(50) NULL
);
GO

CREATE TABLE [岗位权限设置] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [组代号] INT NOT NULL,
    [岗位代号] NVARCHAR(20) NOT NULL,
    [授权] INT NOT NULL DEFAULT 0
);
GO

CREATE TABLE [GroupPrivilege] (
    [GroupID] INT NOT NULL,
    [FormName] NVARCHAR(100) COLLATE Chinese_PRC_CS_AS NOT NULL,
    [Popedom] BIT NOT NULL DEFAULT 0
);
GO

-- Reimbursement claims and their payment.
CREATE TABLE [报销单表] (
    [报销单ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [报销单编号] NVARCHAR(30) NULL,
    [报销单类型] NVARCHAR(20) NULL,
    [部门代号] NVARCHAR(20) NULL,
    [部门类别编号] NVARCHAR(20) NULL,
    [流水号] INT NULL,
    [报销费用类别] NVARCHAR(50) NULL,
    [报销类型] NVARCHAR(50) NULL,
    [报销日期] DATETIME NULL,
    [报批日期] DATETIME NULL,
    [审批日期] DATETIME NULL,
    [审批通过] INT NULL,
    [作废日期] DATETIME NULL,
    [付款方式] NVARCHAR(20) NULL,
    [金额] MONEY NULL,
    [报销人] NVARCHAR(50) NULL,
    [制单人] NVARCHAR(50) NULL,
    [发卡银行] NVARCHAR(100) NULL,
    [银行卡种类] NVARCHAR(50) NULL,
    [银行卡号] NVARCHAR(50) NULL,
    [对方单位名称] NVARCHAR(200) NULL,
    [对方帐号] NVARCHAR(50) NULL,
    [对方银行] NVARCHAR(100) NULL,
    [凭证编号] NVARCHAR(20) NULL,
    [凭证流水号] INT NULL,
    [凭证打印日期] DATETIME NULL,
    [财务支付确认日期] DATETIME NULL,
    [报销支付单编号] NVARCHAR(30) NULL,
    [用友对应科目] NVARCHAR(200) NULL,
    [出纳退回] INT NULL DEFAULT 0,
    [出纳退回原因] NVARCHAR(500) NULL,
    [出纳] NVARCHAR(50) NULL,
    [出纳退回日期] DATETIME NULL,
    [上传日期] DATETIME NULL,
    [上传人] NVARCHAR(20) NULL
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
GO

CREATE TABLE [报销单明细] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [报销单ID] INT NOT NULL,
    [科目代号] NVARCHAR(30) NULL,
    [摘要] NVARCHAR(500) NULL,
    [金额] MONEY NULL,
    [税额] MONEY NULL,
    [应税科目] NVARCHAR(30) NULL
);
CREATE INDEX [IX_报销单明细_报销单ID] ON [报销单明细] ([报销单ID]);
GO

-- Supporting documents of claim lines (kept by the documents window; the paid bank list reads the contract numbers).
CREATE TABLE [报销附件] (
    [id] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [报销单明细ID] INT NULL,
    [附件类型] NVARCHAR(20) NULL,
    [项目] NVARCHAR(100) NULL,
    [品名] NVARCHAR(100) NULL,
    [型号] NVARCHAR(100) NULL,
    [签报号] NVARCHAR(50) NULL,
    [数量] DECIMAL(18, 4) NULL,
    [单价] MONEY NULL,
    [金额] MONEY NULL,
    [附件数量] INT NULL DEFAULT 0,
    [票据编号] NVARCHAR(50) NULL,
    [合同编号] NVARCHAR(50) NULL,
    [备注] NVARCHAR(500) NULL,
    [出票单位] NVARCHAR(200) NULL,
    [采购单编号] NVARCHAR(50) NULL,
    [采购清单ID] INT NULL,
    [CzyDH] NVARCHAR(30) NULL,
    [updatedate] NVARCHAR(30) NULL
);
CREATE INDEX [IX_报销附件_报销单明细ID] ON [报销附件] ([报销单明细ID]);
GO

CREATE TABLE [分摊单表] (
    [分摊单编号] NVARCHAR(30) NOT NULL PRIMARY KEY,
    [报销单ID] INT NULL,
    [分摊方式] NVARCHAR(20) NULL,
    [分摊说明] NVARCHAR(500) NULL,
    [分摊摘要] NVARCHAR(500) NULL
);
GO

CREATE TABLE [分摊单明细表] (
    [分摊单编号] NVARCHAR(30) NOT NULL,
    [部门编号] NVARCHAR(20) NULL,
    [分摊比例] DECIMAL(18, 4) NULL,
    [分摊金额] MONEY NULL,
    [分摊税额] MONEY NULL,
    [报销单编号] NVARCHAR(30) NULL
);
GO
-- A department's shares are read by department, a claim's share by its number.
CREATE INDEX [IX_分摊单明细表_部门编号] ON [分摊单明细表] ([部门编号], [报销单编号]);
GO
CREATE INDEX [IX_分摊单明细表_报销单编号] ON [分摊单明细表] ([报销单编号]);
GO

CREATE TABLE [合同付款记录] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [凭证编号] NVARCHAR(30) NULL,
    [支付确认单编号] NVARCHAR(30) NULL,
    [合同付款计划ID] INT NULL,
    [科目代号] NVARCHAR(30) NULL,
    [作废] INT NULL DEFAULT 0
);
GO

CREATE TABLE [报销支付确认单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [报销支付单编号] NVARCHAR(30) NULL,
    [流水号] INT NULL,
    [支付日期] DATETIME NULL,
    [确认人] NVARCHAR(50) NULL,
    [支付方式] NVARCHAR(20) NULL,
    [金额] MONEY NULL
);
CREATE INDEX [IX_报销支付确认单_编号] ON [报销支付确认单] ([报销支付单编号]);
-- The slip browser lists a range of days, newest first, from the index alone.
CREATE INDEX [IX_报销支付确认单_支付日期] ON [报销支付确认单] ([支付日期]) INCLUDE ([支付方式], [报销支付单编号]);
GO

CREATE TABLE [报销支付确认清单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [报销支付单编号] NVARCHAR(30) NULL,
    [凭证编号] NVARCHAR(20) NULL,
    [银行] NVARCHAR(100) NULL,
    [卡号] NVARCHAR(50) NULL,
    [姓名] NVARCHAR(50) NULL,
    [单位] NVARCHAR(200) NULL,
    [金额] MONEY NULL,
    [用途] NVARCHAR(200) NULL,
    [支票号码] NVARCHAR(50) NULL
);
-- With the voucher number, a slip's claims are found from the index alone.
CREATE INDEX [IX_报销支付确认清单_编号] ON [报销支付确认清单] ([报销支付单编号]) INCLUDE ([凭证编号]);
GO

CREATE TABLE [用友银行存款科目] (
    [id] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [科目类别] NVARCHAR(20) NULL,
    [用友科目代号] NVARCHAR(30) NULL,
    [用友科目名称] NVARCHAR(100) NULL
);
GO

-- The chart of accounts (codes and names the claim lines refer to).
CREATE TABLE [财务科目] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [科目代号] NVARCHAR(30) NOT NULL,
    [科目名称] NVARCHAR(100) NULL,
    [上级科目代号] NVARCHAR(30) NULL,
    [终止日期] DATETIME NULL,
    [终止] INT NULL DEFAULT 0,
    [预算] INT NULL DEFAULT 0,
    [非预算] INT NULL DEFAULT 0,
    [备注] NVARCHAR(200) NULL,
    [CzyDH] NVARCHAR(30) NULL,
    [updatedate] DATETIME NULL
);
GO

-- Accounting package mapping: the packages named in the settings, the account and department mappings.
CREATE INDEX [IX_财务科目_科目代号] ON [财务科目] ([科目代号]);
GO

CREATE TABLE [SystemSetup] (
    [id] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [Code] NVARCHAR(50) NOT NULL,
    [Value] NVARCHAR(200) NULL
);
CREATE INDEX [IX_SystemSetup_Code] ON [SystemSetup] ([Code]);
GO

CREATE TABLE [财务科目第三方软件对照表] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [第三方软件名称] NVARCHAR(50) NOT NULL,
    [MIS部门代号] NVARCHAR(30) NOT NULL,
    [MIS部门名称] NVARCHAR(100) NULL,
    [科目代号] NVARCHAR(30) NULL,
    [科目名称] NVARCHAR(100) NULL,
    [上级科目代号] NVARCHAR(30) NULL,
    [第三方科目代号] NVARCHAR(30) NOT NULL,
    [第三方科目名称] NVARCHAR(100) NULL,
    [第三方上级科目代号] NVARCHAR(30) NULL,
    [备注] NVARCHAR(200) NULL,
    [CzyDH] NVARCHAR(30) NULL,
    [updatedate] DATETIME NULL,
    [对应部门代号] NVARCHAR(30) NULL,
    [对应部门名称] NVARCHAR(100) NULL,
    [终止日期] DATETIME NULL
);
CREATE INDEX [IX_财务科目第三方软件对照表_部门] ON [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号]);
CREATE INDEX [IX_财务科目第三方软件对照表_科目代号] ON [财务科目第三方软件对照表] ([科目代号]);
GO

CREATE TABLE [财务部门第三方软件对照表] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [第三方软件名称] NVARCHAR(50) NOT NULL,
    [MIS部门代号] NVARCHAR(30) NULL,
    [MIS部门名称] NVARCHAR(100) NULL,
    [对应部门代号] NVARCHAR(30) NOT NULL,
    [对应部门名称] NVARCHAR(100) NULL,
    [itemid] NVARCHAR(50) NULL,
    [dealerid] NVARCHAR(50) NULL,
    [银行科目代号] NVARCHAR(30) NULL,
    [银行科目名称] NVARCHAR(100) NULL,
    [现金科目代号] NVARCHAR(30) NULL,
    [现金科目名称] NVARCHAR(100) NULL,
    [CzyDH] NVARCHAR(30) NULL,
    [updatedate] DATETIME NULL,
    [终止日期] DATETIME NULL
);
CREATE INDEX [IX_财务部门第三方软件对照表_部门] ON [财务部门第三方软件对照表] ([MIS部门代号]);
GO

-- Income and transfer vouchers (made by the collection program; audited and uploaded here).
CREATE TABLE [收入凭证] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [凭证编号] NVARCHAR(50) NULL,
    [转帐] BIT NULL,
    [收款部门编号] NVARCHAR(50) NULL,
    [凭证日期] DATETIME NULL,
    [交审日期] DATETIME NULL,
    [审批日期] DATETIME NULL,
    [审批同意] BIT NULL,
    [用友对应科目] NVARCHAR(200) NULL,
    [作废日期] DATETIME NULL,
    [收款方式] NVARCHAR(50) NULL,
    [制单人] NVARCHAR(50) NULL,
    [金额] MONEY NULL,
    [摘要] NVARCHAR(500) NULL,
    [预算转账] INT NULL DEFAULT 0,
    [上传日期] DATETIME NULL,
    [上传人] NVARCHAR(50) NULL
);
CREATE INDEX [IX_收入凭证_凭证编号] ON [收入凭证] ([凭证编号]);
CREATE INDEX [IX_收入凭证_收款部门编号] ON [收入凭证] ([收款部门编号], [交审日期]);
CREATE INDEX [IX_收入凭证_审批日期] ON [收入凭证] ([审批日期], [收款部门编号], [交审日期]) INCLUDE ([凭证编号], [金额]);
-- The upload lists a department's income vouchers submitted, and its transfer vouchers dated, from a
-- day on, among those not yet uploaded.
CREATE INDEX [IX_收入凭证_待上传] ON [收入凭证] ([收款部门编号], [交审日期]) WHERE [上传日期] IS NULL;
CREATE INDEX [IX_收入凭证_待上传转帐] ON [收入凭证] ([收款部门编号], [凭证日期]) WHERE [上传日期] IS NULL;
GO

-- Records an upload is sending, so that two desks never send the same record: one row per claim
-- (报销单) or income/transfer voucher (收入凭证). 上传标识 names the running upload that holds the
-- claim; it renews 认领时间 while it runs, so a claim not renewed for a while was left by a client
-- that died. 结果未知 = 1 is set before the totals go out and stays until the package's verdict is
-- recorded: the package may hold those records. 上传标识 is empty once no upload runs for them.
CREATE TABLE [凭证上传认领] (
    [凭证种类] NVARCHAR(10) NOT NULL,
    [凭证ID] INT NOT NULL,
    [认领人] NVARCHAR(20) NOT NULL,
    [认领时间] DATETIME NOT NULL,
    [结果未知] BIT NOT NULL DEFAULT 0,
    [上传标识] NVARCHAR(40) NULL
);
CREATE UNIQUE INDEX [UX_凭证上传认领_凭证] ON [凭证上传认领] ([凭证种类], [凭证ID]);
GO

CREATE TABLE [收入凭证明细] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [凭证ID] INT NULL,
    [摘要] NVARCHAR(500) NULL,
    [科目代号] NVARCHAR(50) NULL,
    [科目名称] NVARCHAR(50) NULL,
    [借方金额] MONEY NULL,
    [贷方金额] MONEY NULL
);
CREATE INDEX [IX_收入凭证明细_凭证ID] ON [收入凭证明细] ([凭证ID]);
GO

CREATE TABLE [收入凭证附件清单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [凭证ID] INT NULL,
    [票据本编号] NVARCHAR(50) NOT NULL,
    [票据编号] NVARCHAR(50) NOT NULL,
    [付款人] NVARCHAR(200) NULL,
    [开票日期] DATETIME NULL,
    [金额] MONEY NOT NULL,
    [税额] MONEY NOT NULL,
    [开票人] NVARCHAR(50) NULL,
    [收款人] NVARCHAR(50) NULL,
    [收款日期] DATETIME NULL
);
CREATE INDEX [IX_收入凭证附件清单_凭证ID] ON [收入凭证附件清单] ([凭证ID]);
GO

CREATE TABLE [票据开票数据] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [票据编号] NVARCHAR(50) NULL,
    [入库单编号] NVARCHAR(50) NULL,
    [项目] NVARCHAR(200) NULL,
    [摘要] NVARCHAR(500) NULL,
    [单位] NVARCHAR(50) NULL,
    [数量] DECIMAL(18, 4) NULL,
    [单价] MONEY NULL,
    [金额] MONEY NULL,
    [税额] MONEY NULL,
    [科目代号] NVARCHAR(50) NULL,
    [品名] NVARCHAR(200) NULL,
    [规格] NVARCHAR(100) NULL
);
CREATE INDEX [IX_票据开票数据_票据] ON [票据开票数据] ([入库单编号], [票据编号]);
GO

-- Bill register: types (made by other programs), books and their bills.
CREATE TABLE [票据类型] (
    [票据类型代号] NVARCHAR(50) NOT NULL PRIMARY KEY,
    [票据类型] NVARCHAR(50) NULL,
    [类别] NVARCHAR(50) NULL,
    [无票据编号] BIT NULL DEFAULT 0,
    [税控] BIT NULL DEFAULT 0,
    [定额] BIT NULL DEFAULT 0,
    [面值] MONEY NULL DEFAULT 0,
    [份数] INT NULL,
    [单位] BIT NULL DEFAULT 0,
    [数量] BIT NULL DEFAULT 0,
    [规格] BIT NULL DEFAULT 0,
    [品名] BIT NULL DEFAULT 0,
    [单价] BIT NULL DEFAULT 0,
    [摘要] BIT NULL DEFAULT 0,
    [金额] BIT NULL DEFAULT 0,
    [项目] BIT NULL DEFAULT 0
);
GO

CREATE TABLE [票据自定义格式] (
    [编号字] NVARCHAR(50) NOT NULL PRIMARY KEY,
    [格式名称] NVARCHAR(50) NULL,
    [份数] INT NULL,
    [票据管理] BIT NULL DEFAULT 0
);
GO

CREATE TABLE [票据入库单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [管理人ID] INT NULL,
    [入库单编号] NVARCHAR(50) NOT NULL,
    [票据类型编号] NVARCHAR(50) NULL,
    [份数] INT NULL,
    [起始编号] NVARCHAR(50) NULL,
    [终止编号] NVARCHAR(50) NULL,
    [入库时间] DATETIME NULL,
    [状态] NVARCHAR(50) NULL,
    [税控机编号] NVARCHAR(50) NULL,
    [税控] BIT NULL DEFAULT 0,
    [流水号] INT NULL,
    [备注] NVARCHAR(500) NULL,
    [使用] BIT NOT NULL DEFAULT 0,
    [税务注销日期] DATETIME NULL
);
CREATE UNIQUE INDEX [UX_票据入库单_入库单编号] ON [票据入库单] ([入库单编号]);
GO

CREATE TABLE [票据] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [入库单编号] NVARCHAR(50) NOT NULL,
    [票据编号] NVARCHAR(50) NOT NULL,
    [金额] MONEY NULL,
    [开票日期] DATETIME NULL,
    [收款日期] DATETIME NULL,
    [开票部门编号] NVARCHAR(50) NULL,
    [付款人] NVARCHAR(200) NULL,
    [收款人] NVARCHAR(50) NULL,
    [开票人] NVARCHAR(50) NULL,
    [预开] BIT NULL DEFAULT 0,
    [作废日期] DATETIME NULL,
    [作废原因] NVARCHAR(200) NULL,
    [核销日期] DATETIME NULL,
    [核销人] NVARCHAR(50) NULL,
    [内换日期] DATETIME NULL,
    [退票日期] DATETIME NULL,
    [收款凭证编号] NVARCHAR(50) NULL,
    [内换凭证编号] NVARCHAR(50) NULL,
    [退票凭证编号] NVARCHAR(50) NULL,
    [税额凭证编号] NVARCHAR(50) NULL
);
CREATE UNIQUE INDEX [UX_票据_入库单编号_票据编号] ON [票据] ([入库单编号], [票据编号]);
CREATE INDEX [IX_票据_收款凭证编号] ON [票据] ([收款凭证编号]);
CREATE INDEX [IX_票据_内换凭证编号] ON [票据] ([内换凭证编号]) WHERE [内换凭证编号] IS NOT NULL;
CREATE INDEX [IX_票据_退票凭证编号] ON [票据] ([退票凭证编号]) WHERE [退票凭证编号] IS NOT NULL;
CREATE INDEX [IX_票据_税额凭证编号] ON [票据] ([税额凭证编号]) WHERE [税额凭证编号] IS NOT NULL;
GO

-- Voucher layouts (kept by another program; read to print vouchers) and the approval steps of claims.
CREATE TABLE [凭证自定义格式] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [格式代号] NVARCHAR(50) NULL,
    [格式名称] NVARCHAR(100) NULL,
    [高] REAL NULL,
    [宽] REAL NULL
);
GO

CREATE TABLE [凭证自定义格式线] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [格式ID] INT NOT NULL,
    [X1] REAL NULL,
    [X2] REAL NULL,
    [Y1] REAL NULL,
    [Y2] REAL NULL,
    [W] INT NULL DEFAULT 1
);
CREATE INDEX [IX_凭证自定义格式线_格式ID] ON [凭证自定义格式线] ([格式ID]);
GO

CREATE TABLE [凭证自定义格式文字] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [格式ID] INT NOT NULL,
    [内容] NVARCHAR(200) NULL,
    [L] REAL NULL,
    [T] REAL NULL,
    [字体] NVARCHAR(50) NULL,
    [字号] REAL NULL,
    [粗体] BIT NULL DEFAULT 0
);
CREATE INDEX [IX_凭证自定义格式文字_格式ID] ON [凭证自定义格式文字] ([格式ID]);
GO

CREATE TABLE [凭证自定义格式内容] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [格式ID] INT NOT NULL,
    [内容] NVARCHAR(50) NULL,
    [L] REAL NULL,
    [T] REAL NULL,
    [W] REAL NULL,
    [行] INT NULL DEFAULT 1,
    [字体] NVARCHAR(50) NULL,
    [字号] REAL NULL,
    [粗体] BIT NULL DEFAULT 0
);
CREATE INDEX [IX_凭证自定义格式内容_格式ID] ON [凭证自定义格式内容] ([格式ID]);
GO

CREATE TABLE [报销单审批] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [报销单ID] INT NOT NULL,
    [审批环节序号] INT NULL,
    [审批日期] DATETIME NULL,
    [部门代号] NVARCHAR(50) NULL,
    [岗位代号] NVARCHAR(50) NULL
);
CREATE INDEX [IX_报销单审批_报销单ID] ON [报销单审批] ([报销单ID]);

-- Supporting documents' pictures and files, cost-sharing files, contracts and purchase orders
-- (made by the wider system's programs; the documents window also stores pictures and files).
CREATE TABLE [报销附件图片] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [附件ID] INT NULL,
    [J图片] VARBINARY(MAX) NULL,
    [J图标] VARBINARY(MAX) NULL,
    [后缀] NVARCHAR(20) NULL
);
CREATE INDEX [IX_报销附件图片_附件ID] ON [报销附件图片] ([附件ID]);
GO

CREATE TABLE [分摊单表附件] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [报销单ID] INT NULL,
    [附件类型] NVARCHAR(50) NULL,
    [附件文件名] NVARCHAR(200) NULL,
    [上传日期] DATETIME NULL,
    [上传人] NVARCHAR(50) NULL,
    [附件] VARBINARY(MAX) NULL
);
CREATE INDEX [IX_分摊单表附件_报销单ID] ON [分摊单表附件] ([报销单ID]);
GO

CREATE TABLE [合同类型] (
    [合同类型编号] NVARCHAR(20) NOT NULL PRIMARY KEY,
    [合同类型] NVARCHAR(50) NULL,
    [合同类别] NVARCHAR(20) NULL
);
GO

CREATE TABLE [合同信息] (
    [合同编号] NVARCHAR(50) NOT NULL PRIMARY KEY,
    [合同名称] NVARCHAR(200) NULL,
    [合同类型] NVARCHAR(20) NULL,
    [合同签订日期] DATETIME NULL,
    [合同生效日期] DATETIME NULL,
    [合同期限] DECIMAL(18, 4) NULL,
    [字] NVARCHAR(10) NULL,
    [合同终止日期] DATETIME NULL,
    [合同中止日期] DATETIME NULL,
    [合同状态] NVARCHAR(20) NULL,
    [是否是合格供方] BIT NULL,
    [合格供方代码] NVARCHAR(30) NULL,
    [对方单位] NVARCHAR(200) NULL,
    [对方开户行] NVARCHAR(200) NULL,
    [对方帐号] NVARCHAR(50) NULL,
    [签约人] NVARCHAR(50) NULL,
    [对方签约人] NVARCHAR(50) NULL,
    [合同金额] MONEY NULL,
    [主要条款] NVARCHAR(2000) NULL
);
GO

CREATE TABLE [合同付款计划表] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [合同编号] NVARCHAR(50) NULL,
    [付款日期] DATETIME NULL,
    [付款金额] MONEY NULL,
    [余额] MONEY NULL
);
GO

CREATE TABLE [合同收款计划表] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [合同编号] NVARCHAR(50) NULL,
    [收款日期] DATETIME NULL,
    [收款金额] MONEY NULL,
    [余额] MONEY NULL
);
GO

CREATE TABLE [合同收款记录] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [合同收款计划ID] INT NULL,
    [科目代号] NVARCHAR(30) NULL
);
GO

CREATE TABLE [合同履行计划表] (
    [id] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [合同编号] NVARCHAR(50) NULL,
    [阶段] NVARCHAR(100) NULL,
    [要求] NVARCHAR(500) NULL,
    [时间节点] NVARCHAR(50) NULL,
    [完成情况] NVARCHAR(200) NULL,
    [检查人] NVARCHAR(50) NULL,
    [检查日期] NVARCHAR(30) NULL
);
GO

CREATE TABLE [供方信息] (
    [供应商编号] NVARCHAR(30) NOT NULL PRIMARY KEY,
    [供应商名称] NVARCHAR(200) NULL,
    [结束日期] DATETIME NULL
);
GO

CREATE TABLE [供方对应部门] (
    [供应商编号] NVARCHAR(30) NOT NULL,
    [职能部门编号] NVARCHAR(20) NOT NULL
);
GO

CREATE TABLE [KC采购单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [采购单编号] NVARCHAR(50) NULL
);
GO

CREATE TABLE [KC采购单清单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [采购单ID] INT NULL,
    [物品编号] NVARCHAR(50) NULL,
    [名称] NVARCHAR(200) NULL,
    [单位] NVARCHAR(20) NULL,
    [采购数量] DECIMAL(18, 4) NULL,
    [采购单价] MONEY NULL,
    [金额] MONEY NULL
);
GO

CREATE TABLE [KC采购付款计划] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [采购单清单ID] INT NULL,
    [计划日期] DATETIME NULL,
    [计划金额] MONEY NULL,
    [已付金额] MONEY NULL
);
GO

CREATE TABLE [KC采购付款记录] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [计划ID] INT NULL,
    [报销单ID] INT NULL,
    [付款日期] DATETIME NULL,
    [金额] MONEY NULL,
    [发票编号] NVARCHAR(50) NULL,
    [供应商] NVARCHAR(200) NULL,
    [处理结果] NVARCHAR(200) NULL
);
CREATE INDEX [IX_KC采购付款记录_报销单ID] ON [KC采购付款记录] ([报销单ID]);
GO

-- Bill administration: manager groups with their members, departments and bill types,
-- tax-control machines and book sharing.
CREATE TABLE [票据管理人组] (
    [管理人ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [名称] NVARCHAR(100) NULL
);
GO

CREATE TABLE [票据管理人员] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [管理人ID] INT NULL,
    [部门] NVARCHAR(200) NULL,
    [岗位] NVARCHAR(50) NULL,
    [姓名] NVARCHAR(50) NULL,
    [开始日期] DATETIME NULL,
    [结束日期] DATETIME NULL,
    [入库] BIT NOT NULL DEFAULT 0,
    [领用] BIT NOT NULL DEFAULT 0,
    [核销] BIT NOT NULL DEFAULT 0,
    [凭证审核] BIT NOT NULL DEFAULT 0
);
CREATE INDEX [IX_票据管理人员_岗位] ON [票据管理人员] ([岗位]);
GO

CREATE TABLE [票据管理人管理部门] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [管理人ID] INT NULL,
    [部门] NVARCHAR(50) NULL
);
CREATE INDEX [IX_票据管理人管理部门_管理人ID] ON [票据管理人管理部门] ([管理人ID]);
GO

CREATE TABLE [票据管理人票据类型] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [管理人ID] INT NULL,
    [票据类型代号] NVARCHAR(50) NULL
);
CREATE INDEX [IX_票据管理人票据类型_管理人ID] ON [票据管理人票据类型] ([管理人ID]);
GO

CREATE TABLE [票据税控机] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [税控机编号] NVARCHAR(50) NOT NULL,
    [启用日期] DATETIME NULL,
    [终止日期] DATETIME NULL,
    [使用单位] NVARCHAR(50) NULL,
    [对应票据类型] NVARCHAR(50) NULL,
    [税控码] NVARCHAR(100) NULL,
    [税务登记号] NVARCHAR(100) NULL,
    [开户银行] NVARCHAR(100) NULL,
    [银行帐号] NVARCHAR(100) NULL,
    [软件名称] NVARCHAR(100) NULL,
    [启动后名称] NVARCHAR(100) NULL
);
CREATE UNIQUE INDEX [UX_票据税控机_税控机编号] ON [票据税控机] ([税控机编号]);
GO

CREATE TABLE [票据共用设置] (
    [领用部门编号] NVARCHAR(50) NOT NULL,
    [共用部门编号] NVARCHAR(50) NOT NULL
);
CREATE INDEX [IX_票据共用设置_领用部门编号] ON [票据共用设置] ([领用部门编号]);
GO

-- Issue records of bill books and their lines, one per issued book.
CREATE TABLE [票据领用记录] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [票据领用记录编号] NVARCHAR(50) NOT NULL,
    [管理人ID] INT NULL,
    [领用日期] DATETIME NULL,
    [领用部门代号] NVARCHAR(50) NULL,
    [领用人代号] NVARCHAR(50) NULL,
    [领用数量] INT NULL,
    [领用票面金额合计] MONEY NULL,
    [领用时核销] BIT NULL,
    [流水号] INT NULL
);
CREATE UNIQUE INDEX [UX_票据领用记录_票据领用记录编号] ON [票据领用记录] ([票据领用记录编号]);
GO

CREATE TABLE [票据领用清单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [领用记录编号] NVARCHAR(50) NOT NULL,
    [入库单编号] NVARCHAR(50) NOT NULL,
    [领用份数] INT NULL,
    [起始编号] NVARCHAR(50) NULL,
    [金额] MONEY NULL,
    [核销日期] DATETIME NULL,
    [归还日期] DATETIME NULL,
    [开票份数] INT NULL,
    [作废份数] INT NULL,
    [未用份数] INT NULL
);
CREATE INDEX [IX_票据领用清单_领用记录编号] ON [票据领用清单] ([领用记录编号]);
CREATE INDEX [IX_票据领用清单_入库单编号] ON [票据领用清单] ([入库单编号]);
GO

-- Period sealings: per department, the dates up to which its accounts are closed.
CREATE TABLE [封帐] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [职能部门代号] NVARCHAR(20) NOT NULL,
    [封帐年月] NVARCHAR(6) NULL,
    [封帐日期] DATETIME NULL,
    [封帐人] NVARCHAR(20) NULL
);
CREATE INDEX [IX_封帐_职能部门代号] ON [封帐] ([职能部门代号], [封帐日期]) INCLUDE ([封帐年月], [封帐人]);
GO

-- Write-off records of issued bill books, one line per book written off; tax cancellations of
-- written-off books with one line per book.
CREATE TABLE [票据核销记录] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [管理人ID] INT NULL,
    [核销记录编号] NVARCHAR(50) NOT NULL,
    [核销部门代号] NVARCHAR(20) NULL,
    [核销日期] DATETIME NULL,
    [核销数量] INT NULL,
    [已开数量] INT NULL,
    [作废数量] INT NULL,
    [未用数] INT NULL,
    [预开数量] INT NULL,
    [开票金额] MONEY NULL,
    [预开金额] MONEY NULL,
    [空白作废] INT NULL,
    [预开作废] INT NULL,
    [核销人] NVARCHAR(20) NULL,
    [流水号] INT NULL,
    [字] NVARCHAR(20) NULL,
    [核销说明] NVARCHAR(100) NULL
);
CREATE UNIQUE INDEX [UX_票据核销记录_核销记录编号] ON [票据核销记录] ([核销记录编号]);
CREATE INDEX [IX_票据核销记录_管理人ID] ON [票据核销记录] ([管理人ID], [核销日期]);
GO

CREATE TABLE [票据核销] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [核销记录编号] NVARCHAR(50) NOT NULL,
    [入库单编号] NVARCHAR(50) NOT NULL,
    [核销份数] INT NULL,
    [开票份数] INT NULL,
    [作废份数] INT NULL,
    [未用份数] INT NULL,
    [开票金额合计] MONEY NULL,
    [预开份数] INT NULL,
    [预开金额合计] MONEY NULL
);
CREATE INDEX [IX_票据核销_核销记录编号] ON [票据核销] ([核销记录编号]);
CREATE INDEX [IX_票据核销_入库单编号] ON [票据核销] ([入库单编号]);
GO

CREATE TABLE [票据税务注销记录] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [注销记录编号] NVARCHAR(50) NOT NULL,
    [注销日期] DATETIME NULL,
    [注销数量] INT NULL,
    [注销人] NVARCHAR(20) NULL,
    [流水号] INT NULL,
    [注销说明] NVARCHAR(200) NULL,
    [CzyDH] NVARCHAR(20) NULL,
    [updatedate] DATETIME NULL,
    [字] NVARCHAR(20) NULL
);
CREATE UNIQUE INDEX [UX_票据税务注销记录_注销记录编号] ON [票据税务注销记录] ([注销记录编号]);
GO

CREATE TABLE [票据税务注销清单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [注销记录编号] NVARCHAR(50) NOT NULL,
    [入库单编号] NVARCHAR(50) NOT NULL,
    [注销份数] INT NULL
);
CREATE INDEX [IX_票据税务注销清单_注销记录编号] ON [票据税务注销清单] ([注销记录编号]);
-- Salary and bonus payment: the special permissions, salary sheets and their payment batches,
-- bonus sheets, their payouts and the remembered bank cards.
CREATE TABLE [专项审核权限表] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [类型] NVARCHAR(50) NULL,
    [部门代号] NVARCHAR(50) NULL,
    [岗位代号] NVARCHAR(50) NULL
);
GO

CREATE TABLE [工资单类型] (
    [类型编号] NVARCHAR(50) NOT NULL PRIMARY KEY,
    [类型名称] NVARCHAR(100) NULL
);
GO

CREATE TABLE [工资单] (
    [工资单编号] NVARCHAR(50) NOT NULL PRIMARY KEY,
    [工资单类别编号] NVARCHAR(50) NULL,
    [年月] NVARCHAR(20) NULL,
    [发放日期] NVARCHAR(20) NULL,
    [审批日期] DATETIME NULL,
    [审批通过] BIT NULL DEFAULT 0,
    [Finora] BIT NULL DEFAULT 0,
    [Finora日期] NVARCHAR(20) NULL,
    [支付表编号] NVARCHAR(50) NULL
);
GO

CREATE TABLE [工资单明细] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [工资单编号] NVARCHAR(50) NOT NULL,
    [员工编号] NVARCHAR(20) NOT NULL,
    [应发金额] MONEY NULL,
    [实发金额] MONEY NULL,
    [入卡金额] MONEY NULL,
    [卡号] NVARCHAR(50) NULL,
    [全部入卡] BIT NULL DEFAULT 0
);
CREATE INDEX [IX_工资单明细_工资单编号] ON [工资单明细] ([工资单编号]);
GO

CREATE TABLE [工资支付表] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [编号] NVARCHAR(50) NOT NULL,
    [生成日期] DATETIME NULL,
    [支付日期] DATETIME NULL,
    [总金额] MONEY NULL,
    [支付人] NVARCHAR(50) NULL,
    [流水号] INT NULL
);
CREATE UNIQUE INDEX [UX_工资支付表_编号] ON [工资支付表] ([编号]);
GO

CREATE TABLE [工资支付入卡表] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [支付表编号] NVARCHAR(50) NOT NULL,
    [员工编号] NVARCHAR(20) NULL,
    [姓名] NVARCHAR(50) NULL,
    [卡号] NVARCHAR(50) NULL,
    [入卡金额] MONEY NULL
);
CREATE INDEX [IX_工资支付入卡表_支付表编号] ON [工资支付入卡表] ([支付表编号]);
GO

CREATE TABLE [工资支付现金表] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [支付表编号] NVARCHAR(50) NOT NULL,
    [员工编号] NVARCHAR(20) NULL,
    [姓名] NVARCHAR(50) NULL,
    [金额] MONEY NULL
);
CREATE INDEX [IX_工资支付现金表_支付表编号] ON [工资支付现金表] ([支付表编号]);
GO

CREATE TABLE [工资项目] (
    [项目编号] NVARCHAR(50) NOT NULL PRIMARY KEY,
    [项目名称] NVARCHAR(100) NULL
);
GO

CREATE TABLE [奖金单] (
    [编号] NVARCHAR(50) NOT NULL PRIMARY KEY,
    [标题] NVARCHAR(200) NULL,
    [制单部门] NVARCHAR(50) NULL,
    [日期] DATETIME NULL,
    [财务发放日期] DATETIME NULL,
    [退回] INT NOT NULL DEFAULT 0,
    [同意] INT NOT NULL DEFAULT 0,
    [审批日期] DATETIME NULL,
    [总金额] MONEY NULL,
    [总人数] INT NULL,
    [奖金项目] NVARCHAR(50) NULL,
    [计税方式] NVARCHAR(50) NULL,
    [额度] MONEY NULL,
    [基数] MONEY NULL,
    [预算] BIT NULL DEFAULT 0,
    [预算部门] NVARCHAR(50) NULL,
    [所在部门预算] BIT NULL DEFAULT 0,
    [预算科目] NVARCHAR(50) NULL
);
GO

CREATE TABLE [奖金单详细] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [奖金单编号] NVARCHAR(50) NOT NULL,
    [员工编号] NVARCHAR(20) NULL,
    [姓名] NVARCHAR(50) NULL,
    [金额] MONEY NULL,
    [岗位编号] NVARCHAR(50) NULL,
    [岗位名称] NVARCHAR(100) NULL,
    [部门编号] NVARCHAR(50) NULL,
    [部门名称] NVARCHAR(100) NULL
);
CREATE INDEX [IX_奖金单详细_奖金单编号] ON [奖金单详细] ([奖金单编号]);
GO

CREATE TABLE [奖金出纳记录] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [发放编号] NVARCHAR(50) NOT NULL,
    [发放日期] DATETIME NULL,
    [经办人] NVARCHAR(50) NULL,
    [支付方式] NVARCHAR(20) NULL,
    [流水号] INT NULL
);
CREATE UNIQUE INDEX [UX_奖金出纳记录_发放编号] ON [奖金出纳记录] ([发放编号]);
GO

CREATE TABLE [奖金出纳记录详细] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [发放编号] NVARCHAR(50) NOT NULL,
    [奖金单编号] NVARCHAR(50) NOT NULL
);
CREATE INDEX [IX_奖金出纳记录详细_发放编号] ON [奖金出纳记录详细] ([发放编号]);
GO

CREATE TABLE [奖金出纳记录清单] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [发放编号] NVARCHAR(50) NOT NULL,
    [员工编号] NVARCHAR(20) NULL,
    [姓名] NVARCHAR(50) NULL,
    [金额] MONEY NULL,
    [银行] NVARCHAR(100) NULL,
    [卡号] NVARCHAR(50) NULL
);
CREATE INDEX [IX_奖金出纳记录清单_发放编号] ON [奖金出纳记录清单] ([发放编号]);
GO

CREATE TABLE [银行卡设置] (
    [ID] INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
    [员工编号] NVARCHAR(20) NOT NULL,
    [银行] NVARCHAR(100) NULL,
    [卡号] NVARCHAR(50) NULL
);
CREATE INDEX [IX_银行卡设置_员工编号] ON [银行卡设置] ([员工编号]);
GO
