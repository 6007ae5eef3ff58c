#include "DepartmentMappingFixture.h"
#include "MappingTestData.h"
#include "mapping/core/DepartmentMappingDocument.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QTest>

using namespace DepartmentMappingFixture;
using namespace MappingTestData;
using Field = DepartmentMappingDocument::Field;

namespace {

// The package department and account fields of the form, in the order of the boxes.
QStringList typedFields(const DepartmentMapping &form)
{
    return {form.packageDepartmentCode, form.packageDepartmentName, form.itemId, form.dealerId,
            form.bankCode,              form.bankName,              form.cashCode, form.cashName};
}

DepartmentMapping typed(const QStringList &fields)
{
    DepartmentMapping row;
    row.packageDepartmentCode = fields.value(0);
    row.packageDepartmentName = fields.value(1);
    row.itemId = fields.value(2);
    row.dealerId = fields.value(3);
    row.bankCode = fields.value(4);
    row.bankName = fields.value(5);
    row.cashCode = fields.value(6);
    row.cashName = fields.value(7);
    return row;
}

QStringList names(const QList<CodeAndName> &entries)
{
    QStringList list;
    for (const CodeAndName &entry : entries)
        list << entry.text();
    return list;
}

} // namespace

// The department mapping window's document, driven with values: no widget is built.
class tst_DepartmentMappingDocument : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void load();
    void noPackage();
    void systemDepartmentChoice_data();
    void systemDepartmentChoice();
    void packageDepartmentChoiceJoinsItsDepartments();
    void saveRefusals_data();
    void saveRefusals();
    void saveNew_data();
    void saveNew();
    void editChangesEveryRowOfTheLoadedPackageDepartment();
    void editNeverChangesATypedCode();
    void editThatChangesNoRowSaysSo();
    void deletion();
    void failureKeepsWhatWasFilled();

private:
    std::unique_ptr<DepartmentMappingDocument> loaded();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

void tst_DepartmentMappingDocument::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>(); // the document never shows a box
    signIn();
}

void tst_DepartmentMappingDocument::init()
{
    m_db->exec(freshFixture(QString::fromUtf8(kFixture)));
}

void tst_DepartmentMappingDocument::cleanupTestCase()
{
    QVERIFY(m_responder->messages.isEmpty());
    m_responder.reset();
    m_db.reset();
}

std::unique_ptr<DepartmentMappingDocument> tst_DepartmentMappingDocument::loaded()
{
    auto document = std::make_unique<DepartmentMappingDocument>(DBConnection());
    if (!document->loadPackage().isDone() || !document->loadSystemDepartments().isDone()
        || !document->loadPackageDepartments().isDone())
        qFatal("document did not load");
    return document;
}

void tst_DepartmentMappingDocument::load()
{
    auto d = loaded();
    QVERIFY(!d->closedAtLoad());
    QCOMPARE(d->package(), QStringLiteral("博科财务"));
    QCOMPARE(names(d->systemDepartments()), (QStringList{"0101 财务部", "0203 物业一部", "0204 物业二部", "0205 物业三部"}));
    QCOMPARE(names(d->packageDepartments()), QStringList{"05 一部"});
    QVERIFY(!d->commandsEnabled());
    QVERIFY(!d->adding());
}

void tst_DepartmentMappingDocument::noPackage()
{
    m_db->exec("DELETE FROM [SystemSetup];");
    DepartmentMappingDocument d(DBConnection());
    const Outcome outcome = d.loadPackage();
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, QStringLiteral("第三方财务软件名称没有设置,请系统管理员设置!"));
    QCOMPARE(outcome.message().title, QStringLiteral("系统提示"));
    QCOMPARE(outcome.message().icon, Dialogs::Icon::Information);
    QVERIFY(d.closedAtLoad());
}

void tst_DepartmentMappingDocument::systemDepartmentChoice_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QStringList>("fields");
    const QStringList empty(8);
    QTest::newRow("current row: edit") << "0203" << false
                                       << QStringList{"05", "一部", "1005", "K05", "100201", "工行", "1001", "现金"};
    QTest::newRow("ended row only: new") << "0205" << true << empty;
    QTest::newRow("row of another package only: new") << "0101" << true << empty;
}

void tst_DepartmentMappingDocument::systemDepartmentChoice()
{
    QFETCH(QString, department);
    QFETCH(bool, isNew);
    QFETCH(QStringList, fields);
    auto d = loaded();
    QVERIFY(d->choosePackageDepartment("05").isDone()); // something shown before
    QVERIFY(d->chooseSystemDepartment({department, QStringLiteral("某部")}).isDone());
    QCOMPARE(d->adding(), isNew);
    QCOMPARE(d->form().departmentCode, department);
    QCOMPARE(d->form().departmentName, QStringLiteral("某部"));
    QCOMPARE(typedFields(d->form()), fields);
    QVERIFY(d->commandsEnabled());
}

void tst_DepartmentMappingDocument::packageDepartmentChoiceJoinsItsDepartments()
{
    auto d = loaded();
    QVERIFY(d->choosePackageDepartment("05").isDone());
    QCOMPARE(d->form().departmentCode, QStringLiteral("0203，0204"));
    QCOMPARE(d->form().departmentName, QStringLiteral("物业一部，物业二部"));
    QCOMPARE(typedFields(d->form()).mid(0, 4), (QStringList{"05", "一部", "1005", "K05"}));
    QVERIFY(!d->adding());
    QVERIFY(d->commandsEnabled());
    QCOMPARE(d->shownPackageDepartment(), QStringLiteral("05 一部"));
}

void tst_DepartmentMappingDocument::saveRefusals_data()
{
    QTest::addColumn<QString>("department"); // chosen; empty: the new state without one
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    QTest::newRow("no system department") << "" << QStringList{"08", "八部", "1008", ""} << "请选择Ostrel软件部门!"
                                          << int(Field::SystemList);
    QTest::newRow("blank code") << "0204" << QStringList{"  ", "八部", "1008", ""} << "输入【博科财务】对应部门代号!"
                                << int(Field::PackageDepartmentCode);
    QTest::newRow("blank name") << "0204" << QStringList{"08", " ", "1008", ""} << "输入【博科财务】对应部门名称!"
                                << int(Field::PackageDepartmentName);
    QTest::newRow("博科财务 needs the item id") << "0204" << QStringList{"08", "八部", " ", ""} << "输入对应部门的专项ID!"
                                              << int(Field::ItemId);
    QTest::newRow("package department the department already had")
        << "0205" << QStringList{"07", "三部", "1007", ""} << "Ostrel软件部门【0205】的对应部门【07】已经存在，请重新输入！"
        << int(Field::PackageDepartmentCode);
}

void tst_DepartmentMappingDocument::saveRefusals()
{
    QFETCH(QString, department);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    QFETCH(int, field);
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204'");
    const QStringList before = rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]");
    auto d = loaded();
    if (department.isEmpty()) {
        QVERIFY(d->choosePackageDepartment("05").isDone());
        d->startAdding();
    } else {
        QVERIFY(d->chooseSystemDepartment({department, QStringLiteral("某部")}).isDone());
    }
    QVERIFY(d->adding());
    d->edit(typed(fields));
    const Outcome outcome = d->save(kUserId);
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, message);
    QCOMPARE(outcome.message().title, QStringLiteral("系统提示"));
    QCOMPARE(outcome.message().icon, Dialogs::Icon::Information);
    QCOMPARE(int(d->takeRefusedField()), field);
    QCOMPARE(d->takeRefusedField(), Field::None); // taken once
    QCOMPARE(rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]"), before);
    QVERIFY(d->adding());
}

void tst_DepartmentMappingDocument::saveNew_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("stored");
    QTest::newRow("codes as typed, the rest trimmed")
        << "博科财务" << QStringList{" 08", "八部 ", " 1008 ", " K08", " 100202 ", "建行 ", "", "  "}
        << "博科财务|0204|物业二部| 08|八部 |1008|K08|100202|建行|<null>|<null>|1002|<null>";
    QTest::newRow("other package: blank item id is Null")
        << "用友U8" << QStringList{"08", "八部", " ", "", "", "", "1001", "现金"}
        << "用友U8|0204|物业二部|08|八部|<null>|<null>|<null>|<null>|1001|现金|1002|<null>";
}

void tst_DepartmentMappingDocument::saveNew()
{
    QFETCH(QString, package);
    QFETCH(QStringList, fields);
    QFETCH(QString, stored);
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204';"
               "UPDATE [SystemSetup] SET [id] = 1 WHERE [Value] = '"
               + package + "';");
    auto d = loaded();
    QCOMPARE(d->package(), package);
    QVERIFY(d->chooseSystemDepartment({"0204", "物业二部"}).isDone());
    QVERIFY(d->adding());
    d->edit(typed(fields));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    QVERIFY(d->save(kUserId).isDone());
    QCOMPARE(rows(kColumns + "WHERE [MIS部门代号] = '0204'"), QStringList{stored});
    const QDateTime stamped = toDateTime(DBConnection().scalar("SELECT [updatedate] FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204'"));
    QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime() && stamped.time().second() == 0);
    QVERIFY(!d->adding());
    QCOMPARE(typedFields(d->form()), fields); // the form keeps what was saved
    QVERIFY(d->loadPackageDepartments().isDone());
    QVERIFY(names(d->packageDepartments()).contains(fields[0] + u' ' + fields[1]));
}

void tst_DepartmentMappingDocument::editChangesEveryRowOfTheLoadedPackageDepartment()
{
    auto d = loaded();
    QVERIFY(d->chooseSystemDepartment({"0203", "物业一部"}).isDone());
    QStringList fields = typedFields(d->form());
    fields[1] = "物业一部门";
    fields[3] = " ";
    fields[4] = "100209";
    d->edit(typed(fields));
    QVERIFY(d->save(kUserId).isDone());
    QCOMPARE(rows("SELECT [MIS部门代号], [对应部门代号], [对应部门名称], [dealerid], [银行科目代号], [CzyDH] "
                  "FROM [财务部门第三方软件对照表] WHERE [第三方软件名称] = '博科财务' ORDER BY [MIS部门代号]"),
             (QStringList{"0203|05|物业一部门|<null>|100209|1002", "0204|05|物业一部门|<null>|100209|1002",
                          "0205|07|三部|<null>|<null>|9000"}));
    QVERIFY(d->loadPackageDepartments().isDone());
    QCOMPARE(names(d->packageDepartments()), QStringList{"05 物业一部门"});
}

void tst_DepartmentMappingDocument::editNeverChangesATypedCode()
{
    const QStringList before = rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]");
    auto d = loaded();
    QVERIFY(d->chooseSystemDepartment({"0101", "财务部"}).isDone()); // no row in this package: the new state
    d->edit(typed({"05", "改名", "9999"}));
    d->stopAdding(); // the edit state keeps the typed code
    QVERIFY(!d->adding());
    QCOMPARE(d->form().packageDepartmentCode, QStringLiteral("05"));
    const Outcome outcome = d->save(kUserId);
    QCOMPARE(outcome.message().text, QStringLiteral("请先选择要修改的对应部门!"));
    QCOMPARE(d->takeRefusedField(), Field::PackageList);
    QCOMPARE(rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]"), before);
}

void tst_DepartmentMappingDocument::editThatChangesNoRowSaysSo()
{
    auto d = loaded();
    QVERIFY(d->chooseSystemDepartment({"0203", "物业一部"}).isDone());
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [对应部门代号] = '05'"); // removed meanwhile
    const Outcome outcome = d->save(kUserId);
    QCOMPARE(outcome.message().text, QStringLiteral("对应部门【05】不存在，没有保存任何修改！"));
    QCOMPARE(d->takeRefusedField(), Field::None);
    QCOMPARE(rows("SELECT [对应部门代号] FROM [财务部门第三方软件对照表] WHERE [对应部门代号] = '05'"), QStringList());
}

void tst_DepartmentMappingDocument::deletion()
{
    auto d = loaded();
    QVERIFY(d->chooseSystemDepartment({"0101", "财务部"}).isDone());
    QCOMPARE(d->checkDeletion().message().text, QStringLiteral("当前是在新增对应部门状态，不能进行删除操作！"));
    QVERIFY(d->chooseSystemDepartment({"0203", "物业一部"}).isDone());
    QVERIFY(d->checkDeletion().isDone() && d->packageDepartmentShown());
    QVERIFY(d->deleteShown().isDone());
    QCOMPARE(rows("SELECT [MIS部门代号] FROM [财务部门第三方软件对照表] WHERE [第三方软件名称] = '博科财务' ORDER BY [MIS部门代号]"),
             (QStringList{"0204", "0205"}));
    QCOMPARE(typedFields(d->form()), QStringList(8));
    QVERIFY(d->form().departmentCode.isEmpty());
    QVERIFY(!d->packageDepartmentShown());
}

// A database failure comes out of the operation for the window to show; what was filled before it stays.
void tst_DepartmentMappingDocument::failureKeepsWhatWasFilled()
{
    auto d = loaded();
    m_db->exec("ALTER TABLE [财务部门第三方软件对照表] RENAME TO [暂存];");
    QVERIFY_THROWS_EXCEPTION(DbError, d->chooseSystemDepartment({"0203", "物业一部"}));
    m_db->exec("ALTER TABLE [暂存] RENAME TO [财务部门第三方软件对照表];");
    QCOMPARE(d->form().departmentCode, QStringLiteral("0203"));
}

QTEST_MAIN(tst_DepartmentMappingDocument)
#include "tst_departmentmappingdocument.moc"
