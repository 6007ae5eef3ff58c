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
