-- Schema of the shared database on Microsoft SQL Server.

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
