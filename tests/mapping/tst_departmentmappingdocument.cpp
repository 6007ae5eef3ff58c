/*
 * Drives the document with plain values against a SQLite test database and compares what it
 * answers, what its form shows and which rows are stored. Each test starts from fresh fixture
 * rows, loads the package, chooses a department and then edits, saves or deletes, so the
 * document's new or edit state decides what the next call does. The simpler tests share one
 * database connection. The tests about several desks give each desk its own connection to the same
 * file, so that one desk's saves reach another only through the database.
 */
#include "DepartmentMappingFixture.h"
#include "MappingTestData.h"
#include "mapping/core/DepartmentMappingDocument.h"
#include "support/PatientWaits.h"
#include "support/LockHolder.h"
#include "support/StatementLog.h"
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
    // The order is shared with typed() and with the expected lists in the data tables. Index 0 is
    // the package department code and index 3 the dealer id, so a field moved here has to move
    // there too.
    return {form.packageDepartmentCode, form.packageDepartmentName, form.itemId, form.dealerId,
            form.bankCode,              form.bankName,              form.cashCode, form.cashName};
}

// Inverse of typedFields(). value() gives an empty string past the end of the list, so a row of
// four fields leaves the bank and cash fields empty. The system department is left unset, yet
// saveNew() expects 0204 to be stored: the document has to keep the department chosen before the
// edit.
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

// A desk of its own on the test's database file, its document chosen on 物业二部.
struct Desk
{
    // Choosing the department here fixes the desk's state at opening time: new if 0204 has no
    // current mapping at that moment, edit otherwise. Tests therefore prepare the rows before they
    // build a desk. A failed check ends the run, because a QVERIFY here would leave only the
    // constructor and the test would go on with a half-opened desk.
    explicit Desk(const QString &file)
        : connection({Connection::Engine::Sqlite, {}, {}, {}, file, {}})
    {
        connection.open();
        document = std::make_unique<DepartmentMappingDocument>(connection);
        if (!document->loadPackage().isDone() || !document->chooseSystemDepartment({"0204", "物业二部"}).isDone())
            qFatal("the desk did not open 物业二部");
    }
    // Types a package department of its own and saves it.
    Outcome save(const QString &code)
    {
        // Starts from the form as shown, so the fields not set below keep their values. Code 08
        // gives the name 部门08 and the item id 1008, which the expected rows and messages rely on.
        DepartmentMapping row = document->form();
        row.packageDepartmentCode = code;
        row.packageDepartmentName = QStringLiteral("部门") + code;
        row.itemId = QStringLiteral("10") + code;
        document->edit(row);
        return document->save(QStringLiteral("1001"));
    }

    // Declared before the document, so it is destroyed after it and is still there while the
    // document goes away.
    Connection connection;
    std::unique_ptr<DepartmentMappingDocument> document;
};

// Leaves 0204 without any mapping, so desks opened afterwards start in the new state. Staff is cut
// down to 1001, so a message can name that user as "1001 张三" while any other user number has no
// name to show.
const char *const kWithoutSecondDepartment =
    "DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204';"
    "DELETE FROM [员工档案]; INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('1001', '张三');";

// Rows with an end date are left out. Each entry is code and saving user, such as "08|1001"; a
// second current row would add an entry and fail the comparison.
QStringList currentRowsOfSecondDepartment()
{
    return rows("SELECT [对应部门代号], [CzyDH] FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204' "
                "AND [终止日期] IS NULL");
}

// The text a desk gets when another one has stored a mapping first. The default user fits
// Desk::save(), which saves as 1001. For 08 the middle reads 【08 部门08】，由用户 1001 张三 保存.
QString mappedMeanwhile(const QString &code, const QString &by = QStringLiteral("1001 张三"))
{
    return QStringLiteral("Ostrel软件部门【0204 物业二部】已有对应部门【%1 部门%1】，由用户 %2 保存，本次新增没有保存。"
                          "已重新读取该部门的对应部门，请核对后再修改！")
        .arg(code, by);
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
    // Qt Test finds these slots by name and runs the tests in the order declared. initTestCase()
    // and cleanupTestCase() run once around them all, init() before every test and again before
    // every data row, and a slot ending in _data fills the table for the test of the same name.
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
    void secondDeskSeesTheFirstDesksRow_data();
    void secondDeskSeesTheFirstDesksRow();
    void threeDesksLeaveOneRow_data();
    void threeDesksLeaveOneRow();
    void addingWhileAnotherDeskAdds_data();
    void addingWhileAnotherDeskAdds();

private:
    // Kept out of the slots, or Qt Test would take it for a test.
    std::unique_ptr<DepartmentMappingDocument> loaded();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

// If a check fails here, Qt Test runs none of the tests, so they can count on the connection and
// the signed-in user.
void tst_DepartmentMappingDocument::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>(); // the document never shows a box
    signIn();
}

void tst_DepartmentMappingDocument::init()
{
    // Tests delete rows and change the package setting, so each one, and each data row, gets the
    // fixture anew and does not depend on the order of the run.
    m_db->exec(freshFixture(QString::fromUtf8(kFixture)));
}

void tst_DepartmentMappingDocument::cleanupTestCase()
{
    // The responder has lived through the whole run, so a box shown during any of the tests is
    // caught here.
    QVERIFY(m_responder->messages.isEmpty());
    m_responder.reset();
    m_db.reset();
}

// A document on the shared connection with its package and both lists read. The package goes
// first, because which mappings count depends on it. A failure uses qFatal, since the plain return
// inside QVERIFY does not fit a function that returns a value.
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
    // All four departments are listed, mapped or not.
    QCOMPARE(names(d->systemDepartments()), (QStringList{"0101 财务部", "0203 物业一部", "0204 物业二部", "0205 物业三部"}));
    // 05 is mapped to both 0203 and 0204 but is listed once. 07 is missing because its only row,
    // that of 0205, has ended.
    QCOMPARE(names(d->packageDepartments()), QStringList{"05 一部"});
    // Nothing has been chosen yet, and the commands stay off until a choice is made.
    QVERIFY(!d->commandsEnabled());
    QVERIFY(!d->adding());
}

void tst_DepartmentMappingDocument::noPackage()
{
    m_db->exec("DELETE FROM [SystemSetup];");
    // Built directly, as loaded() would end the run on the refusal that is expected here.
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
    // Eight empty strings, one for each entry of typedFields().
    const QStringList empty(8);
    QTest::newRow("current row: edit") << "0203" << false
                                       << QStringList{"05", "一部", "1005", "K05", "100201", "工行", "1001", "现金"};
    // An ended row does not count as a mapping, so 0205 opens as new with nothing filled in.
    QTest::newRow("ended row only: new") << "0205" << true << empty;
    QTest::newRow("row of another package only: new") << "0101" << true << empty;
}

void tst_DepartmentMappingDocument::systemDepartmentChoice()
{
    QFETCH(QString, department);
    QFETCH(bool, isNew);
    QFETCH(QStringList, fields);
    auto d = loaded();
    // Fills the form with 05 first, so the rows that expect empty fields prove that the next
    // choice clears it.
    QVERIFY(d->choosePackageDepartment("05").isDone()); // something shown before
    // 某部 is not the stored name of any of these departments. Finding it in the form shows that the
    // name comes from the choice made and not from the database.
    QVERIFY(d->chooseSystemDepartment({department, QStringLiteral("某部")}).isDone());
    QCOMPARE(d->adding(), isNew);
    QCOMPARE(d->form().departmentCode, department);
    QCOMPARE(d->form().departmentName, QStringLiteral("某部"));
    QCOMPARE(typedFields(d->form()), fields);
    QVERIFY(d->commandsEnabled());
}

// One package department can serve several system departments. Choosing it shows them all in one
// field each, joined with the full-width comma: 05 gives 0203，0204. This is the edit state, since
// the rows exist.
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
    // The lists hold only the first four fields; typed() leaves the others empty.
    QTest::newRow("no system department") << "" << QStringList{"08", "八部", "1008", ""} << "请选择Ostrel软件部门!"
                                          << int(Field::SystemList);
    // Spaces alone count as blank, here and in the name and item id rows below.
    QTest::newRow("blank code") << "0204" << QStringList{"  ", "八部", "1008", ""} << "输入【博科财务】对应部门代号!"
                                << int(Field::PackageDepartmentCode);
    QTest::newRow("blank name") << "0204" << QStringList{"08", " ", "1008", ""} << "输入【博科财务】对应部门名称!"
                                << int(Field::PackageDepartmentName);
    QTest::newRow("博科财务 needs the item id") << "0204" << QStringList{"08", "八部", " ", ""} << "输入对应部门的专项ID!"
                                              << int(Field::ItemId);
    // One character past the limit of 100. The message has to give both numbers, and nothing may
    // be stored cut short.
    QTest::newRow("name past its column")
        << "0204" << QStringList{"08", QString(101, u'部'), "1008", ""}
        << "对应部门名称最多只能有100个字，这里有101个字。本次没有保存任何数据，请缩短后再保存。"
        << int(Field::PackageDepartmentName);
    // The 07 row of 0205 has ended, so the department opens as new, but the same pair cannot be
    // added a second time.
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
    // Without its mapping 0204 opens in the new state, which the rows for that department need.
    // The snapshot below is taken after this, so a later difference can only come from the save.
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204'");
    const QStringList before = rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]");
    auto d = loaded();
    // Reaches the new state without choosing a system department: a package department is shown
    // first, then adding is started from there.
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
    // Names the box the window should go to. Reading it also resets it, so the second call gives
    // None.
    QCOMPARE(int(d->takeRefusedField()), field);
    QCOMPARE(d->takeRefusedField(), Field::None); // taken once
    QCOMPARE(rows(kColumns + "ORDER BY [MIS部门代号], [对应部门代号]"), before);
    // A refusal leaves the new state on, so the input can be corrected and saved again.
    QVERIFY(d->adding());
}

void tst_DepartmentMappingDocument::saveNew_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("stored");
    // Code and name keep their spaces, " 08" and "八部 ". In the other fields " 1008 " becomes 1008,
    // and both the empty and the blank cash fields are stored as Null.
    QTest::newRow("codes as typed, the rest trimmed")
        << "博科财务" << QStringList{" 08", "八部 ", " 1008 ", " K08", " 100202 ", "建行 ", "", "  "}
        << "博科财务|0204|物业二部| 08|八部 |1008|K08|100202|建行|<null>|<null>|1002|<null>";
    // The item id is demanded only under 博科财务; here a blank one is accepted and stored as Null.
    QTest::newRow("other package: blank item id is Null")
        << "用友U8" << QStringList{"08", "八部", " ", "", "", "", "1001", "现金"}
        << "用友U8|0204|物业二部|08|八部|<null>|<null>|<null>|<null>|1001|现金|1002|<null>";
}

void tst_DepartmentMappingDocument::saveNew()
{
    QFETCH(QString, package);
    QFETCH(QStringList, fields);
    QFETCH(QString, stored);
    // Clears the mapping of 0204 so that it opens as new, and makes the row's package the one in
    // use, which the check of package() confirms.
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204';"
               "UPDATE [SystemSetup] SET [id] = 1 WHERE [Value] = '"
               + package + "';");
    auto d = loaded();
    QCOMPARE(d->package(), package);
    QVERIFY(d->chooseSystemDepartment({"0204", "物业二部"}).isDone());
    QVERIFY(d->adding());
    d->edit(typed(fields));
    // The stored time has its seconds cut off: a save at 10:15:42 is stamped 10:15:00, before the
    // save began. Going back 60 seconds keeps such a stamp inside the range.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    QVERIFY(d->save(kUserId).isDone());
    QCOMPARE(rows(kColumns + "WHERE [MIS部门代号] = '0204'"), QStringList{stored});
    const QDateTime stamped = toDateTime(DBConnection().scalar("SELECT [updatedate] FROM [财务部门第三方软件对照表] WHERE [MIS部门代号] = '0204'"));
    QVERIFY(stamped >= before && stamped <= QDateTime::currentDateTime() && stamped.time().second() == 0);
    QVERIFY(!d->adding());
    // The form still holds the text as typed, with the spaces that were trimmed for storing.
    QCOMPARE(typedFields(d->form()), fields); // the form keeps what was saved
    // The list is read again before looking for the new entry, which keeps the typed spaces of
    // code and name.
    QVERIFY(d->loadPackageDepartments().isDone());
    QVERIFY(names(d->packageDepartments()).contains(fields[0] + u' ' + fields[1]));
}

// 05 was loaded through 0203, but 0204 maps to it as well. The save has to change both rows, or
// one package department would carry two names.
void tst_DepartmentMappingDocument::editChangesEveryRowOfTheLoadedPackageDepartment()
{
    auto d = loaded();
    QVERIFY(d->chooseSystemDepartment({"0203", "物业一部"}).isDone());
    QStringList fields = typedFields(d->form());
    fields[1] = "物业一部门";
    // Blanking a field that had a value must store Null, not a space.
    fields[3] = " ";
    fields[4] = "100209";
    d->edit(typed(fields));
    QVERIFY(d->save(kUserId).isDone());
    // The row of 0205 belongs to 07, so it keeps its values and its user 9000, while the changed
    // rows take the user who saved.
    QCOMPARE(rows("SELECT [MIS部门代号], [对应部门代号], [对应部门名称], [dealerid], [银行科目代号], [CzyDH] "
                  "FROM [财务部门第三方软件对照表] WHERE [第三方软件名称] = N'博科财务' ORDER BY [MIS部门代号]"),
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
    // 05 is a code that exists in this package, under 0203 and 0204. If the save went by the typed
    // code, it would rename their rows.
    d->edit(typed({"05", "改名", "9999"}));
    // Switches to the edit state although no package department was loaded. The save then has
    // nothing to change and asks for a choice from the list.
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
    // The form still shows 05 while its rows are gone, so the update finds none. The save must say
    // so, and must not put the row back.
    m_db->exec("DELETE FROM [财务部门第三方软件对照表] WHERE [对应部门代号] = '05'"); // removed meanwhile
    const Outcome outcome = d->save(kUserId);
    QCOMPARE(outcome.message().text, QStringLiteral("对应部门【05】不存在，没有保存任何修改！"));
    // No input is at fault, so no box is named.
    QCOMPARE(d->takeRefusedField(), Field::None);
    QCOMPARE(rows("SELECT [对应部门代号] FROM [财务部门第三方软件对照表] WHERE [对应部门代号] = '05'"), QStringList());
}

// Deletion is refused in the new state, as nothing stored is shown. Otherwise it removes only the
// mapping of the chosen department: 0204 keeps its row for the same 05, whereas an edit reaches
// both.
void tst_DepartmentMappingDocument::deletion()
{
    auto d = loaded();
    QVERIFY(d->chooseSystemDepartment({"0101", "财务部"}).isDone());
    QCOMPARE(d->checkDeletion().message().text, QStringLiteral("当前是在新增对应部门状态，不能进行删除操作！"));
    QVERIFY(d->chooseSystemDepartment({"0203", "物业一部"}).isDone());
    QVERIFY(d->checkDeletion().isDone() && d->packageDepartmentShown());
    QVERIFY(d->deleteShown().isDone());
    QCOMPARE(rows("SELECT [MIS部门代号] FROM [财务部门第三方软件对照表] WHERE [第三方软件名称] = N'博科财务' ORDER BY [MIS部门代号]"),
             (QStringList{"0204", "0205"}));
    // After the deletion the form is empty, system department included, so nothing deleted can be
    // saved again from it.
    QCOMPARE(typedFields(d->form()), QStringList(8));
    QVERIFY(d->form().departmentCode.isEmpty());
    QVERIFY(!d->packageDepartmentShown());
}

// A database failure comes out of the operation for the window to show; what was filled before it stays.
void tst_DepartmentMappingDocument::failureKeepsWhatWasFilled()
{
    auto d = loaded();
    m_db->exec("ALTER TABLE [财务部门第三方软件对照表] RENAME TO [暂存];");
    // With the table renamed the query for the mapping throws. The department had been put into
    // the form before that query, so it is still there afterwards.
    QVERIFY_THROWS_EXCEPTION(DbError, d->chooseSystemDepartment({"0203", "物业一部"}));
    m_db->exec("ALTER TABLE [暂存] RENAME TO [财务部门第三方软件对照表];");
    QCOMPARE(d->form().departmentCode, QStringLiteral("0203"));
}

void tst_DepartmentMappingDocument::secondDeskSeesTheFirstDesksRow_data()
{
    QTest::addColumn<QString>("second"); // the package department the second desk types
    QTest::newRow("another package department") << "09";
    QTest::newRow("the same package department") << "08";
}

// Two desks open 物业二部 without a mapping; the second to save is refused and shown the first's row.
void tst_DepartmentMappingDocument::secondDeskSeesTheFirstDesksRow()
{
    QFETCH(QString, second);
    // Has to run before the desks open, because each one settles on new or edit in its
    // constructor.
    m_db->exec(kWithoutSecondDepartment);
    Desk first(m_db->file());
    Desk other(m_db->file());
    QVERIFY(first.document->adding() && other.document->adding());
    QVERIFY(first.save("08").isDone());
    // This desk still believes the department is unmapped. Its save has to look at the stored rows
    // again, and a refusal also loads what it found.
    const Outcome refused = other.save(second);
    QCOMPARE(refused.kind(), Outcome::Kind::Refused);
    QCOMPARE(refused.message().text, mappedMeanwhile("08"));
    QCOMPARE(refused.message().title, QStringLiteral("系统提示"));
    QCOMPARE(currentRowsOfSecondDepartment(), QStringList{"08|1001"});
    // Shown as a click on the department shows it: the stored row, in the edit state.
    const DepartmentMappingDocument &shown = *other.document;
    QVERIFY(!shown.adding());
    QCOMPARE(shown.form().departmentCode, QStringLiteral("0204"));
    QCOMPARE(typedFields(shown.form()).mid(0, 3), (QStringList{"08", "部门08", "1008"}));
    QCOMPARE(shown.shownPackageDepartment(), QStringLiteral("08 部门08"));
    // Its save now edits that row.
    QCOMPARE(other.save(second).kind(), Outcome::Kind::Done);
    QCOMPARE(currentRowsOfSecondDepartment(), QStringList{"08|1001"});
}

void tst_DepartmentMappingDocument::threeDesksLeaveOneRow_data()
{
    // Desks A, B and C each type a package department of their own (08, 09, 10): a capital opens
    // 物业二部 on the desk, a small letter saves there.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("outcomes"); // of the saves, in their order: d done, r refused
    QTest::addColumn<QString>("stored");
    // A saves 08 first; B and C opened before that, so both are refused and 08 stays.
    QTest::newRow("all open, then save in turn") << "ABCabc" << "drr" << "08";
    QTest::newRow("all open, then save backwards") << "ABCcba" << "drr" << "10";
    // B stores 09, then C opens and finds it, so C starts in the edit state. A opened earlier and
    // is refused, while C's save edits the row: d, r, d.
    QTest::newRow("one opens after the first save") << "ABbCac" << "drd" << "09";
    // B stores 09, A and C are refused and shown that row. A's second save is then an edit and
    // succeeds, with the code still 09.
    QTest::newRow("a refused desk saves again") << "ABCbaca" << "drrd" << "09";
}

void tst_DepartmentMappingDocument::threeDesksLeaveOneRow()
{
    QFETCH(QString, steps);
    QFETCH(QString, outcomes);
    QFETCH(QString, stored);
    m_db->exec(kWithoutSecondDepartment);
    std::map<QChar, std::unique_ptr<Desk>> desks;
    QString seen;
    for (const QChar step : steps) {
        if (step.isUpper()) {
            // Filed under the small letter, so the saving step finds its desk. The desks stay open
            // until the test ends, each with the state it had after its last step.
            desks[step.toLower()] = std::make_unique<Desk>(m_db->file());
            continue;
        }
        // a gives 8 and so 08, b gives 09, c gives 10; the padding keeps two digits.
        const QString code = QString::number(8 + (step.unicode() - u'a')).rightJustified(2, u'0');
        const Outcome outcome = desks[step]->save(code);
        seen += outcome.isDone() ? u'd' : u'r';
        // A refused desk must already show the winner's row, not the code it typed.
        if (!outcome.isDone())
            QCOMPARE(desks[step]->document->form().packageDepartmentCode, stored);
    }
    QCOMPARE(seen, outcomes);
    QCOMPARE(currentRowsOfSecondDepartment(), QStringList{stored + "|1001"});
}

void tst_DepartmentMappingDocument::addingWhileAnotherDeskAdds_data()
{
    QTest::addColumn<QString>("otherCode"); // what the other desk stores meanwhile
    // Carries its SQL quotes, since it is put into the insert as it stands.
    QTest::addColumn<QString>("otherUser");
    QTest::addColumn<QString>("by");
    QTest::newRow("another package department") << "09" << "'1001'" << "1001 张三";
    QTest::newRow("the same package department") << "08" << "'1001'" << "1001 张三";
    // 2002 is not in the staff table, so the message has only the number to show.
    QTest::newRow("a user without a staff row") << "09" << "'2002'" << "2002";
}

// Another desk's insert for the department is open when this desk saves: this desk waits, then
// finds it inside its own transaction.
void tst_DepartmentMappingDocument::addingWhileAnotherDeskAdds()
{
    QFETCH(QString, otherCode);
    QFETCH(QString, otherUser);
    QFETCH(QString, by);
    m_db->exec(kWithoutSecondDepartment);
    // Opened before the other desk's insert begins, so this one is in the new state.
    Desk desk(m_db->file());
    QVERIFY(desk.document->adding());
    const PatientWaits patience; // the other desk lets go in a moment, however long that is here
    LockHolder otherDesk(m_db->file(), LockHolder::Lock::Write,
                         QStringLiteral("INSERT INTO [财务部门第三方软件对照表] ([第三方软件名称], [MIS部门代号], [MIS部门名称], "
                                        "[对应部门代号], [对应部门名称], [itemid], [CzyDH]) VALUES ('博科财务', '0204', "
                                        "'物业二部', '%1', '部门%1', '10%1', %2);")
                             .arg(otherCode, otherUser));
    // The write lock must be held before the save starts, or the save would not have to wait.
    QVERIFY(otherDesk.holds());
    // Arranged before the save, because the save waits until this commit lets go of the lock.
    otherDesk.commitAfter(300);
    Outcome outcome = Outcome::done();
    const QString sent = statementsSentBy(m_db->folder(), [&] { outcome = desk.save("08"); });
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QCOMPARE(outcome.message().text, mappedMeanwhile(otherCode, by));
    // mid(1, 4) takes the number out of its quotes: '2002' gives 2002.
    QCOMPARE(currentRowsOfSecondDepartment(), QStringList{otherCode + u'|' + otherUser.mid(1, 4)});
    QCOMPARE(desk.document->form().packageDepartmentCode, otherCode);
    QVERIFY(!desk.document->adding());
    // On SQL Server the check holds its lock on the department's rows until the insert commits.
    const qsizetype begin = sent.indexOf(QStringLiteral("BEGIN TRANSACTION"));
    const qsizetype check = sent.indexOf(QStringLiteral("FROM [财务部门第三方软件对照表] WITH (UPDLOCK, HOLDLOCK) "));
    // A check that was not found gives -1 and fails as well; the log is then printed.
    QVERIFY2(begin >= 0 && check > begin, qPrintable(sent));
}

// The test class is defined in a .cpp with Q_OBJECT, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(tst_DepartmentMappingDocument)
#include "tst_departmentmappingdocument.moc"
