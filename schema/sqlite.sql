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
