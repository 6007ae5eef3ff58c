/*
 * Exports small grids through the window frmToExcel and reads the saved workbooks back with
 * Python's openpyxl, so the checks see the file as another program does. Most tests build a list
 * with listGrid, hand it to the window with Config, trigger the action 输出 and look cells up in the
 * JSON from readWorkbook. On the sheet three title rows come first, the headings start in row 4,
 * and under a single heading row the data starts in row 5. The window is one shared instance,
 * deleted after each test, while the responder records the boxes, file dialogs and opened files.
 */
#include "reporting/frmToExcel.h"
#include "shell/MDIForm1.h"
#include "ui/FlexGrid.h"
#include "base/Settings.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/TestResponder.h"
#include "support/Xlsx.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

namespace {

// `figures`: the columns the list right-aligns, its amounts and counts.
std::unique_ptr<FlexGrid> listGrid(const QList<QStringList> &rows, int fixedRows = 1, const QList<int> &figures = {})
{
    auto grid = std::make_unique<FlexGrid>();
    // The first row sets the number of columns, so the list must not be empty and no row may be
    // longer than its first.
    grid->setCols(rows.first().size());
    grid->setRows(rows.size());
    grid->setFixedRows(fixedRows);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setTextMatrix(r, c, rows[r][c]);
    }
    // The width of 1500 is what comes out as 15 characters in the workbook. The centring applies
    // to the fixed heading cells and says nothing about the data below them.
    for (int c = 0; c < grid->cols(); ++c) {
        grid->setColWidth(c, 1500);
        grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
    // Right alignment is what makes the export take a column for figures; without it "1001" is
    // written as text.
    for (int c : figures)
        grid->setColAlignment(c, FlexGrid::RightCenter);
    return grid;
}

// A sheet or cell that isn't there gives an empty object, whose fields read as null, "", 0 or
// false. A check for a value then fails as it should, but a check that something is absent passes
// for a missing cell too.
QJsonObject cell(const QJsonObject &sheet, const QString &ref)
{
    return sheet[QStringLiteral("cells")].toObject()[ref].toObject();
}

// Empty for a path that can't be read as a file, a folder among them, so refusals can compare
// before and after in those cases as well.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The wording must match the window's note exactly, as exportTo uses it to tell that note from any
// other box.
QString exportedTo(const QString &path)
{
    return QStringLiteral("清单已导出到 ") + path;
}

// The merged ranges in the form "A1:C1", in the order in which the workbook lists them.
QStringList merged(const QJsonObject &sheet)
{
    QStringList list;
    for (const QJsonValue &v : sheet[QStringLiteral("merged")].toArray())
        list << v.toString();
    return list;
}

} // namespace

class tst_ToExcel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void writesTheTitleBlockAndTable();
    void twoRowHeadings();
    void headingsLoseTheGridsPadding();
    void newWorkbookHoldsOnlyTheWrittenSheet();
    void reExportLeavesNothingOfTheFirst();
    void reExportClearsFromA1OverTheUsedRangesSize();
    void otherSheetsSurviveAndRecalculate();
    void numberFormats_data();
    void numberFormats();
    void amountColumnIsNumeric();
    void onlyColumnsOfFiguresHoldNumbers_data();
    void onlyColumnsOfFiguresHoldNumbers();
    void datesAreDateCells_data();
    void datesAreDateCells();
    void columnChoice();
    void headingsAndKeysTickColumns_data();
    void headingsAndKeysTickColumns();
    void fileButtonNamesANewWorkbook();
    void captionsStandClearOfTheirBoxes();
    void typedNameGetsTheExtensionAndIsSaid_data();
    void typedNameGetsTheExtensionAndIsSaid();
    void refusals_data();
    void refusals();

private:
    // Runs a whole export with the column choice as Config sets it, using the sheet name as the
    // title too. The box that reports success is taken off the list, so a caller that finds no
    // messages knows that nothing else was shown.
    frmToExcel *exportTo(FlexGrid *grid, const QString &path, const QString &sheet = QStringLiteral("现金报销清单"));

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestResponder> m_responder;
};

void tst_ToExcel::initTestCase()
{
    // A skip in initTestCase leaves out every test of the class, including those that open no
    // workbook.
    if (!openpyxlAvailable())
        QSKIP("python3-openpyxl is needed to read the workbooks back");
}

void tst_ToExcel::init()
{
    // A new folder for each test, so no workbook or setting of an earlier one is found.
    m_dir = std::make_unique<QTemporaryDir>();
    Settings::useFolder(m_dir->path());
    m_responder = std::make_unique<TestResponder>();
}

void tst_ToExcel::cleanup()
{
    // Deleting the shared window makes the next instance() start afresh, without the tag, path or
    // column ticks of the test before.
    delete frmToExcel::instance();
    m_responder.reset();
}

void tst_ToExcel::cleanupTestCase()
{
    MDIForm1::destroy();
}

frmToExcel *tst_ToExcel::exportTo(FlexGrid *grid, const QString &path, const QString &sheet)
{
    frmToExcel *window = frmToExcel::instance();
    // The second argument names the sheet and the third is the title in A1.
    window->Config(grid, sheet, sheet);
    control<QLineEdit>(window, "Text1", 0)->setText(path);
    // Unticked, so that the saved workbook isn't opened; the tests about opening set or leave the
    // box themselves.
    control<QCheckBox>(window, "Check1")->setChecked(false);
    // The export is finished when trigger returns, so the file and the boxes can be looked at
    // straight away.
    control<QAction>(window, "输出")->trigger();
    // The note that the list was written is looked at in its own test; the others see every other box.
    if (!m_responder->messages.isEmpty() && m_responder->messages.last().text == exportedTo(path))
        m_responder->messages.removeLast();
    return window;
}

void tst_ToExcel::writesTheTitleBlockAndTable()
{
    auto grid = listGrid({{"序", "名称", "金额"}, {"1", "甲", "2.5"}, {"2", "乙", "10"}, {"3", "丙", "-3.25"}}, 1, {2});
    const QString path = m_dir->filePath(QStringLiteral("清单.xlsx"));
    frmToExcel *window = frmToExcel::instance();
    // The tag becomes the second title line, in A2, and is set before the export reads it.
    window->setTag(QStringLiteral("票据本编号00012"));
    window->Config(grid.get(), QStringLiteral("现金报销清单"), QStringLiteral("现金报销清单"));
    control<QLineEdit>(window, "Text1", 0)->setText(path);
    // Check1 is left as the window sets it, which shows that opening the workbook is the default.
    control<QAction>(window, "输出")->trigger();
    QCOMPARE(m_responder->texts(), QStringList{exportedTo(path)});
    QCOMPARE(m_responder->opened, QStringList{path}); // "start Excel" opens the saved file
    QVERIFY(!frmToExcel::instance()->isVisible());

    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    QCOMPARE(cell(sheet, "A1")[QStringLiteral("v")].toString(), QStringLiteral("现金报销清单"));
    QCOMPARE(cell(sheet, "A2")[QStringLiteral("v")].toString(), QStringLiteral("票据本编号00012"));
    QCOMPARE(cell(sheet, "A3")[QStringLiteral("v")].toString(),
             QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    QCOMPARE(cell(sheet, "A4")[QStringLiteral("v")].toString(), QStringLiteral("序"));
    // Three title rows and one heading row put the third data row, 丙, in row 7.
    QCOMPARE(cell(sheet, "C7")[QStringLiteral("v")].toDouble(), -3.25);
    QCOMPARE(cell(sheet, "C5")[QStringLiteral("t")].toString(), QStringLiteral("n"));
    // Each title line spans the width of the table, here three columns; no cell of the table
    // itself is merged.
    QCOMPARE(merged(sheet), (QStringList{"A1:C1", "A2:C2", "A3:C3"}));
    // Seven rows are 3 of title, 1 of headings and 3 of data, and nothing is written beyond them.
    QCOMPARE(sheet[QStringLiteral("dims")].toString(), QStringLiteral("A1:C7"));
    // The corners of the table and one cell inside stand for the whole: headings and data share
    // border and size.
    for (const char *ref : {"A4", "C4", "B6", "C7"}) {
        QVERIFY2(cell(sheet, ref)[QStringLiteral("border")].toBool(), ref);
        QCOMPARE(cell(sheet, ref)[QStringLiteral("size")].toDouble(), 10.5);
    }
    QCOMPARE(cell(sheet, "A1")[QStringLiteral("size")].toDouble(), 14.0);
    QCOMPARE(cell(sheet, "A2")[QStringLiteral("size")].toDouble(), 10.0);
    QCOMPARE(cell(sheet, "A1")[QStringLiteral("h")].toString(), QStringLiteral("center"));
    QCOMPARE(cell(sheet, "A3")[QStringLiteral("h")].toString(), QStringLiteral("right"));
    QCOMPARE(cell(sheet, "B4")[QStringLiteral("h")].toString(), QStringLiteral("center"));
    QCOMPARE(cell(sheet, "A1")[QStringLiteral("vert")].toString(), QStringLiteral("center"));
    // The border belongs to the table and must not reach up into the title lines.
    QVERIFY(!cell(sheet, "A3")[QStringLiteral("border")].toBool());
    // 1500 twips give Excel's column width 15 characters (stored with the cell padding).
    const double width = sheet[QStringLiteral("widths")].toObject()[QStringLiteral("B")].toDouble();
    // A range and not one value, because the padding adds a fraction of a character to the 15.
    QVERIFY2(width >= 15 && width < 16, qPrintable(QString::number(width)));
}

void tst_ToExcel::twoRowHeadings()
{
    // 日期 stands in both heading rows of its column, and 金额 in the first row over 借方 and 贷方, so
    // headings are merged both downwards and across.
    auto grid = listGrid({{"日期", "金额", "金额"}, {"日期", "借方", "贷方"}, {"2023-06-09", "5", "7"}}, 2);
    const QString path = m_dir->filePath(QStringLiteral("two.xlsx"));
    frmToExcel *window = frmToExcel::instance();
    window->Config(grid.get(), QStringLiteral("表"), QStringLiteral("表"));
    // In the column choice the two rows become one name: equal texts are given once, and different
    // ones as 金额(借方).
    QCOMPARE(control<FlexGrid>(window, "Grid1")->textMatrix(0, 0), QStringLiteral("日期"));
    QCOMPARE(control<FlexGrid>(window, "Grid1")->textMatrix(0, 1), QStringLiteral("金额(借方)"));
    exportTo(grid.get(), path, QStringLiteral("表"));
    QVERIFY2(m_responder->messages.isEmpty(), qPrintable(m_responder->texts().join(u'|')));
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("表")].toObject();
    // Equal neighbours are merged across in B4:C4 and equal rows downwards in A4:A5. B4 and B5
    // differ and have to stay apart, or 借方 would be lost.
    QVERIFY(merged(sheet).contains(QStringLiteral("B4:C4")));
    QVERIFY(merged(sheet).contains(QStringLiteral("A4:A5")));
    QVERIFY(!merged(sheet).contains(QStringLiteral("B4:B5")));
    QCOMPARE(cell(sheet, "B5")[QStringLiteral("v")].toString(), QStringLiteral("借方"));
    QCOMPARE(cell(sheet, "C5")[QStringLiteral("v")].toString(), QStringLiteral("贷方"));
}

void tst_ToExcel::headingsLoseTheGridsPadding()
{
    // The blanks stand before and after the headings and differ between the two rows, so "日期    "
    // and "  日期" only match once both are trimmed. The blank in "x " belongs to the data.
    auto grid = listGrid({{"日期    ", "金额          ", "金额          "}, {"  日期", "借方 ", "贷方"}, {"x ", "5", "7"}}, 2);
    const QString path = m_dir->filePath(QStringLiteral("padded.xlsx"));
    exportTo(grid.get(), path, QStringLiteral("表"));
    QVERIFY2(m_responder->messages.isEmpty(), qPrintable(m_responder->texts().join(u'|')));
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("表")].toObject();
    QCOMPARE(cell(sheet, "A4")[QStringLiteral("v")].toString(), QStringLiteral("日期"));
    QCOMPARE(cell(sheet, "B4")[QStringLiteral("v")].toString(), QStringLiteral("金额"));
    QCOMPARE(cell(sheet, "B5")[QStringLiteral("v")].toString(), QStringLiteral("借方"));
    QVERIFY(merged(sheet).contains(QStringLiteral("A4:A5"))); // the same heading once trimmed
    QVERIFY(merged(sheet).contains(QStringLiteral("B4:C4")));
    QCOMPARE(cell(sheet, "A6")[QStringLiteral("v")].toString(), QStringLiteral("x ")); // data stays as shown
}

void tst_ToExcel::newWorkbookHoldsOnlyTheWrittenSheet()
{
    auto grid = listGrid({{"名称"}, {"甲"}});
    // The name is Chinese on purpose, so the path is tried with characters beyond ASCII as well.
    const QString path = m_dir->filePath(QStringLiteral("新.xlsx"));
    exportTo(grid.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject book = readWorkbook(path);
    // A new workbook must not keep an empty default sheet beside the written one.
    QCOMPARE(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("现金报销清单")});
    QCOMPARE(book[QStringLiteral("active")].toString(), QStringLiteral("现金报销清单"));
}

void tst_ToExcel::reExportLeavesNothingOfTheFirst()
{
    const QString path = m_dir->filePath(QStringLiteral("again.xlsx"));
    // The first export fills A1:D7, the second only A1:A5, so whatever of the larger one isn't
    // cleared remains visible.
    auto big = listGrid({{"甲", "乙", "丙", "丁"}, {"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}});
    exportTo(big.get(), path);
    auto small = listGrid({{"新"}, {"x"}});
    exportTo(small.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    QCOMPARE(cell(sheet, "A4")[QStringLiteral("v")].toString(), QStringLiteral("新"));
    // Goes through every cell the file still holds: values may stand in column A only, and borders
    // on A4 and A5 only. A cell that was emptied but kept its border would be caught by the second
    // check.
    for (const QString &ref : sheet[QStringLiteral("cells")].toObject().keys()) {
        const QJsonObject c = cell(sheet, ref);
        QVERIFY2(c[QStringLiteral("v")].isNull() || ref.startsWith(u'A'), qPrintable(ref));
        QVERIFY2(!c[QStringLiteral("border")].toBool() || ref == QLatin1String("A4") || ref == QLatin1String("A5"), qPrintable(ref));
    }
}

void tst_ToExcel::otherSheetsSurviveAndRecalculate()
{
    // Saved without asking Excel to recalculate on opening.
    const QString path = m_dir->filePath(QStringLiteral("existing.xlsx"));
    // Built with openpyxl and not by an export, so the sheet, its formula and the calculation flag
    // are known beforehand.
    QVERIFY(runOpenpyxl(QStringLiteral("import openpyxl, sys\n"
                                       "b = openpyxl.Workbook(); s = b.active; s.title = '台账'\n"
                                       "s['A1'] = '保留'; s['B2'] = 42; s['C3'] = '=B2*2'\n"
                                       "b.calculation.fullCalcOnLoad = False\n"
                                       "b.save(sys.argv[1])\n"),
                        path));
    // Makes sure the flag starts out false; otherwise finding it true after the export would prove
    // nothing.
    QVERIFY(!readWorkbook(path)[QStringLiteral("fullCalcOnLoad")].toBool());
    auto grid = listGrid({{"名称"}, {"甲"}});
    exportTo(grid.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject book = readWorkbook(path);
    QCOMPARE(book[QStringLiteral("sheets")].toArray().size(), 2);
    // The export turns the flag on, so Excel works out the formulas of the other sheets again when
    // it opens the file.
    QVERIFY(book[QStringLiteral("fullCalcOnLoad")].toBool());
    // The sheet that wasn't written keeps its text, its number and its formula, the last as a
    // formula and not as a result.
    const QJsonObject kept = book[QStringLiteral("data")].toObject()[QStringLiteral("台账")].toObject();
    QCOMPARE(cell(kept, "A1")[QStringLiteral("v")].toString(), QStringLiteral("保留"));
    QCOMPARE(cell(kept, "B2")[QStringLiteral("v")].toInt(), 42);
    QCOMPARE(cell(kept, "C3")[QStringLiteral("v")].toString(), QStringLiteral("=B2*2"));
    // The workbook opens on what was written, and only its tab is selected.
    QCOMPARE(book[QStringLiteral("active")].toString(), QStringLiteral("现金报销清单"));
    // With two tabs selected Excel treats the sheets as a group, and typing into one would change
    // the other as well.
    QVERIFY(!kept[QStringLiteral("selected")].toBool());
}

void tst_ToExcel::reExportClearsFromA1OverTheUsedRangesSize()
{
    // The used range B2:E6 is 5 rows by 4 columns, so A1:D5 is cleared and E6 stays.
    const QString path = m_dir->filePath(QStringLiteral("own.xlsx"));
    // Each old cell tries something different: B2 a plain value, D5 a value with a font, B3 a
    // merged range, and E6 the far corner that has to survive.
    QVERIFY(runOpenpyxl(QStringLiteral("import openpyxl, sys\n"
                                       "from openpyxl.styles import Font\n"
                                       "b = openpyxl.Workbook(); s = b.active; s.title = '现金报销清单'\n"
                                       "s['B2'] = '旧'; s['D5'] = '旧'; s['D5'].font = Font(bold=True)\n"
                                       "s['B3'] = '合并'; s.merge_cells('B3:C3'); s['E6'] = '用户的'\n"
                                       "b.save(sys.argv[1])\n"),
                        path));
    auto grid = listGrid({{"名称"}, {"甲"}});
    exportTo(grid.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    QCOMPARE(cell(sheet, "E6")[QStringLiteral("v")].toString(), QStringLiteral("用户的"));
    // One heading row above one data row puts 甲 in A5, inside the area that was cleared first.
    QCOMPARE(cell(sheet, "A5")[QStringLiteral("v")].toString(), QStringLiteral("甲"));
    // The cells must be gone from the sheet altogether: D5, emptied but still bold, would be
    // listed and fail here.
    for (const char *ref : {"B2", "B3", "D5"})
        QVERIFY2(!sheet[QStringLiteral("cells")].toObject().contains(QLatin1String(ref)), ref);
    // The old range B3:C3 is undone, and a table of one column needs no merging for its title.
    QCOMPARE(merged(sheet), QStringList());
}

void tst_ToExcel::numberFormats_data()
{
    QTest::addColumn<QString>("text");
    // The format has to show the number exactly as the text was written; where no format can do
    // that, the text is kept.
    QTest::addColumn<QString>("format"); // empty: stays text
    QTest::newRow("two decimals") << "100.00" << "0.00";
    QTest::newRow("trailing zero") << "1234.50" << "0.00";
    QTest::newRow("negative") << "-3.20" << "0.00";
    QTest::newRow("zero amount") << "0.00" << "0.00";
    QTest::newRow("integer") << "-7" << "0";
    QTest::newRow("three decimals") << "0.125" << "0.000";
    // The "#" leaves the whole part blank, where a "0" in its place would show 0.5.
    QTest::newRow("no whole part") << ".5" << "#.0";
    QTest::newRow("thousands") << "-1,234.50" << "#,##0.00";
    QTest::newRow("thousands integer") << "12,345,678" << "#,##0";
    // Excel keeps 15 significant digits. This amount has 13 and 2, just enough; the next has 14
    // and 2, and its last digit would be lost.
    QTest::newRow("fifteen digits") << "1234567890123.45" << "0.00";
    QTest::newRow("sixteen digits") << "12345678901234.56" << "";
    QTest::newRow("card number") << "6222000012345678901" << "";
    QTest::newRow("identity number") << "11010119900101123X" << "";
    QTest::newRow("identity digits only") << "110101199001011234" << "";
    // As a number this would be 101, and the zero that belongs to the code would be gone.
    QTest::newRow("leading zeros") << "0101" << "";
    QTest::newRow("leading zeros, decimals") << "007.50" << "";
    // Zero has no sign as an amount in a cell, so the minus would disappear; for the plus sign
    // below it is the same.
    QTest::newRow("negative zero") << "-0.00" << "";
    QTest::newRow("exponent") << "1e5" << "";
    QTest::newRow("percentage") << "12.5%" << "";
    QTest::newRow("plus sign") << "+5" << "";
    QTest::newRow("blanks around") << " 5.00" << "";
    // Separators count only between groups of three digits, as in 1,234.50.
    QTest::newRow("bad grouping") << "1,23.00" << "";
    QTest::newRow("trailing point") << "12." << "";
    QTest::newRow("minus alone") << "-" << "";
    QTest::newRow("date") << "2023-06-09" << "";
}

void tst_ToExcel::numberFormats()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    // Asks the function directly, without a workbook. A result without a value becomes an empty
    // text, which is how the table above marks text that stays text.
    QCOMPARE(exactNumberFormat(text).value_or(QString()), format);
}

void tst_ToExcel::amountColumnIsNumeric()
{
    // Only column 0 is passed as figures. The card numbers in the other column have no alignment
    // and must come through digit for digit.
    auto grid = listGrid({{"金额", "卡号"}, {"100.00", "6222000012345678901"}, {"1234.50", "0101"},
                          {"-3.20", "007"}, {"1234.56", ""}, {"1,234.50", ""}, {"0.125", ""}}, 1, {0});
    const QString path = m_dir->filePath(QStringLiteral("amounts.xlsx"));
    exportTo(grid.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    // The six amounts stand in A5 to A10. "1234.50" and "1,234.50" are the same number 1234.5 and
    // differ in the format alone.
    const QList<std::tuple<const char *, double, const char *>> amounts = {
        {"A5", 100, "0.00"}, {"A6", 1234.5, "0.00"}, {"A7", -3.2, "0.00"},
        {"A8", 1234.56, "0.00"}, {"A9", 1234.5, "#,##0.00"}, {"A10", 0.125, "0.000"}};
    for (const auto &[ref, value, format] : amounts) {
        QCOMPARE(cell(sheet, ref)[QStringLiteral("t")].toString(), QStringLiteral("n"));
        QCOMPARE(cell(sheet, ref)[QStringLiteral("v")].toDouble(), value);
        // The format brings back what the number drops: 1234.5 shown with 0.00 reads 1234.50
        // again.
        QCOMPARE(cell(sheet, ref)[QStringLiteral("fmt")].toString(), QString::fromLatin1(format));
        QVERIFY2(cell(sheet, ref)[QStringLiteral("border")].toBool(), ref); // the table's formats still apply
    }
    // Below these three the card column is empty, so there is nothing to look at in B8 to B10.
    for (const char *ref : {"B5", "B6", "B7"})
        QCOMPARE(cell(sheet, ref)[QStringLiteral("t")].toString(), QStringLiteral("s"));
    QCOMPARE(cell(sheet, "B5")[QStringLiteral("v")].toString(), QStringLiteral("6222000012345678901"));
    QCOMPARE(cell(sheet, "B7")[QStringLiteral("v")].toString(), QStringLiteral("007"));
}

void tst_ToExcel::onlyColumnsOfFiguresHoldNumbers_data()
{
    QTest::addColumn<int>("alignment"); // of the column, as the list sets it
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type"); // as openpyxl reads it: s text, n number, d date
    // Held as int because the data column is one; the test turns it back into an alignment.
    const int left = FlexGrid::LeftCenter;
    const int right = FlexGrid::RightCenter;
    QTest::newRow("code") << left << "1001" << "s";
    QTest::newRow("code with a leading zero") << left << "0101" << "s";
    QTest::newRow("name of digits") << left << "20240" << "s";
    QTest::newRow("short card number") << left << "6217001" << "s";
    // Only right alignment marks figures: a column with no alignment of its own, or a centred one,
    // keeps its digits as text.
    QTest::newRow("code in a column of no alignment") << int(FlexGrid::General) << "1001" << "s";
    QTest::newRow("code in a centred column") << int(FlexGrid::CenterCenter) << "1001" << "s";
    // Dates are recognised by their form in any column, so this one needs no right alignment.
    QTest::newRow("date in a text column") << left << "2024/01/16" << "d";
    QTest::newRow("amount") << right << "1234.50" << "n";
    QTest::newRow("count") << right << "12" << "n";
    // Right alignment permits a number but doesn't force one: 19 digits are more than Excel can
    // hold, so the text stays.
    QTest::newRow("card number among figures") << right << "6222000012345678901" << "s";
    QTest::newRow("words among figures") << right << "合计" << "s";
}

void tst_ToExcel::onlyColumnsOfFiguresHoldNumbers()
{
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QFETCH(QString, type);
    auto grid = listGrid({{"列"}, {text}});
    // Set after listGrid and before the export, which goes by the alignment of the column and not
    // by that of its heading.
    grid->setColAlignment(0, FlexGrid::Alignment(alignment));
    const QString path = m_dir->filePath(QStringLiteral("kinds.xlsx"));
    exportTo(grid.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    QCOMPARE(cell(sheet, "A5")[QStringLiteral("t")].toString(), type);
    // Only text is compared here, since openpyxl gives numbers and dates back in another form;
    // amountColumnIsNumeric and datesAreDateCells check those values.
    if (type == u"s")
        QCOMPARE(cell(sheet, "A5")[QStringLiteral("v")].toString(), text);
}

void tst_ToExcel::datesAreDateCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value"); // as openpyxl reads a date; empty: stays text
    QTest::addColumn<QString>("format");
    QTest::newRow("dashes") << "2023-06-09" << "2023-06-09 00:00:00" << "yyyy-mm-dd";
    QTest::newRow("slashes") << "2026/12/15" << "2026-12-15 00:00:00" << "yyyy/mm/dd";
    // The format follows the way the date was typed, so 2024/3/9 isn't turned into 2024/03/09.
    QTest::newRow("unpadded") << "2024/3/9" << "2024-03-09 00:00:00" << "yyyy/m/d";
    QTest::newRow("leap day") << "2024/02/29" << "2024-02-29 00:00:00" << "yyyy/mm/dd";
    // 2023 has no 29 February, so the text isn't a date; the leap day of 2024 above is one.
    QTest::newRow("no such day") << "2023/02/29" << "" << "General";
    QTest::newRow("mixed separators") << "2023-06/09" << "" << "General";
    // Excel counts a 29 February 1900 that never existed, which puts its day numbers before 1
    // March 1900 one off. Such a date is left as text.
    QTest::newRow("before Excel's leap year") << "1900/02/28" << "" << "General";
    QTest::newRow("with time") << "2023-06-09 10:00" << "" << "General";
}

void tst_ToExcel::datesAreDateCells()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, format);
    auto grid = listGrid({{"日期"}, {text}});
    const QString path = m_dir->filePath(QStringLiteral("dates.xlsx"));
    exportTo(grid.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    const QJsonObject written = cell(sheet, "A5");
    // An expected value that is empty stands for text, and the cell must then hold just what the
    // grid showed.
    QCOMPARE(written[QStringLiteral("t")].toString(), value.isEmpty() ? QStringLiteral("s") : QStringLiteral("d"));
    QCOMPARE(written[QStringLiteral("v")].toString(), value.isEmpty() ? text : value);
    QCOMPARE(written[QStringLiteral("fmt")].toString(), format);
}

void tst_ToExcel::columnChoice()
{
    // An empty heading (the hidden id) is not offered; a hidden column with a heading is.
    auto grid = listGrid({{"序", "名称", "备注", ""}, {"1", "甲", "内部", "77"}});
    // A width of 0 hides 备注 in the list. It has a heading, so it is still offered and, as the
    // others, ticked at first.
    grid->setColWidth(2, 0);
    const QString path = m_dir->filePath(QStringLiteral("choice.xlsx"));
    frmToExcel *window = frmToExcel::instance();
    window->Config(grid.get(), QStringLiteral("表"), QStringLiteral("表"));
    // The column without a heading keeps its place in the choice but gets no width and no tick, so
    // column numbers agree in both grids.
    QCOMPARE(control<FlexGrid>(window, "Grid1")->colWidth(3), 0);
    QCOMPARE(control<FlexGrid>(window, "Grid1")->textMatrix(1, 3), QString());
    QCOMPARE(control<FlexGrid>(window, "Grid1")->textMatrix(1, 2), QStringLiteral("√"));
    // Unmark 名称 by double-click (a click comes first), then mark it again.
    control<FlexGrid>(window, "Grid1")->setCol(1);
    // Both calls work on the current column set just above. They come in the order of a real
    // double click, and the column must end up without its tick.
    window->chooseColumn();
    window->leaveOutColumn();
    QCOMPARE(control<FlexGrid>(window, "Grid1")->textMatrix(1, 1), QString());
    control<QLineEdit>(window, "Text1", 0)->setText(path);
    control<QCheckBox>(window, "Check1")->setChecked(false);
    control<QAction>(window, "输出")->trigger();
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("表")].toObject();
    // The chosen columns close up: with 名称 left out, 备注 moves from the third place to B and C
    // stays empty.
    QCOMPARE(cell(sheet, "A4")[QStringLiteral("v")].toString(), QStringLiteral("序"));
    QCOMPARE(cell(sheet, "B4")[QStringLiteral("v")].toString(), QStringLiteral("备注"));
    QVERIFY(cell(sheet, "C4")[QStringLiteral("v")].isNull());
    // A column hidden in the list is written with its data but stays hidden in the workbook.
    QCOMPARE(sheet[QStringLiteral("widths")].toObject()[QStringLiteral("B")].toDouble(), 0.0);
}

void tst_ToExcel::headingsAndKeysTickColumns_data()
{
    QTest::addColumn<QString>("gesture"); // on the column 名称
    QTest::addColumn<bool>("tickedBefore");
    QTest::addColumn<bool>("tickedAfter");
    QTest::newRow("a click on the heading ticks") << "click" << false << true;
    QTest::newRow("a double click on the heading unticks") << "double click" << true << false;
    QTest::newRow("space ticks") << "space" << false << true;
    QTest::newRow("space unticks") << "space" << true << false;
    // Return is the odd one out: it must neither change a tick nor reach the button that opens the
    // file dialog.
    QTest::newRow("return opens no file dialog") << "return" << true << true;
}

// In the column choice a heading is the column's name: a click on it ticks the column and a double
// click unticks it, as the user's pointer and keys do there; the other columns stay as they were.
void tst_ToExcel::headingsAndKeysTickColumns()
{
    QFETCH(QString, gesture);
    QFETCH(bool, tickedBefore);
    QFETCH(bool, tickedAfter);
    auto grid = listGrid({{"序", "名称", "备注"}, {"1", "甲", "内部"}});
    frmToExcel *window = frmToExcel::instance();
    // Config ticks every column with a heading, so a case that starts without the tick has to take
    // it off first.
    window->Config(grid.get(), QStringLiteral("表"), QStringLiteral("表"));
    window->show();
    // Key presses go to the active window, so the gestures must wait until it is one.
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *columns = control<FlexGrid>(window, "Grid1");
    columns->setCol(1);
    if (!tickedBefore)
        window->leaveOutColumn();
    // The current column is moved away from 名称, so a click on the heading has to find the column
    // by itself and not act on the one that happens to be current.
    columns->setCol(2);
    columns->setFocus();
    QHeaderView *headings = columns->horizontalHeader();
    // The middle of the heading of column 1, turned into the window's coordinates, because the
    // clicks below are sent to the window and find their way to the heading as the user's do.
    const QPoint heading = headings->viewport()->mapTo(
        window, QPoint(headings->sectionViewportPosition(1) + headings->sectionSize(1) / 2, headings->height() / 2));

    // For space the key "left" comes first and moves from column 2 to 名称. Return is pressed in
    // column 2, where the tick of 备注 is checked as well.
    if (gesture == "click")
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, heading);
    else if (gesture == "double click")
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, heading);
    else
        QVERIFY(pressKeys(columns, (gesture == "space" ? QStringLiteral("left ") : QString()) + gesture));

    QCOMPARE(columns->textMatrix(1, 1), tickedAfter ? QStringLiteral("√") : QString());
    // Both neighbours must keep their ticks, so a gesture that landed on the wrong column is
    // noticed.
    QCOMPARE(columns->textMatrix(1, 0), QStringLiteral("√"));
    QCOMPARE(columns->textMatrix(1, 2), QStringLiteral("√"));
    QVERIFY(!control<QPushButton>(window, "Command1")->isDown()); // Return pressed no button
    QVERIFY(m_responder->fileDialogs.isEmpty());
}

void tst_ToExcel::fileButtonNamesANewWorkbook()
{
    const QString path = m_dir->filePath(QStringLiteral("新工作簿.xlsx"));
    // Queued before the click, since the dialog asks for its name while click() is still running.
    m_responder->fileNames.enqueue(path);
    frmToExcel *window = frmToExcel::instance();
    window->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    // It has to be the dialog for saving, as the workbook named there need not exist yet.
    QCOMPARE(m_responder->fileDialogs, QStringList{QStringLiteral("save")});
    QCOMPARE(control<QLineEdit>(window, "Text1", 0)->text(), path);
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_ToExcel::captionsStandClearOfTheirBoxes()
{
    frmToExcel *window = frmToExcel::instance();
    window->show();
    for (int i = 0; i < 3; ++i) {
        const QRect caption = control<QLabel>(window, "Label1", i)->geometry();
        // QRect::right() is the last pixel inside the caption, so a difference of 4 leaves three
        // clear: from 60 to 64 they are 61, 62 and 63.
        const QRect box = control<QLineEdit>(window, "Text1", i)->geometry();
        // Three clear pixels at least: a caption that touches its box seems to run into it.
        QVERIFY2(box.left() - caption.right() > 3,
                 qPrintable(QStringLiteral("%1 ends at %2, its box starts at %3")
                                .arg(control<QLabel>(window, "Label1", i)->text())
                                .arg(caption.right())
                                .arg(box.left())));
        // Making room for a caption may narrow its box but must not use it up.
        QVERIFY(box.width() > 0);
    }
    // The path box still ends where it was designed to, under the file button at its right end.
    const QRect path = control<QLineEdit>(window, "Text1", 0)->geometry();
    // The design is measured in twips, 15 to a pixel at 96 dpi: 1770 + 4755 = 6525, which is 435
    // pixels. The left edge may move as long as this right one stays.
    QCOMPARE(path.x() + path.width(), (1770 + 4755) / 15);
}

void tst_ToExcel::typedNameGetsTheExtensionAndIsSaid_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("startExcel");
    QTest::newRow("no extension") << "清单" << false;
    // The full stop already typed is used for the extension, so the name becomes 清单.xlsx and not
    // 清单..xlsx.
    QTest::newRow("a full stop at the end, opened in Excel") << "清单." << true;
}

void tst_ToExcel::typedNameGetsTheExtensionAndIsSaid()
{
    QFETCH(QString, typed);
    QFETCH(bool, startExcel);
    auto grid = listGrid({{"名称"}, {"甲"}});
    frmToExcel *window = frmToExcel::instance();
    window->Config(grid.get(), QStringLiteral("表"), QStringLiteral("表"));
    control<QLineEdit>(window, "Text1", 0)->setText(m_dir->filePath(typed));
    control<QCheckBox>(window, "Check1")->setChecked(startExcel);
    control<QAction>(window, "输出")->trigger();
    // Both ways of typing the name lead to this one file.
    const QString written = m_dir->filePath(QStringLiteral("清单.xlsx"));
    QVERIFY(QFile::exists(written));
    // The pattern would also find a file under the name as typed, so the list shows that only the
    // one with the extension was written.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("清单*")}), QStringList{QStringLiteral("清单.xlsx")});
    // The note gives the name the file really has, not the one that was typed.
    QCOMPARE(m_responder->texts(), QStringList{exportedTo(written)});
    QCOMPARE(m_responder->opened, startExcel ? QStringList{written} : QStringList());
}

void tst_ToExcel::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("unmarkAll");
    QTest::addColumn<bool>("readOnlyFile"); // the path holds a read-only workbook
    QTest::addColumn<QString>("existingSheet"); // the path holds a workbook with this sheet
    // Regular expressions, to which the test adds the "^": a "$" at the end also fixes where the
    // text stops, and signs such as "*" need a backslash.
    QTest::addColumn<QStringList>("messages"); // patterns of the boxes' beginnings
    QTest::newRow("no title") << "x.xlsx" << "" << "表" << false << false << QString() << QStringList{"请输入标题内容"};
    // Two boxes appear here: the request for a file name, then the failure with nothing after its
    // colon.
    QTest::newRow("no path") << "" << "表" << "表" << false << false << QString()
                             << QStringList{"请确定输出的文件名", "输出到Execl失败: $"};
    QTest::newRow("no column") << "x.xlsx" << "表" << "表" << true << false << QString()
                               << QStringList{"输出到Execl失败: 没有选择要输出的列"};
    // Excel doesn't tell sheet names apart by case, so sheet1 can't be added beside Sheet1.
    QTest::newRow("name differs in case") << "case.xlsx" << "表" << "sheet1" << false << false << "Sheet1"
                                          << QStringList{"输出到Execl失败: 工作表名称已存在: sheet1"};
    QTest::newRow("a folder where the workbook would be") << "子文件夹" << "表" << "表" << false << false << QString()
                                                          << QStringList{"输出到Execl失败: 无法打开工作簿 .*: 这是一个文件夹，不是文件$"};
    // The path is absolute, so QDir::filePath gives it back unchanged and the test's own folder
    // has to stay empty.
    QTest::newRow("a folder of the system's, that takes no files")
        << "/proc/清单.xlsx" << "表" << "表" << false << false << QString()
        << QStringList{"输出到Execl失败: 无法保存工作簿 .*: 无法创建文件: 这个位置不能存放文件$"};
    QTest::newRow("read-only file") << "readonly.xlsx" << "表" << "表" << false << true << QString()
                                    << QStringList{"输出到Execl失败: .*只读"};
    // 文件 is made as a plain file, so the path can't go through it, and the message has to name the
    // part that is in the way.
    QTest::newRow("a file where the folder would be")
        << "文件/清单.xlsx" << "表" << "表" << false << false << QString()
        << QStringList{"输出到Execl失败: 无法保存工作簿 .*: 路径中的“文件”是一个文件，不是文件夹: .*/导出/文件$"};
    // The limit is in bytes: 86 characters of three bytes in UTF-8 make 258, and .xlsx brings the
    // name to 263.
    QTest::newRow("a name over 255 bytes") << QString(86, u'长') + QStringLiteral(".xlsx") << "表" << "表" << false << false
                                           << QString() << QStringList{"输出到Execl失败: 无法保存工作簿 .*: 无法写入文件: 文件名太长$"};
    QTest::newRow("a pattern typed in the dialog") << "*.xlsx" << "表" << "表" << false << false << QString()
                                                   << QStringList{"输出到Execl失败: 文件名“\\*\\.xlsx”中不能有 \\* \\? \" < > \\| 这些字符"};
}

void tst_ToExcel::refusals()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, sheet);
    QFETCH(bool, unmarkAll);
    QFETCH(bool, readOnlyFile);
    QFETCH(QString, existingSheet);
    QFETCH(QStringList, messages);
    // A folder below m_dir, where the settings of the test can't get into the listing at the end.
    const QDir folder(m_dir->filePath(QStringLiteral("导出")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    // No path stays no path: put through filePath it would name the folder and try another case.
    const QString file = path.isEmpty() ? path : folder.filePath(path);
    const bool folderThere = path == QStringLiteral("子文件夹");
    if (folderThere)
        QVERIFY(folder.mkpath(path));
    const bool fileInTheWay = path.startsWith(QStringLiteral("文件/"));
    // The file is closed at the end of this block, before the export runs into it.
    if (fileInTheWay) {
        QFile standing(folder.filePath(QStringLiteral("文件")));
        QVERIFY(standing.open(QIODevice::WriteOnly));
    }
    if (readOnlyFile) {
        QVERIFY(runOpenpyxl(QStringLiteral("import openpyxl, sys\nopenpyxl.Workbook().save(sys.argv[1])\n"), file));
        // Set only after openpyxl has saved the workbook, which it could not do to a read-only
        // file.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    if (!existingSheet.isEmpty()) {
        QVERIFY(runOpenpyxl(QStringLiteral("import openpyxl, sys\nb = openpyxl.Workbook(); b.active.title = '%1'\nb.save(sys.argv[1])\n")
                                .arg(existingSheet), file));
    }
    // Read after all preparations and before the export, so that any difference later is the
    // export's doing.
    const QByteArray before = fileBytes(file);
    auto grid = listGrid({{"名称"}, {"甲"}});
    frmToExcel *window = frmToExcel::instance();
    window->Config(grid.get(), sheet, title);
    // The list has a single column, so taking its tick off leaves nothing to write.
    if (unmarkAll) {
        control<FlexGrid>(window, "Grid1")->setCol(0);
        window->leaveOutColumn();
    }
    control<QLineEdit>(window, "Text1", 0)->setText(file);
    control<QCheckBox>(window, "Check1")->setChecked(false);
    control<QAction>(window, "输出")->trigger();
    // The number of boxes is compared first, which keeps the loop below inside both lists.
    QCOMPARE(m_responder->texts().size(), messages.size());
    for (int i = 0; i < messages.size(); ++i) {
        const QRegularExpression expected(u'^' + messages[i]);
        QVERIFY2(expected.match(m_responder->texts()[i]).hasMatch(), qPrintable(m_responder->texts()[i]));
    }
    QVERIFY(m_responder->opened.isEmpty());
    // Nothing is saved, not even the new workbook the export started from, and no temporary file is left.
    const QStringList left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const bool fileWasThere = readOnlyFile || !existingSheet.isEmpty() || folderThere;
    // What was prepared must be the only thing left: the workbook or folder at the path, the file
    // 文件, or nothing at all.
    QCOMPARE(left, fileWasThere ? QStringList{path} : fileInTheWay ? QStringList{QStringLiteral("文件")} : QStringList());
    if (fileWasThere)
        QCOMPARE(fileBytes(file), before);
}

QTEST_MAIN(tst_ToExcel)
#include "tst_toexcel.moc"
