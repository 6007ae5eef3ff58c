-- Demo rows for the embedded database. Password of every demo user: 123456.

-- Departments: a company with a finance department and two property departments.
INSERT INTO [职能部门类别] ([部门类别代号], [部门类别名称]) VALUES ('01', '公司总部');
INSERT INTO [职能部门类别] ([部门类别代号], [部门类别名称]) VALUES ('02', '职能部门');
INSERT INTO [职能部门类别] ([部门类别代号], [部门类别名称]) VALUES ('03', '管理处');

INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [职能部门类别代号], [起始日期], [终止日期], [序号], [显示协调位置], [发票领用], [帐号]) VALUES ('01', '星河物业总公司', '01', '2010-01-01 00:00:00', NULL, 1, 1, 0, '6222000000000001');
INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [职能部门类别代号], [起始日期], [终止日期], [序号], [显示协调位置], [发票领用], [帐号]) VALUES ('0101', '财务部', '02', '2010-01-01 00:00:00', NULL, 2, 2, 0, '6222000000000002');
INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [职能部门类别代号], [起始日期], [终止日期], [序号], [显示协调位置], [发票领用], [帐号]) VALUES ('0102', '综合管理部', '02', '2010-01-01 00:00:00', NULL, 3, 3, 0, '6222000000000003');
INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [职能部门类别代号], [起始日期], [终止日期], [序号], [显示协调位置], [发票领用], [帐号]) VALUES ('02', '物业一部', '03', '2012-03-01 00:00:00', NULL, 4, 4, 1, '6222000000000004');
INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [职能部门类别代号], [起始日期], [终止日期], [序号], [显示协调位置], [发票领用], [帐号]) VALUES ('0201', '物业一部客服中心', '03', '2012-03-01 00:00:00', NULL, 5, 5, 1, '6222000000000005');
INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [职能部门类别代号], [起始日期], [终止日期], [序号], [显示协调位置], [发票领用], [帐号]) VALUES ('03', '物业二部', '03', '2015-07-01 00:00:00', NULL, 6, 6, 1, '6222000000000006');
INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [职能部门类别代号], [起始日期], [终止日期], [序号], [显示协调位置], [发票领用], [帐号]) VALUES ('04', '原物业三部', '03', '2013-01-01 00:00:00', '2019-12-31 00:00:00', 7, 7, 0, NULL);

-- 物业二部 moved from the company to 物业一部 and back: the latest link counts.
INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期], [终止日期]) VALUES ('01', NULL, '2010-01-01 00:00:00', NULL);
INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期], [终止日期]) VALUES ('0101', '01', '2010-01-01 00:00:00', NULL);
INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期], [终止日期]) VALUES ('0102', '01', '2010-01-01 00:00:00', NULL);
INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期], [终止日期]) VALUES ('02', '01', '2012-03-01 00:00:00', NULL);
INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期], [终止日期]) VALUES ('0201', '02', '2012-03-01 00:00:00', NULL);
INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期], [终止日期]) VALUES ('03', '02', '2015-07-01 00:00:00', '2018-01-01 00:00:00');
INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期], [终止日期]) VALUES ('03', '01', '2018-01-01 00:00:00', NULL);
INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期], [终止日期]) VALUES ('04', '01', '2013-01-01 00:00:00', '2019-12-31 00:00:00');

-- Posts.
INSERT INTO [岗位类别] ([岗位类别编号], [岗位类别名称]) VALUES ('CW', '财务类');
INSERT INTO [岗位类别] ([岗位类别编号], [岗位类别名称]) VALUES ('GL', '管理类');

INSERT INTO [岗位信息new] ([岗位代号], [岗位名称], [职能部门代号], [岗位类别代号], [终止日期], [工号]) VALUES ('P001', '出纳', '0101', 'CW', NULL, '1001');
INSERT INTO [岗位信息new] ([岗位代号], [岗位名称], [职能部门代号], [岗位类别代号], [终止日期], [工号]) VALUES ('P002', '会计', '0101', 'CW', NULL, '1002');
INSERT INTO [岗位信息new] ([岗位代号], [岗位名称], [职能部门代号], [岗位类别代号], [终止日期], [工号]) VALUES ('P003', '票据管理员', '02', 'CW', NULL, '1001');
INSERT INTO [岗位信息new] ([岗位代号], [岗位名称], [职能部门代号], [岗位类别代号], [终止日期], [工号]) VALUES ('P004', '管理处主任', '03', 'GL', NULL, '1003');
INSERT INTO [岗位信息new] ([岗位代号], [岗位名称], [职能部门代号], [岗位类别代号], [终止日期], [工号]) VALUES ('P900', '财务经理', '0101', 'CW', NULL, '9000');

-- Staff: 张敏 holds two posts, 李强 one; 王芳 has left.
INSERT INTO [员工档案] ([工号], [姓名], [帐号密码], [离职日期], [员工类别], [身份证号码]) VALUES ('1001', '张敏', '123456', NULL, '正式', '110101199001011234');
INSERT INTO [员工档案] ([工号], [姓名], [帐号密码], [离职日期], [员工类别], [身份证号码]) VALUES ('1002', '李强', '123456', NULL, '正式', '110101198805052345');
INSERT INTO [员工档案] ([工号], [姓名], [帐号密码], [离职日期], [员工类别], [身份证号码]) VALUES ('1003', '王芳', '123456', '2022-06-30 00:00:00', '正式', '110101198507073456');
INSERT INTO [员工档案] ([工号], [姓名], [帐号密码], [离职日期], [员工类别], [身份证号码]) VALUES ('9000', '陈经理', '123456', NULL, '正式', '110101197909094567');

INSERT INTO [岗位员工new] ([员工代号], [岗位代号], [主要岗位], [入岗日期], [离岗日期]) VALUES ('1001', 'P001', 1, '2015-01-01 00:00:00', NULL);
INSERT INTO [岗位员工new] ([员工代号], [岗位代号], [主要岗位], [入岗日期], [离岗日期]) VALUES ('1001', 'P003', 0, '2018-01-01 00:00:00', NULL);
INSERT INTO [岗位员工new] ([员工代号], [岗位代号], [主要岗位], [入岗日期], [离岗日期]) VALUES ('1002', 'P002', 1, '2016-04-01 00:00:00', NULL);
INSERT INTO [岗位员工new] ([员工代号], [岗位代号], [主要岗位], [入岗日期], [离岗日期]) VALUES ('1002', 'P001', 0, '2016-04-01 00:00:00', '2017-12-31 00:00:00');
INSERT INTO [岗位员工new] ([员工代号], [岗位代号], [主要岗位], [入岗日期], [离岗日期]) VALUES ('1003', 'P004', 1, '2015-07-01 00:00:00', NULL);
INSERT INTO [岗位员工new] ([员工代号], [岗位代号], [主要岗位], [入岗日期], [离岗日期]) VALUES ('9000', 'P900', 1, '2010-01-01 00:00:00', NULL);

-- Permission groups: 1 cashier, 2 accountant, 3 bill manager, 9 everything.
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (1, 'FinoraC', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (1, '报销支付确认', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (1, '报销支付清单', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (1, '薪资支付确认', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (1, '奖金Finora', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (1, '统计报表CW', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (1, '支付确认清单查询和打印', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (2, 'FinoraC', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (2, '收入凭证审核', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (2, '封帐处理', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (2, '解帐处理', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (2, '财务凭证上传', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (2, '设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (2, '财务部门第三方软件对照表设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (2, '财务科目第三方软件对照表设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '票据管理', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '票据入库', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '票据领用', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '票据簿共用设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '票据核销', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '税务注销', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '统计报表CW', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '票据使用情况', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '管理处现有票据查询', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '票据库存情况统计', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '部门票据领用汇总', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '税控机设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (3, '票据管理人员设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '票据管理', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '票据入库', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '票据领用', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '票据簿共用设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '票据核销', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '税务注销', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, 'FinoraC', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '报销支付确认', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '报销支付清单', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '收入凭证审核', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '封帐处理', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '解帐处理', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '薪资支付确认', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '奖金Finora', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '财务凭证上传', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '统计报表CW', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '票据使用情况', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '管理处现有票据查询', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '票据库存情况统计', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '部门票据领用汇总', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '支付确认清单查询和打印', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '税控机设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '票据管理人员设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '财务部门第三方软件对照表设置', 1);
INSERT INTO [GroupPrivilege] ([GroupID], [FormName], [Popedom]) VALUES (9, '财务科目第三方软件对照表设置', 1);

INSERT INTO [岗位权限设置] ([组代号], [岗位代号], [授权]) VALUES (1, 'P001', 1);
INSERT INTO [岗位权限设置] ([组代号], [岗位代号], [授权]) VALUES (2, 'P002', 1);
INSERT INTO [岗位权限设置] ([组代号], [岗位代号], [授权]) VALUES (3, 'P003', 1);
INSERT INTO [岗位权限设置] ([组代号], [岗位代号], [授权]) VALUES (9, 'P900', 1);

-- Chart of accounts the claim lines use.
INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('6602', '管理费用');
INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('660201', '办公费');
INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('660202', '差旅费');
INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('660203', '维修费');
INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('22210101', '应交增值税(进项税额)');

-- The package's cash and bank accounts.
INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES ('现金', '1001', '库存现金');
INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES ('银行存款', '100201', '工商银行基本户');
INSERT INTO [用友银行存款科目] ([科目类别], [用友科目代号], [用友科目名称]) VALUES ('银行存款', '100202', '建设银行一般户');

-- Approved, unpaid claims of every payment method.
INSERT INTO [报销单表] ([报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [凭证编号], [凭证流水号], [出纳退回]) VALUES ('BX2026110001', '日常报销', '02', '2026-11-03 00:00:00', '2026-11-03 00:00:00', '2026-11-05 00:00:00', 1, '现金', '张敏', '张敏', '中国工商银行', '借记卡', '6222020200012345678', 'o202611000001', 1, 0);
INSERT INTO [报销单表] ([报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [出纳退回]) VALUES ('BX2026110002', '日常报销', '02', '2026-11-10 00:00:00', '2026-11-10 00:00:00', '2026-11-12 00:00:00', 1, '现金', '李强', '李强', '中国建设银行', '借记卡', '6217000010001234567', 0);
INSERT INTO [报销单表] ([报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [出纳退回]) VALUES ('BX2026110003', '日常报销', '03', '2026-11-18 00:00:00', '2026-11-18 00:00:00', '2026-11-20 00:00:00', 1, '现金', '王芳', '王芳', '招商银行', '信用卡', '6225880012345678', 0);
INSERT INTO [报销单表] ([报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [制单人], [对方单位名称], [对方帐号], [对方银行], [出纳退回]) VALUES ('BX2026110004', '合同付款', '02', '2026-11-20 00:00:00', '2026-11-20 00:00:00', '2026-11-22 00:00:00', 1, '银行--支票', '张敏', '华信电梯维修有限公司', '1100223344556677', '中国银行', 0);
INSERT INTO [报销单表] ([报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [制单人], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [出纳退回]) VALUES ('BX2026110005', '日常报销', '02', '2026-11-25 00:00:00', '2026-11-25 00:00:00', '2026-11-26 00:00:00', 1, '银行-网上银行', '张敏', '绿洁保洁服务有限公司', '4400112233445566', '中国农业银行', 'o202611000002', 2, 0);
INSERT INTO [报销单表] ([报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [制单人], [对方单位名称], [对方帐号], [对方银行], [出纳退回]) VALUES ('BX2026120006', '分摊', '02', '2026-12-01 00:00:00', '2026-12-01 00:00:00', '2026-12-02 00:00:00', 1, '内部结算', '张敏', '星河物业总公司', '6222000000000001', '中国工商银行', 0);
INSERT INTO [报销单表] ([报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [制单人], [出纳退回]) VALUES ('BX2026120007', '分摊自动生成', '02', '2026-12-01 00:00:00', '2026-12-01 00:00:00', '2026-12-02 00:00:00', 1, '内部结算', '张敏', 0);
INSERT INTO [报销单表] ([报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [制单人], [出纳退回]) VALUES ('BX2026120008', '分摊自动生成', '03', '2026-12-01 00:00:00', '2026-12-01 00:00:00', '2026-12-02 00:00:00', 1, '内部结算', '张敏', 0);

INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (1, '660201', '购买办公用品', 320.50, 41.67, '22210101');
INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (1, '660201', '打印纸', 80, 0, NULL);
INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (2, '660202', '出差广州交通费', 1260, 0, NULL);
INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (3, '660201', '客服中心饮用水', 150, 4.5, '22210101');
INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (4, '660203', '电梯年度维保第四季度', 18000, 1080, '22210101');
INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (5, '660203', '十一月保洁服务费', 9500, 570, '22210101');
INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (6, '6602', '年度审计费分摊', 6000, 360, '22210101');

INSERT INTO [合同付款记录] ([凭证编号], [支付确认单编号], [合同付款计划ID], [科目代号], [作废]) VALUES ('BX2026110004', NULL, 1, '660203', 0);

INSERT INTO [分摊单表] ([分摊单编号], [报销单ID], [分摊方式], [分摊说明], [分摊摘要]) VALUES ('FT2026120001', 6, '按比例分摊', '审计费按管理面积分摊', '年度审计费');
INSERT INTO [分摊单明细表] ([分摊单编号], [部门编号], [分摊比例], [分摊金额], [分摊税额], [报销单编号]) VALUES ('FT2026120001', '02', 60, 3600, 216, 'BX2026120007');
INSERT INTO [分摊单明细表] ([分摊单编号], [部门编号], [分摊比例], [分摊金额], [分摊税额], [报销单编号]) VALUES ('FT2026120001', '03', 40, 2400, 144, 'BX2026120008');

-- Paid claims and their payment slips: a cash, an online-bank and a cheque slip
-- dated the day the demo database is made, so the slip browser and the paid-claim
-- lists show them as they open, and older slips of November.
INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [金额], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [财务支付确认日期], [报销支付单编号], [用友对应科目], [出纳退回]) VALUES (101, 'BX2026110101', '日常报销', '02', '2026-11-14 00:00:00', '2026-11-14 00:00:00', '2026-11-16 00:00:00', 1, '现金', 430, '张敏', '张敏', '中国工商银行', '借记卡', '6222020200012345678', NULL, NULL, NULL, 'o202611000003', 3, '2026-11-28 10:15:00', '现金-2026-00001', '1001 库存现金', 0);
INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [金额], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [财务支付确认日期], [报销支付单编号], [用友对应科目], [出纳退回]) VALUES (102, 'BX2026120102', '日常报销', '02', strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'), strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'), strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'), 1, '现金', 268, '张敏', '张敏', '中国工商银行', '借记卡', '6222020200012345678', NULL, NULL, NULL, 'o202612000008', 8, strftime('%Y-%m-%d 16:40:00', 'now', 'localtime'), '现金-' || strftime('%Y', 'now', 'localtime') || '-00002', '1001 库存现金', 0);
INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [金额], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [财务支付确认日期], [报销支付单编号], [用友对应科目], [出纳退回]) VALUES (103, 'BX2026110103', '日常报销', '0101', '2026-11-21 00:00:00', '2026-11-21 00:00:00', '2026-11-23 00:00:00', 1, '现金', 96.5, '李强', '李强', '中国建设银行', '借记卡', '6217000010001234567', NULL, NULL, NULL, 'o202611000004', 4, '2026-11-28 10:15:00', '现金-2026-00001', '1001 库存现金', 0);
INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [金额], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [财务支付确认日期], [报销支付单编号], [用友对应科目], [出纳退回]) VALUES (104, 'BX2026110104', '合同付款', '02', '2026-11-24 00:00:00', '2026-11-24 00:00:00', '2026-11-25 00:00:00', 1, '银行-网上银行', 10700, NULL, '张敏', NULL, NULL, NULL, '绿洁保洁服务有限公司', '4400112233445566', '中国农业银行', 'o202611000005', 5, '2026-11-30 14:05:00', '网上银行-2026-00001', '100201 工商银行基本户', 0);
INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [金额], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [财务支付确认日期], [报销支付单编号], [用友对应科目], [出纳退回]) VALUES (105, 'BX2026120105', '日常报销', '03', strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'), strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'), strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'), 1, '银行-网上银行', 3200, NULL, '张敏', NULL, NULL, NULL, '华信电梯维修有限公司', '1100223344556677', '中国银行', 'o202612000007', 7, strftime('%Y-%m-%d 11:20:00', 'now', 'localtime'), '网上银行-' || strftime('%Y', 'now', 'localtime') || '-00002', '100202 建设银行一般户', 0);
INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [金额], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [财务支付确认日期], [报销支付单编号], [用友对应科目], [出纳退回]) VALUES (106, 'BX2026110106', '日常报销', '02', '2026-11-26 00:00:00', '2026-11-26 00:00:00', '2026-11-27 00:00:00', 1, '银行--支票', 5600, NULL, '张敏', NULL, NULL, NULL, '星海建材有限公司', '3100556677889900', '交通银行', 'o202611000006', 6, strftime('%Y-%m-%d 09:45:00', 'now', 'localtime'), '支票-' || strftime('%Y', 'now', 'localtime') || '-00001', '100201 工商银行基本户', 0);
INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [报批日期], [审批日期], [审批通过], [付款方式], [金额], [报销人], [制单人], [发卡银行], [银行卡种类], [银行卡号], [对方单位名称], [对方帐号], [对方银行], [凭证编号], [凭证流水号], [财务支付确认日期], [报销支付单编号], [用友对应科目], [出纳退回]) VALUES (107, 'BX2026120107', '日常报销', '03', '2026-12-03 00:00:00', '2026-12-03 00:00:00', '2026-12-04 00:00:00', 1, '银行--支票', 1850, NULL, '王芳', NULL, NULL, NULL, '明亮灯饰商行', '6228480011223344', '中国农业银行', 'o202612000009', 9, strftime('%Y-%m-%d 09:45:00', 'now', 'localtime'), '支票-' || strftime('%Y', 'now', 'localtime') || '-00001', '100201 工商银行基本户', 0);

INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (101, 101, '660201', '复印机硒鼓', 380, 49.4, '22210101');
INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (102, 101, '660201', '文件夹', 50, 0, NULL);
INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (103, 102, '660202', '业主回访交通费', 268, 0, NULL);
INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (104, 103, '660201', '凭证装订耗材', 96.5, 0, NULL);
INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (105, 104, '660203', '十月保洁服务费', 9500, 570, '22210101');
INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (106, 104, '660203', '公共区域消杀', 1200, 72, '22210101');
INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (107, 105, '660203', '电梯应急维修', 3200, 192, '22210101');
INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (108, 106, '660203', '单元门更换材料', 5600, 728, '22210101');
INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额], [应税科目]) VALUES (109, 107, '660201', '楼道灯具', 1850, 0, NULL);

-- The documents behind the online-bank claims' lines, with their contract numbers.
INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量], [票据编号], [合同编号]) VALUES (105, '发票', 10070, 1, 'FP20261031001', 'HT2026-015');
INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量], [票据编号], [合同编号]) VALUES (105, '合同', NULL, 1, NULL, 'HT2026-015');
INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量], [票据编号], [合同编号]) VALUES (106, '发票', 1272, 1, 'FP20261105017', 'HT2026-021');
INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量], [票据编号], [合同编号]) VALUES (106, '其他', NULL, 2, NULL, NULL);
INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量], [票据编号], [合同编号]) VALUES (107, '发票', 3392, 1, 'FP20261201008', 'HT2026-033');

INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], [金额]) VALUES ('现金-2026-00001', 1, '2026-11-28 10:15:00', '张敏', '现金', 575.9);
INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], [金额]) VALUES ('网上银行-2026-00001', 1, '2026-11-30 14:05:00', '张敏', '网上银行', 11342);
INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], [金额]) VALUES ('支票-' || strftime('%Y', 'now', 'localtime') || '-00001', 1, strftime('%Y-%m-%d 09:45:00', 'now', 'localtime'), '张敏', '支票', 8178);
INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], [金额]) VALUES ('网上银行-' || strftime('%Y', 'now', 'localtime') || '-00002', 2, strftime('%Y-%m-%d 11:20:00', 'now', 'localtime'), '张敏', '网上银行', 3392);
INSERT INTO [报销支付确认单] ([报销支付单编号], [流水号], [支付日期], [确认人], [支付方式], [金额]) VALUES ('现金-' || strftime('%Y', 'now', 'localtime') || '-00002', 2, strftime('%Y-%m-%d 16:40:00', 'now', 'localtime'), '张敏', '现金', 268);

INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额]) VALUES ('现金-2026-00001', 'o202611000003', '中国工商银行', '6222020200012345678', '张敏', NULL, 479.4);
INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额]) VALUES ('现金-2026-00001', 'o202611000004', '中国建设银行', '6217000010001234567', '李强', NULL, 96.5);
INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额]) VALUES ('网上银行-2026-00001', 'o202611000005', '中国农业银行', '4400112233445566', NULL, '绿洁保洁服务有限公司', 11342);
INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额]) VALUES ('支票-' || strftime('%Y', 'now', 'localtime') || '-00001', 'o202611000006', '交通银行', '3100556677889900', NULL, '星海建材有限公司', 6328);
INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额]) VALUES ('支票-' || strftime('%Y', 'now', 'localtime') || '-00001', 'o202612000009', '中国农业银行', '6228480011223344', NULL, '明亮灯饰商行', 1850);
INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额]) VALUES ('网上银行-' || strftime('%Y', 'now', 'localtime') || '-00002', 'o202612000007', '中国银行', '1100223344556677', NULL, '华信电梯维修有限公司', 3392);
INSERT INTO [报销支付确认清单] ([报销支付单编号], [凭证编号], [银行], [卡号], [姓名], [单位], [金额]) VALUES ('现金-' || strftime('%Y', 'now', 'localtime') || '-00002', 'o202612000008', '中国工商银行', '6222020200012345678', '张敏', NULL, 268);
