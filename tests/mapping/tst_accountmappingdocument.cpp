#include "AccountMappingFixture.h"
#include "MappingTestData.h"
#include "mapping/core/AccountMappingDocument.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QTest>

using namespace AccountMappingFixture;
using namespace MappingTestData;
using Document = AccountMappingDocument;
using Field = AccountMappingDocument::Field;

namespace {

QStringList fields(const Document::Account &account)
{
    return {account.code, account.name, account.parent};
}

QStringList fields(const Document::PackageAccount &account)
{
    return {account.code, account.name, account.parent, account.remark};
}

// A refusal's text, checked to be in the windows' form.
QString refusalText(const Outcome &outcome)
{
    if (outcome.kind() != Outcome::Kind::Refused)
        return QStringLiteral("<not refused>");
    if (outcome.message().title != QStringLiteral("系统提示") || outcome.message().icon != Dialogs::Icon::Information)
        return QStringLiteral("<wrong form>");
    return outcome.message().text;
}

} // namespace

// The account mapping window's document, driven with values: no widget is built.
class tst_AccountMappingDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void packageList_data();
    void packageList();
    void departmentChoice_data();
    void departmentChoice();
    void accountClick_data();
    void accountClick();
    void accountClickNeedsADepartment();
    void packageAccountClickJoinsItsAccounts_data();
    void packageAccountClickJoinsItsAccounts();
    void packageAccountClickWhileAdding();
    void parentCodeRule_data();
    void parentCodeRule();
    void insertedRow_data();
    void insertedRow();
    void saveRenamesEveryRowOfThePackageAccount();
    void saveThatChangesNoRowSaysSo();
    void duplicateCheckRunsAgainAtSave();
    void choiceKeepsAddingMode();
    void modeButton_data();
    void modeButton();
    void deletion_data();
    void deletion();
    void newAccount_data();
    void newAccount();
    void newAccountIsAllOrNothing();
    void newAccountNeedsADepartment();
    void report_data();
    void report();
    void reportNeedsTheChoices();

private:
    std::unique_ptr<Document> open(const QString &department = QStringLiteral("0203"));
    static void choose(Document &d, const QString &department);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

void tst_AccountMappingDocument::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>(); // the document never shows a box
    signIn();
}

void tst_AccountMappingDocument::init()
{
    m_db->exec(freshFixture(QString::fromUtf8(kFixture)));
}

void tst_AccountMappingDocument::cleanupTestCase()
{
    QVERIFY(m_responder->messages.isEmpty());
    m_responder.reset();
    m_db.reset();
}

// The department chosen as the window does: its mapping and its package tree read.
void tst_AccountMappingDocument::choose(Document &d, const QString &department)
{
    for (const CodeAndName &entry : d.departments()) {
        if (entry.code == department)
            d.chooseDepartment(entry);
    }
    if (!d.readDepartmentMapping().isDone() || !d.loadPackageAccounts().isDone())
        qFatal("department not shown");
}

std::unique_ptr<Document> tst_AccountMappingDocument::open(const QString &department)
{
    auto d = std::make_unique<Document>(DBConnection());
    if (!d->loadAccounts().isDone() || !d->loadPackages().isDone() || !d->loadDepartments().isDone())
        qFatal("document did not load");
    if (!department.isEmpty())
        choose(*d, department);
    return d;
}

void tst_AccountMappingDocument::packageList_data()
{
    packageRows();
}

void tst_AccountMappingDocument::packageList()
{
    QFETCH(QString, settings);
    QFETCH(QStringList, packages);
    if (!settings.isEmpty())
        m_db->exec("DELETE FROM [SystemSetup]; INSERT INTO [SystemSetup] ([id], [Code], [Value]) VALUES " + settings + u';');
    Document d(DBConnection());
    const Outcome outcome = d.loadPackages();
    QCOMPARE(d.packages(), packages);
    QCOMPARE(d.noPackageNamed(), packages.isEmpty());
    if (packages.isEmpty()) {
        QCOMPARE(refusalText(outcome), QStringLiteral("第三方财务软件名称没有设置,请系统管理员设置!"));
        return;
    }
    QVERIFY(outcome.isDone());
    QCOMPARE(d.package(), packages.first());
    QVERIFY(d.loadDepartments().isDone());
    QStringList departments; // the ended department is not offered
    for (const CodeAndName &department : d.departments())
        departments << department.text();
    QCOMPARE(departments, (QStringList{"0101 财务部", "0203 物业一部", "0204 物业二部"}));
    QVERIFY(!d.department());
    QVERIFY(!d.choicesMade());
    QVERIFY(!d.editing());
    QVERIFY(d.packageAccounts().isEmpty());
}

void tst_AccountMappingDocument::departmentChoice_data()
{
    departmentChoiceRows();
}

void tst_AccountMappingDocument::departmentChoice()
{
    QFETCH(QString, department);
    QFETCH(QString, package);
    QFETCH(QString, changes);
    QFETCH(QStringList, shown);
    QFETCH(QString, title);
    if (!changes.isEmpty())
        m_db->exec(changes);
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("6602", "管理费用", "", "5502", "管理费", "", "0204"));
    auto d = open(department);
    d->choosePackage(package);
    choose(*d, department);
    QCOMPARE((QStringList{d->packageDepartment(), d->itemId(), d->dealerId()}), shown);
    QCOMPARE(d->packageTreeTitle(), title);
    const QString expectedCode = package == "用友U8" ? QString() : department == "0203" ? "6602 管理费用" : "5502 管理费";
    QCOMPARE(treeLines(d->packageAccounts()), expectedCode.isEmpty() ? QStringList() : QStringList{expectedCode});
}

void tst_AccountMappingDocument::accountClick_data()
{
    accountClickRows();
}

void tst_AccountMappingDocument::accountClick()
{
    QFETCH(QString, account);
    QFETCH(QString, mappings);
    QFETCH(bool, adding);
    QFETCH(QStringList, accountBoxes);
    QFETCH(QStringList, packageBoxes);
    if (!mappings.isEmpty())
        m_db->exec(mappings);
    auto d = open();
    QVERIFY(d->chooseAccount(account).isDone());
    QCOMPARE(d->adding(), adding);
    QCOMPARE(fields(d->account()), accountBoxes);
    QCOMPARE(fields(d->packageAccount()), packageBoxes);
    QVERIFY(d->editing());
}

void tst_AccountMappingDocument::accountClickNeedsADepartment()
{
    auto d = open(QString());
    QCOMPARE(refusalText(d->chooseAccount("1001")), QStringLiteral("请选择第三方软件和会计科目部门！"));
    QVERIFY(d->account().code.isEmpty());
    QVERIFY(!d->editing());
    QVERIFY(!d->adding());
}

void tst_AccountMappingDocument::packageAccountClickJoinsItsAccounts_data()
{
    packageAccountJoinRows();
}

void tst_AccountMappingDocument::packageAccountClickJoinsItsAccounts()
{
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, accountBoxes);
    const QStringList names = {"办公费", "差旅费", "维修费"};
    QString sql = mappingSql("6602", "管理费用", "", "6602", "管理费用", "");
    for (const QString &account : accounts)
        sql += mappingSql(account, names[account.right(1).toInt() - 1], "6602", "660299", "其他费用", "6602");
    m_db->exec(sql);
    auto d = open();
    QCOMPARE(treeLines(d->packageAccounts()), (QStringList{"6602 管理费用", "  660299 其他费用"}));
    QVERIFY(!d->hasChildren().has_value()); // no package account looked at yet
    QVERIFY(d->choosePackageAccount("660299").isDone());
    QCOMPARE(fields(d->account()), accountBoxes);
    QCOMPARE(fields(d->packageAccount()).mid(0, 3), (QStringList{"660299", "其他费用", "6602"}));
    QVERIFY(!d->adding());
    QCOMPARE(d->hasChildren(), std::optional<bool>(false));
    QVERIFY(d->choosePackageAccount("6602").isDone());
    QCOMPARE(d->hasChildren(), std::optional<bool>(true));
}

void tst_AccountMappingDocument::packageAccountClickWhileAdding()
{
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", ""));
    auto d = open();
    QVERIFY(d->chooseAccount("660201").isDone());
    QVERIFY(d->adding());
    d->edit({"660277", "", "", ""});
    QVERIFY(d->choosePackageAccount("6602").isDone());
    QCOMPARE(fields(d->packageAccount()), (QStringList{"660277", "", "6602", ""}));
    QCOMPARE(d->account().code, QStringLiteral("660201"));
    QVERIFY(d->adding());
    QVERIFY(!d->hasChildren().has_value());
}

void tst_AccountMappingDocument::parentCodeRule_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("stored"); // the row's package parent when saved
    const QString tooLong = QStringLiteral("上级科目代号长度出错!\n(上级科目长度应小于科目代号长度!)");
    QTest::newRow("10 under 1001") << "10" << "1001" << "" << "10";
    QTest::newRow("1001 under 1001") << "1001" << "1001" << tooLong << "";
    QTest::newRow("longer parent") << "10010" << "1001" << tooLong << "";
    QTest::newRow("blanks round the parent do not count") << " 100 " << "1001" << "" << " 100 ";
    QTest::newRow("empty parent is Null") << "" << "1001" << "" << "<null>";
}

void tst_AccountMappingDocument::parentCodeRule()
{
    QFETCH(QString, parent);
    QFETCH(QString, code);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    auto d = open();
    QVERIFY(d->chooseAccount("660201").isDone());
    d->edit({code, "办公费", parent, ""});
    const Outcome outcome = d->save(kUserId);
    const QStringList saved = rows("SELECT [第三方上级科目代号] FROM [财务科目第三方软件对照表]");
    if (!refusal.isEmpty()) {
        QCOMPARE(refusalText(outcome), refusal);
        QCOMPARE(d->takeRefusedField(), Field::PackageParent);
        QCOMPARE(saved, QStringList());
        QVERIFY(d->adding());
        return;
    }
    QVERIFY(outcome.isDone());
    QCOMPARE(saved, QStringList{stored});
    QVERIFY(!d->adding());
}

void tst_AccountMappingDocument::insertedRow_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("expected");
    QTest::newRow("department with a package department")
        << "0203" << "博科财务|0203|物业一部|660201|办公费|6602|660201|办公费|6602|第一行第二行|1002|05|一部";
    QTest::newRow("department without one: Null")
        << "0204" << "博科财务|0204|物业二部|660201|办公费|6602|660201|办公费|6602|第一行第二行|1002|<null>|<null>";
}

void tst_AccountMappingDocument::insertedRow()
{
    QFETCH(QString, department);
    QFETCH(QString, expected);
    auto d = open(department);
    QVERIFY(d->chooseAccount("660201").isDone());
    d->edit({"660201", "办公费", "6602", "第一行\r\n第二行"});
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    QVERIFY(d->save(kUserId).isDone());
    QCOMPARE(rows(kMappingColumns), QStringList{expected});
    const QDateTime stamped = toDateTime(DBConnection().scalar("SELECT [updatedate] FROM [财务科目第三方软件对照表]"));
    QCOMPARE(stamped.time().second(), 0);
    QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime());
    QVERIFY(d->loadPackageAccounts().isDone());
    QCOMPARE(treeLines(d->packageAccounts()), QStringList{}); // its parent 6602 is not mapped, so it stays out of the tree
}

void tst_AccountMappingDocument::saveRenamesEveryRowOfThePackageAccount()
{
    m_db->exec(mappingSql("660201", "办公费", "6602", "660299", "其他", "") + mappingSql("660202", "差旅费", "6602", "660299", "其他", "")
               + mappingSql("660203", "维修费", "6602", "660203", "维修费", ""));
    auto d = open();
    QVERIFY(d->choosePackageAccount("660299").isDone());
    d->edit({"660299", "其他费用", "6602", ""});
    QVERIFY(d->save(kUserId).isDone());
    QCOMPARE(rows("SELECT [科目代号], [第三方科目名称], [第三方上级科目代号], [CzyDH] FROM [财务科目第三方软件对照表] ORDER BY [ID]"),
             (QStringList{"660201|其他费用|6602|1002", "660202|其他费用|6602|1002", "660203|维修费|<null>|9000"}));
}

void tst_AccountMappingDocument::saveThatChangesNoRowSaysSo()
{
    auto d = open();
    QVERIFY(d->chooseAccount("660201").isDone());
    d->edit({"660201", "办公费", "", ""});
    QVERIFY(d->stopAdding(std::nullopt).isDone()); // the package tree is empty: what was typed stays
    QVERIFY(!d->adding());
    QCOMPARE(d->packageAccount().code, QStringLiteral("660201"));
    QCOMPARE(refusalText(d->save(kUserId)), QStringLiteral("对应科目【660201】不存在，没有保存任何修改！"));
    QCOMPARE(rows("SELECT [ID] FROM [财务科目第三方软件对照表]"), QStringList());
}

void tst_AccountMappingDocument::duplicateCheckRunsAgainAtSave()
{
    auto d = open();
    QVERIFY(d->chooseAccount("660201").isDone());
    d->edit({"660201", "办公费", "", ""});
    QVERIFY(d->checkNewMapping().isDone());
    m_db->exec(mappingSql("660201", "办公费", "6602", "660201", "办公费", "6602")); // someone else saved it meanwhile
    QCOMPARE(refusalText(d->save(kUserId)), QStringLiteral("对应科目代号【660201】已经存在，请重新输入！"));
    QCOMPARE(d->takeRefusedField(), Field::PackageCode);
    QCOMPARE(rows("SELECT [CzyDH] FROM [财务科目第三方软件对照表]"), QStringList{"9000"});
    QVERIFY(d->adding());
    QCOMPARE(refusalText(d->checkNewMapping()), QStringLiteral("对应科目代号【660201】已经存在，请重新输入！"));
}

// A change of package or department while adding checks and writes against the new choice.
void tst_AccountMappingDocument::choiceKeepsAddingMode()
{
    m_db->exec(mappingSql("660201", "办公费", "6602", "660201", "办公", "6602", "0204"));
    auto d = open("0101");
    QVERIFY(d->chooseAccount("660201").isDone());
    d->edit({"660299", "其他办公", "6602", ""});
    choose(*d, "0204");
    QVERIFY(d->adding());
    QCOMPARE(d->account().code, QStringLiteral("660201"));
    QCOMPARE(d->packageAccount().code, QStringLiteral("660299"));
    QCOMPARE(refusalText(d->save(kUserId)), QStringLiteral("Ostrel软件会计科目【660201】已经有对应科目，不能再新增！"));
    QCOMPARE(d->takeRefusedField(), Field::AccountTree);
    choose(*d, "0203");
    QVERIFY(d->save(kUserId).isDone());
    QCOMPARE(rows("SELECT [MIS部门代号], [科目代号], [第三方科目代号], [对应部门代号] FROM [财务科目第三方软件对照表] ORDER BY [ID]"),
             (QStringList{"0204|660201|660201|<null>", "0203|660201|660299|05"}));
}

void tst_AccountMappingDocument::modeButton_data()
{
    modeButtonRows();
}

void tst_AccountMappingDocument::modeButton()
{
    QFETCH(QString, account);
    QFETCH(bool, adding);
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("660201", "办公费", "6602", "660201", "办公", "6602"));
    auto d = open();
    QVERIFY(d->choosePackageAccount("660201").isDone());
    QVERIFY(d->startAdding(account).isDone());
    QCOMPARE(d->adding(), adding);
    QCOMPARE(d->account().code, account);
    QCOMPARE(d->packageAccount().code, adding ? QString() : QStringLiteral("6602"));
    if (!adding)
        return;
    QVERIFY(d->stopAdding(QStringLiteral("660201")).isDone()); // shows the package tree's selected account again
    QVERIFY(!d->adding());
    QCOMPARE(d->packageAccount().code, QStringLiteral("660201"));
    QCOMPARE(d->account().code, QStringLiteral("660201"));
    QVERIFY(d->startAdding(std::nullopt).isDone()); // no account tree node: nothing to add a mapping for
    QVERIFY(d->adding());
    QVERIFY(d->account().code.isEmpty());
}

void tst_AccountMappingDocument::deletion_data()
{
    QTest::addColumn<QString>("shownFrom"); // "package" tree or "account" tree
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QStringList>("left"); // package codes left
    const QStringList all = {"6602", "6602", "660299", "660299"};
    QTest::newRow("both accounts of a package account") << "package" << "660299" << "" << QStringList{"6602", "6602"};
    QTest::newRow("refused in adding mode") << "account" << "660203" << "当前是在新增对应科目状态，不能进行删除操作！" << all;
    QTest::newRow("refused with sub-accounts") << "package" << "6602" << "所选科目含有子科目，不能进行删除操作！" << all;
    QTest::newRow("sub-accounts when shown from the account tree")
        << "account" << "6602" << "所选科目含有子科目，不能进行删除操作！" << all;
}

void tst_AccountMappingDocument::deletion()
{
    QFETCH(QString, shownFrom);
    QFETCH(QString, code);
    QFETCH(QString, refusal);
    QFETCH(QStringList, left);
    m_db->exec(mappingSql("6602", "管理费用", "", "6602", "管理费用", "") + mappingSql("1001", "库存现金", "", "6602", "管理费用", "")
               + mappingSql("660201", "办公费", "6602", "660299", "其他", "6602")
               + mappingSql("660202", "差旅费", "6602", "660299", "其他", "6602"));
    auto d = open();
    QVERIFY(d->choosePackageAccount("660299").isDone()); // leaves the has-children flag at false
    QVERIFY((shownFrom == "package" ? d->choosePackageAccount(code) : d->chooseAccount(code)).isDone());
    const Outcome check = d->checkDeletion();
    if (!refusal.isEmpty()) {
        QCOMPARE(refusalText(check), refusal);
    } else {
        QVERIFY(check.isDone() && d->packageAccountShown());
        QCOMPARE(d->shownPackageAccount(), QStringLiteral("660299 其他"));
        QVERIFY(d->deleteShown().isDone());
        QVERIFY(d->packageAccount().code.isEmpty() && d->account().code.isEmpty());
        QVERIFY(d->loadPackageAccounts().isDone());
        QCOMPARE(treeLines(d->packageAccounts()), QStringList{"6602 管理费用"});
    }
    QCOMPARE(rows("SELECT [第三方科目代号] FROM [财务科目第三方软件对照表] ORDER BY [第三方科目代号]"), left);
}

void tst_AccountMappingDocument::newAccount_data()
{
    QTest::addColumn<QString>("existing");    // mapping rows there before
    QTest::addColumn<QStringList>("package"); // package code, name, parent, remark
    QTest::addColumn<QStringList>("system");  // system code, name, parent
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("message");     // empty when saved
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("mapping"); // rows of the mapping table afterwards
    QTest::addColumn<QStringList>("chart");   // the chart row of the new code afterwards
    const QStringList none;
    QTest::newRow("saved into both tables")
        << "" << QStringList{"560301", "绿化费", "5603", "园区\n绿化"} << QStringList{"660204", "绿化费", "6602"} << "0203"
        << "" << int(Field::None)
        << QStringList{"博科财务|0203|物业一部|660204|绿化费|6602|560301|绿化费|5603|园区绿化|1002|05|一部"}
        << QStringList{"660204|绿化费|6602|0|0|<null>|0|园区绿化|1002"};
    QTest::newRow("department without a package department")
        << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"660204", "绿化费", ""} << "0204" << ""
        << int(Field::None)
        << QStringList{"博科财务|0204|物业二部|660204|绿化费|<null>|560301|绿化费|<null>|<null>|1002|<null>|<null>"}
        << QStringList{"660204|绿化费|<null>|0|0|<null>|0|<null>|1002"};
    QTest::newRow("code the chart holds") << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"660203", "维修", ""}
                                          << "0203" << "Ostrel软件会计科目代号【660203】已经存在，请重新输入！"
                                          << int(Field::NewAccountCode) << none
                                          << QStringList{"660203|维修费|6602|0|0|<null>|0|<null>|<null>"};
    const QString managementRow = mappingSql("6602", "管理费用", "", "6602", "管理费用", "");
    QTest::newRow("package code in use")
        << managementRow << QStringList{"6602", "管理", "", ""} << QStringList{"660204", "绿化费", ""} << "0203"
        << "新增的科目代号【6602】已经存在，请重新输入！" << int(Field::NewPackageCode)
        << QStringList{"博科财务|0203|部门|6602|管理费用|<null>|6602|管理费用|<null>|<null>|9000|<null>|<null>"} << none;
    QTest::newRow("system code mapped in the department")
        << mappingSql("770101", "其他", "", "7701", "其他", "") << QStringList{"560301", "绿化费", "", ""}
        << QStringList{"770101", "其他", ""} << "0203" << "新增的科目代号【770101】已经存在，请重新输入！"
        << int(Field::NewAccountCode)
        << QStringList{"博科财务|0203|部门|770101|其他|<null>|7701|其他|<null>|<null>|9000|<null>|<null>"} << none;
    QTest::newRow("blank package code") << "" << QStringList{" ", "绿化费", "", ""} << QStringList{"660204", "绿化费", ""}
                                        << "0203" << "请输入第三方软件会计科目代号！" << int(Field::NewPackageCode) << none
                                        << none;
    QTest::newRow("blank package name") << "" << QStringList{"560301", "", "", ""} << QStringList{"660204", "绿化费", ""}
                                        << "0203" << "请输入第三方软件会计科目名称！" << int(Field::NewPackageName) << none
                                        << none;
    QTest::newRow("blank system code") << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"", "绿化费", ""}
                                       << "0203" << "请输入Ostrel软件会计科目代号！" << int(Field::NewAccountCode) << none
                                       << none;
    QTest::newRow("blank system name") << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"660204", "", ""}
                                       << "0203" << "请输入Ostrel软件会计科目名称！" << int(Field::NewAccountName) << none
                                       << none;
    QTest::newRow("system name past its column")
        << "" << QStringList{"560301", "绿化费", "", ""} << QStringList{"660204", QString(101, u'费'), ""} << "0203"
        << "Ostrel软件会计科目名称最多只能有100个字，这里有101个字。本次没有保存任何数据，请缩短后再保存。"
        << int(Field::NewAccountName) << none << none;
    QTest::newRow("package remark past its column")
        << "" << QStringList{"560301", "绿化费", "", QString(201, u'注')} << QStringList{"660204", "绿化费", ""} << "0203"
        << "备注最多只能有200个字，这里有201个字。本次没有保存任何数据，请缩短后再保存。" << int(Field::None) << none
        << none;
}

void tst_AccountMappingDocument::newAccount()
{
    QFETCH(QString, existing);
    QFETCH(QStringList, package);
    QFETCH(QStringList, system);
    QFETCH(QString, department);
    QFETCH(QString, message);
    QFETCH(int, field);
    QFETCH(QStringList, mapping);
    QFETCH(QStringList, chart);
    if (!existing.isEmpty())
        m_db->exec(existing);
    auto d = open(department);
    QVERIFY(d->openNewAccount().isDone());
    const Outcome outcome =
        d->saveNewAccount({{package[0], package[1], package[2], package[3]}, {system[0], system[1], system[2]}},
                          kUserId);
    if (message.isEmpty())
        QVERIFY(outcome.isDone());
    else
        QCOMPARE(refusalText(outcome), message);
    QCOMPARE(int(d->takeRefusedField()), field);
    QCOMPARE(rows(kMappingColumns), mapping);
    QCOMPARE(rows("SELECT [科目代号], [科目名称], [上级科目代号], [预算], [非预算], [终止日期], [终止], [备注], [CzyDH] "
                  "FROM [财务科目] WHERE [科目代号] = ?",
                  {system[0]}),
             chart);
    if (!message.isEmpty())
        return;
    QVERIFY(d->loadAccounts().isDone());
    QStringList codes;
    for (const AccountTree::Entry &entry : d->accounts())
        codes << entry.code;
    QVERIFY(codes.contains(system[0]));
}

void tst_AccountMappingDocument::newAccountIsAllOrNothing()
{
    m_db->exec("CREATE TRIGGER [mapping_fails] BEFORE INSERT ON [财务科目] BEGIN SELECT RAISE(ABORT, 'chart is full'); END;");
    auto d = open();
    try {
        d->saveNewAccount({{"560301", "绿化费", "", ""}, {"660204", "绿化费", ""}}, kUserId);
        QFAIL("the failing insert was not reported");
    } catch (const DbError &error) {
        QVERIFY(error.engineText().contains(QStringLiteral("chart is full")));
    }
    QCOMPARE(rows("SELECT [ID] FROM [财务科目第三方软件对照表]"), QStringList());
}

void tst_AccountMappingDocument::newAccountNeedsADepartment()
{
    auto d = open(QString());
    QCOMPARE(refusalText(d->openNewAccount()), QStringLiteral("请选择第三方软件和会计科目部门！"));
}

void tst_AccountMappingDocument::report_data()
{
    QTest::addColumn<QString>("mappings");
    QTest::addColumn<QStringList>("lines"); // code, name, department, package code, package name; "*" when unmapped
    QTest::newRow("nothing mapped")
        << "" << QStringList{"*1001|库存现金|||", "*100101|人民币|||", "*1002|银行存款|||", "*6602|管理费用|||",
                             "*660201|办公费|||", "*660202|差旅费|||", "*660203|维修费|||"};
    QTest::newRow("ended mapping counts; account with two mappings listed twice; ended account left out")
        << mappingSql("1002", "银行存款", "", "1002", "银行", "") + mappingSql("1001", "库存现金", "", "1001", "现金", "")
               + mappingSql("1001", "库存现金", "", "1009", "备用金", "")
               + "UPDATE [财务科目第三方软件对照表] SET [终止日期] = '2020-01-01' WHERE [科目代号] = '1002';"
                 "UPDATE [财务科目] SET [终止] = 1 WHERE [科目代号] IN ('6602', '660202');"
        << QStringList{"1001|库存现金|部门|1001|现金", "1001|库存现金|部门|1009|备用金", "*100101|人民币|||",
                       "1002|银行存款|部门|1002|银行", "*660201|办公费|||", "*660203|维修费|||"};
}

void tst_AccountMappingDocument::report()
{
    QFETCH(QString, mappings);
    QFETCH(QStringList, lines);
    if (!mappings.isEmpty())
        m_db->exec(mappings);
    auto d = open();
    QVERIFY(d->checkChoices().isDone());
    QVERIFY(d->loadReport().isDone());
    QStringList shown;
    for (const MappingReport::Row &row : d->report())
        shown << (row.mapped ? QString() : QStringLiteral("*"))
                     + QStringList{row.accountCode, row.accountName, row.departmentName, row.packageCode, row.packageName}
                           .join(u'|');
    QCOMPARE(shown, lines);
}

void tst_AccountMappingDocument::reportNeedsTheChoices()
{
    auto d = open(QString());
    QCOMPARE(refusalText(d->checkChoices()), QStringLiteral("请选择科目部门!"));
    QCOMPARE(d->takeRefusedField(), Field::DepartmentChoice);
    d->choosePackage(QString());
    QCOMPARE(refusalText(d->checkChoices()), QStringLiteral("请选择第三方软件!"));
    QCOMPARE(d->takeRefusedField(), Field::PackageChoice);
}

QTEST_MAIN(tst_AccountMappingDocument)
#include "tst_accountmappingdocument.moc"
