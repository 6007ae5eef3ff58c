#pragma once

#include <QString>

// The rows the account mapping tests start from, and mapping rows to add to them.
namespace AccountMappingFixture {

inline const char *const kFixture =
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期]) VALUES ('0101', '财务部', NULL), "
    "('0203', '物业一部', NULL), ('0204', '物业二部', NULL), ('09', '旧部门', '2019-12-31 00:00:00');"
    // Two parent links of one date must not list 物业一部 twice.
    "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES ('0203', '02', '2020-01-01 00:00:00'), "
    "('0203', '01', '2020-01-01 00:00:00');"
    "INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES (7, '第三方财务软件', '用友U8'), "
    "(3, '第三方财务软件', '博科财务'), (5, '财务凭证接口IP', '127.0.0.1');"
    "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], [对应部门名称], "
    "[itemid], [dealerid]) VALUES ('博科财务', '0203', '物业一部', '05', '一部', '1005', 'K05');"
    "INSERT INTO [财务科目] ([科目代号], [科目名称], [上级科目代号]) VALUES ('1002', '银行存款', NULL), "
    "('1001', '库存现金', NULL), ('100101', '人民币', '1001'), ('6602', '管理费用', NULL), "
    "('660201', '办公费', '6602'), ('660202', '差旅费', '6602'), ('660203', '维修费', '6602');";

// A mapping row of 博科财务 for 物业一部.
inline QString mappingSql(const QString &account, const QString &name, const QString &parent, const QString &packageCode,
                   const QString &packageName, const QString &packageParent, const QString &department = "0203")
{
    const auto quoted = [](const QString &v) { return v.isEmpty() ? QStringLiteral("NULL") : u'\'' + v + u'\''; };
    return QStringLiteral("INSERT INTO [财务科目第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [科目代号], "
                          "[科目名称], [上级科目代号], [第三方科目代号], [第三方科目名称], [第三方上级科目代号], [CzyDH]) "
                          "VALUES ('博科财务', '%1', '部门', '%2', '%3', %4, '%5', '%6', %7, '9000');")
        .arg(department, account, name, quoted(parent), packageCode, packageName, quoted(packageParent));
}

inline const QString kMappingColumns = QStringLiteral(
    "SELECT [第三方软件名称], [MIS部门代号], [MIS部门名称], [科目代号], [科目名称], [上级科目代号], [第三方科目代号], "
    "[第三方科目名称], [第三方上级科目代号], [备注], [CzyDH], [对应部门代号], [对应部门名称] "
    "FROM [财务科目第三方软件对照表] ");

} // namespace AccountMappingFixture
