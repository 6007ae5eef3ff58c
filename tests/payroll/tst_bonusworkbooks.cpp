/*
 * Writes the bonus payment list and detail list as real .xlsx files through BonusWorkbooks, then
 * reads them back as JSON, so the checks see the values, formats and styles that were stored.
 * sheetOf and cell narrow that JSON from workbook to sheet to single cell. The tests share one
 * temporary directory but use different file names, because writing to an existing workbook adds
 * to it instead of starting afresh. Refused writes are judged by the returned Outcome and by what
 * is left on disk.
 */
#include "payroll/core/BonusWorkbooks.h"
#include "support/Xlsx.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The bank's two worksheets, read back with openpyxl.
class tst_BonusWorkbooks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void paymentList();
    void detailList();
    void headerOnlyDetailList();
    void newWorkbookOpensOnTheList();
    void otherSheetsSurviveAndRowsAreReplaced();
    void refusals_data();
    void refusals();

private:
    QTemporaryDir m_dir;
};

namespace {

// The order is the column order A to H. The cell references in detailList depend on it: 工号 is
// fifth, so E; 金额 is G; 身份证 is H.
const QStringList kHeaders = {"序", "所在部门", "岗位", "员工类别", "工号", "姓名", "金额", "身份证"};

// Reads the whole file again on each call. A missing sheet comes back as an empty object, so pair
// checks that something is absent with one that needs the sheet to exist.
QJsonObject sheetOf(const QString &path, const QString &name)
{
    return readWorkbook(path)["data"].toObject()[name].toObject();
}

QJsonObject cell(const QJsonObject &sheet, const QString &ref)
{
    return sheet["cells"].toObject()[ref].toObject();
}

} // namespace

void tst_BonusWorkbooks::initTestCase()
{
    // A skip in initTestCase skips the whole class, so a machine without openpyxl reports a skip
    // and not a row of failures.
    if (!openpyxlAvailable())
        QSKIP("python3-openpyxl is needed to read the workbooks back");
}

void tst_BonusWorkbooks::paymentList()
{
    const QString path = m_dir.filePath("new.xlsx");
    // The second person has no card number, which leaves B3 empty for the style checks below.
    QVERIFY(BonusWorkbooks::writePaymentList(path, {{"张三", "6222020200012345678", "1600.00"},
                                                    {"李四", "", "200.50"}})
                .isDone());
    const QJsonObject sheet = sheetOf(path, "清单");
    QCOMPARE(sheet["dims"].toString(), "A1:C3");
    QCOMPARE(cell(sheet, "A1")["v"].toString(), "姓名");
    QCOMPARE(cell(sheet, "B1")["v"].toString(), "卡号");
    QCOMPARE(cell(sheet, "C1")["v"].toString(), "金额");
    QCOMPARE(cell(sheet, "A1")["h"].toString(), "center");
    QCOMPARE(cell(sheet, "C1")["vert"].toString(), "center");
    // Nineteen digits are more than a double holds exactly, so the card number must be stored as
    // text; the "@" format keeps it text when the cell is edited.
    QCOMPARE(cell(sheet, "B2")["v"].toString(), "6222020200012345678");
    QCOMPARE(cell(sheet, "B2")["fmt"].toString(), "@");
    // Amounts are text in this list, which keeps the trailing zero of 200.50. The detail list
    // stores them as numbers.
    QCOMPARE(cell(sheet, "C3")["v"].toString(), "200.50");
    QCOMPARE(cell(sheet, "C3")["t"].toString(), "s");
    QCOMPARE(int(sheet["widths"].toObject()["B"].toDouble()), 20); // Excel stores the padding too
    QVERIFY(!sheet["widths"].toObject().contains("A"));
    // B3 holds the empty card number and must still get the font and border.
    for (const char *ref : {"A1", "C1", "A3", "B3", "C3"}) {
        QCOMPARE(cell(sheet, ref)["font"].toString(), "微软雅黑");
        QCOMPARE(cell(sheet, ref)["size"].toDouble(), 9.0);
        QVERIFY(cell(sheet, ref)["border"].toBool());
    }
}

void tst_BonusWorkbooks::detailList()
{
    const QString path = m_dir.filePath("detail.xlsx");
    QVERIFY(BonusWorkbooks::writeDetailList(path, kHeaders,
                                            {{"1", "0101 财务部", "P001 出纳", "正式", "0012", "张三", "2000.00",
                                              "11010119900101123X"}})
                .isDone());
    const QJsonObject sheet = sheetOf(path, "详细清单");
    QCOMPARE(sheet["dims"].toString(), "A1:H2");
    for (int c = 0; c < 8; ++c) {
        // Builds the reference from the column index: c = 0 gives A1, c = 7 gives H1.
        const QJsonObject header = cell(sheet, QStringLiteral("%1%2").arg(QChar('A' + c)).arg(1));
        QCOMPARE(header["v"].toString(), kHeaders[c]);
        QCOMPARE(header["fill"].toString(), "FF996633");
        QCOMPARE(header["color"].toString(), "FFFFFFFF");
        QCOMPARE(header["h"].toString(), "center");
    }
    // Column A carries the header colours down into the data rows; from B on, data cells have no
    // fill.
    QCOMPARE(cell(sheet, "A2")["fill"].toString(), "FF996633");
    QCOMPARE(cell(sheet, "A2")["color"].toString(), "FFFFFFFF");
    QVERIFY(cell(sheet, "B2")["fill"].isNull());
    // As a number, 0012 would come back as 12.
    QCOMPARE(cell(sheet, "E2")["v"].toString(), "0012");
    QCOMPARE(cell(sheet, "E2")["fmt"].toString(), "@");
    QCOMPARE(cell(sheet, "H2")["v"].toString(), "11010119900101123X");
    QCOMPARE(cell(sheet, "H2")["fmt"].toString(), "@");
    // The amount goes in as the string "2000.00" and has to come out as a number.
    QCOMPARE(cell(sheet, "G2")["v"].toDouble(), 2000.0);
    QCOMPARE(cell(sheet, "G2")["t"].toString(), "n");
    const QJsonObject widths = sheet["widths"].toObject();
    QCOMPARE(int(widths["A"].toDouble()), 4);
    QCOMPARE(int(widths["B"].toDouble()), 24);
    QCOMPARE(int(widths["C"].toDouble()), 28);
    QCOMPARE(int(widths["D"].toDouble()), 31);
    QCOMPARE(int(widths["H"].toDouble()), 22);
    QVERIFY(!widths.contains("E"));
    QCOMPARE(cell(sheet, "H2")["font"].toString(), "微软雅黑");
    QCOMPARE(cell(sheet, "H2")["size"].toDouble(), 10.5);
    QVERIFY(cell(sheet, "H2")["border"].toBool());
}

void tst_BonusWorkbooks::headerOnlyDetailList()
{
    const QString path = m_dir.filePath("empty.xlsx");
    // With no rows the sheet is still written, with the header row alone.
    QVERIFY(BonusWorkbooks::writeDetailList(path, kHeaders, {}).isDone());
    QCOMPARE(sheetOf(path, "详细清单")["dims"].toString(), "A1:H1");
}

void tst_BonusWorkbooks::newWorkbookOpensOnTheList()
{
    const QString path = m_dir.filePath("shown.xlsx");
    QVERIFY(BonusWorkbooks::writePaymentList(path, {{"张三", "1", "1.00"}}).isDone());
    QJsonObject book = readWorkbook(path);
    QCOMPARE(book["sheets"].toArray(), QJsonArray{"清单"});
    QCOMPARE(book["active"].toString(), "清单");
    // A second write to the same path adds its sheet to the workbook and makes that sheet the
    // active one.
    QVERIFY(BonusWorkbooks::writeDetailList(path, kHeaders, {}).isDone());
    book = readWorkbook(path);
    QCOMPARE(book["sheets"].toArray(), (QJsonArray{"清单", "详细清单"}));
    QCOMPARE(book["active"].toString(), "详细清单");
    // The earlier sheet must lose its selection: two selected sheets open as a group in Excel, and
    // an edit then goes into both.
    QVERIFY(!book["data"].toObject()["清单"].toObject()["selected"].toBool());
}

void tst_BonusWorkbooks::otherSheetsSurviveAndRowsAreReplaced()
{
    const QString path = m_dir.filePath("existing.xlsx");
    // Starts from a workbook that BonusWorkbooks did not create, with a text and a number to find
    // again afterwards.
    QVERIFY(runOpenpyxl("import openpyxl, sys\n"
                        "b = openpyxl.Workbook(); s = b.active; s.title = '台账'\n"
                        "s['A1'] = '保留'; s['B2'] = 42\n"
                        "b.save(sys.argv[1])\n",
                        path));
    QVERIFY(BonusWorkbooks::writePaymentList(path, {{"甲", "1", "1.00"}, {"乙", "2", "2.00"}, {"丙", "3", "3.00"}})
                .isDone());
    QVERIFY(BonusWorkbooks::writeDetailList(path, kHeaders, {{"1", "", "", "", "1", "甲", "1.00", ""}}).isDone());
    // One row replaces three. The old rows 3 and 4 must go, so the used range shrinks from A1:C4
    // to A1:C2, and the sheet keeps its place before 详细清单.
    QVERIFY(BonusWorkbooks::writePaymentList(path, {{"丁", "4", "4.00"}}).isDone());
    const QJsonObject book = readWorkbook(path);
    QCOMPARE(book["sheets"].toArray(), (QJsonArray{"台账", "清单", "详细清单"}));
    const QJsonObject kept = book["data"].toObject()["台账"].toObject();
    QCOMPARE(cell(kept, "A1")["v"].toString(), "保留");
    QCOMPARE(cell(kept, "B2")["v"].toInt(), 42);
    const QJsonObject list = book["data"].toObject()["清单"].toObject();
    QCOMPARE(list["dims"].toString(), "A1:C2");
    QCOMPARE(cell(list, "A2")["v"].toString(), "丁");
    QVERIFY(!list["cells"].toObject().contains("A3"));
    QCOMPARE(cell(book["data"].toObject()["详细清单"].toObject(), "F2")["v"].toString(), "甲");
}

void tst_BonusWorkbooks::refusals_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("old format") << "list.xls" << "只能导出为 .xlsx 格式的 Excel 文件，请另选文件名。";
    // Only the start of the message is compared, so the text after "导出失败：" is free to vary.
    QTest::newRow("missing folder") << "no/such/folder/list.xlsx" << "导出失败：";
    QTest::newRow("not a workbook") << "text.xlsx" << "导出失败：";
}

void tst_BonusWorkbooks::refusals()
{
    QFETCH(QString, file);
    const QString path = m_dir.filePath(file);
    // The file has the right extension but is no zip archive. It closes at the end of this block,
    // so its content is on disk before the write is tried.
    if (file == "text.xlsx") {
        QFile text(path);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a zip");
    }
    const Outcome outcome = BonusWorkbooks::writePaymentList(path, {{"甲", "1", "1.00"}});
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QFETCH(QString, message);
    QVERIFY2(outcome.message().text.startsWith(message), qPrintable(outcome.message().text));
    // A refusal must not leave a new file behind. text.xlsx is exempt because the test created it.
    if (file != "text.xlsx")
        QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(tst_BonusWorkbooks)
#include "tst_bonusworkbooks.moc"
