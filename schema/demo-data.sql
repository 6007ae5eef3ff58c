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
