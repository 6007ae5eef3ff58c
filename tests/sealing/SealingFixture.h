#pragma once

#include <QString>

// Departments: A 总部; B 一部 under A; C 客服 under B; D 维修 under C; E 二部 under A;
// F 旧部 ended, and G under F. Staff: 1001 张三, 1002 李四.
inline const QString kSealingFixture = QStringLiteral(
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期]) VALUES "
    "('A', '总部', NULL), ('B', '一部', NULL), ('C', '客服', NULL), ('D', '维修', NULL), ('E', '二部', NULL), "
    "('F', '旧部', '2019-12-31 00:00:00'), ('G', '旧部下属', NULL);"
    "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES "
    "('B', 'A', '2010-01-01 00:00:00'), ('C', 'B', '2010-01-01 00:00:00'), ('D', 'C', '2010-01-01 00:00:00'), "
    "('E', 'A', '2010-01-01 00:00:00'), ('G', 'F', '2010-01-01 00:00:00');"
    "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张三'), ('1002', '李四');");

// A sealing row as the fixture stores it.
inline QString sealingSql(const QString &department, const QString &day, const QString &sealer = QStringLiteral("1002"))
{
    return QStringLiteral("INSERT INTO [封帐] ([职能部门代号], [封帐年月], [封帐日期], [封帐人]) VALUES ('%1', '%2', '%3 00:00:00', '%4');")
        .arg(department, QString(day).remove(u'-').left(6), day, sealer);
}
