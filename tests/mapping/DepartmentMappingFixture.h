#pragma once

#include <QString>

// The rows the department mapping tests start from.
namespace DepartmentMappingFixture {

inline const char *const kFixture =
    "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称], [终止日期]) VALUES ('0203', '物业一部', NULL), "
    "('0101', '财务部', NULL), ('0204', '物业二部', NULL), ('0205', '物业三部', NULL), ('09', '旧部门', '2019-12-31');"
    // Two parent links of one date must not list 物业一部 twice.
    "INSERT INTO [上级部门new] ([职能部门编号], [上级部门编号], [起始日期]) VALUES ('0203', '02', '2020-01-01'), "
    "('0203', '01', '2020-01-01');"
    "INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES (4, '第三方财务软件', '用友U8'), (2, '第三方财务软件', '博科财务');"
    // 物业一部 and 物业二部 both book to 05; 物业三部's row has ended; another package maps 财务部.
    "INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], [对应部门名称], [itemid], "
    "[dealerid], [银行科目代号], [银行科目名称], [现金科目代号], [现金科目名称], [CzyDH], [终止日期]) VALUES "
    "('博科财务', '0203', '物业一部', '05', '一部', '1005', 'K05', '100201', '工行', '1001', '现金', '9000', NULL), "
    "('博科财务', '0204', '物业二部', '05', '一部', '1005', 'K05', '100201', '工行', '1001', '现金', '9000', NULL), "
    "('博科财务', '0205', '物业三部', '07', '三部', '1007', NULL, NULL, NULL, NULL, NULL, '9000', '2020-01-01'), "
    "('用友U8', '0101', '财务部', '01', '财务', NULL, NULL, NULL, NULL, NULL, NULL, '9000', NULL);";

inline const QString kColumns = QStringLiteral(
    "SELECT [第三方软件名称], [MIS部门代号], [MIS部门名称], [对应部门代号], [对应部门名称], [itemid], [dealerid], [银行科目代号], "
    "[银行科目名称], [现金科目代号], [现金科目名称], [CzyDH], [终止日期] FROM [财务部门第三方软件对照表] ");

} // namespace DepartmentMappingFixture
