#pragma once

#include <QString>
#include <QStringList>
#include <QTest>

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

// Test data both the document and the window are checked with.

inline void packageRows()
{
    QTest::addColumn<QString>("settings"); // replaces the fixture's package rows
    QTest::addColumn<QStringList>("packages");
    QTest::newRow("by id") << "" << QStringList{"博科财务", "用友U8"};
    QTest::newRow("three, one without a name")
        << "(9, '第三方财务软件', '金蝶K3'), (1, '第三方财务软件', '用友T3'), (4, '第三方财务软件', NULL), "
           "(2, '第三方财务软件', '博科财务')"
        << QStringList{"用友T3", "博科财务", "金蝶K3"};
    QTest::newRow("none") << "(1, '财务凭证接口IP', '127.0.0.1')" << QStringList();
    QTest::newRow("only a blank name") << "(1, '第三方财务软件', '  ')" << QStringList();
}

inline void departmentChoiceRows()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QStringList>("shown"); // package department, item id, customer id
    QTest::addColumn<QString>("title");
    QTest::newRow("mapped") << "0203" << "博科财务" << "" << QStringList{"05 一部", "1005", "K05"}
                            << "【博科财务 物业一部】会计科目对照表";
    QTest::newRow("not mapped") << "0204" << "博科财务" << "" << QStringList{"", "", ""}
                                << "【博科财务 物业二部】会计科目对照表";
    QTest::newRow("other package") << "0203" << "用友U8" << "" << QStringList{"", "", ""}
                                   << "【用友U8 物业一部】会计科目对照表";
    QTest::newRow("mapping without code and name")
        << "0203" << "博科财务" << "UPDATE [财务部门第三方软件对照表] SET [对应部门代号] = '', [对应部门名称] = NULL, [itemid] = NULL"
        << QStringList{" ", "", "K05"} << "【博科财务 物业一部】会计科目对照表";
}

inline void accountClickRows()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("mappings");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QStringList>("accountBoxes");
    QTest::addColumn<QStringList>("packageBoxes");
    QTest::newRow("unmapped account: adding") << "660201" << "" << true << QStringList{"660201", "办公费", "6602"}
                                              << QStringList{"", "", "", ""};
    QTest::newRow("mapped account: browsing")
        << "660201" << mappingSql("660201", "办公费", "6602", "660299", "其他办公", "6602") << false
        << QStringList{"660201", "办公费", "6602"} << QStringList{"660299", "其他办公", "6602", ""};
    QTest::newRow("ended mapping still read")
        << "1001" << mappingSql("1001", "库存现金", "", "1001", "现金", "") + "UPDATE [财务科目第三方软件对照表] SET [终止日期] = '2020-01-01', [备注] = '停用';"
        << false << QStringList{"1001", "库存现金", ""} << QStringList{"1001", "现金", "", "停用"};
    QTest::newRow("another department's mapping does not count")
        << "6602" << mappingSql("6602", "管理费用", "", "6602", "管理费用", "", "0204") << true
        << QStringList{"6602", "管理费用", ""} << QStringList{"", "", "", ""};
}

inline void packageAccountJoinRows()
{
    QTest::addColumn<QStringList>("accounts");
    QTest::addColumn<QStringList>("accountBoxes");
    QTest::newRow("one account") << QStringList{"660201"} << QStringList{"660201", "办公费", "6602"};
    QTest::newRow("three accounts")
        << QStringList{"660201", "660202", "660203"}
        << QStringList{"660201，660202，660203", "办公费，差旅费，维修费", "6602，6602，6602"};
}

inline void modeButtonRows()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("adding"); // after pressing the button in browsing mode
    QTest::newRow("account with a mapping stays browsing") << "6602" << false;
    QTest::newRow("account without one starts adding") << "660202" << true;
}

} // namespace AccountMappingFixture
