/*
 * Checks Workbook, its sheets and the XlsxPackage below them by writing .xlsx files and reading
 * them back, often with openpyxl in a Python process, so that a mistake shared by the program's
 * own reader and writer still shows. The usual path is exportReport() into a sheet, save(), then a
 * script whose JSON output is compared with the row. Damaged or oversized files are made by
 * putting raw parts into a package the program wrote. The size limits are static settings of
 * XlsxPackage, so each test that lowers one restores it with a scope guard. Most files share one
 * folder, and tests that need a fresh workbook remove the old file first.
 */
#include "files/DeflatedPart.h"
#include "files/Workbook.h"
#include "files/XlsxPackage.h"
#include "support/FileSizeLimit.h"
#include "support/PeakMemory.h"
#include "support/Python.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Size of the table that exportReport() lays out. The defaults fill A1:C7: three title rows, one
// heading row and three data rows.
struct Report
{
    // Must be at least 3, because the account, name and amount columns are written whatever the
    // value. Columns past the third get filler text.
    int columns = 3;
    int dataRows = 3;
    bool twoRowHeading = false;
};

} // namespace

// Declared before the scripts below: moc reads a "//" inside a raw string as a comment.
class tst_Workbook : public QObject
{
    Q_OBJECT
private slots:
    void exportsReportCells_data();
    void exportsReportCells();
    void mergesTitlesAndHeadings_data();
    void mergesTitlesAndHeadings();
    void setsColumnWidthsInCharacters_data();
    void setsColumnWidthsInCharacters();
    void reexportLeavesNothingOfTheFirst_data();
    void reexportLeavesNothingOfTheFirst();
    void keepsWhatTheExportDoesNotTouch_data();
    void keepsWhatTheExportDoesNotTouch();
    void dropsCalculationChainWithLostFormula_data();
    void dropsCalculationChainWithLostFormula();
    void readsBackValuesAsWritten_data();
    void readsBackValuesAsWritten();
    void cellsWrittenOverKeepTheirLastValues();
    void writesFontNamesColoursAndFills();
    void writesNumberFormats_data();
    void writesNumberFormats();
    void refusesWhatIsNotANumber_data();
    void refusesWhatIsNotANumber();
    void followsExcelSheetNameRules_data();
    void followsExcelSheetNameRules();
    void writtenSheetIsTheOneShown_data();
    void writtenSheetIsTheOneShown();
    void findsSheetsByExactName_data();
    void findsSheetsByExactName();
    void createsWorkbookWhereNoFileIs_data();
    void createsWorkbookWhereNoFileIs();
    void refusesFilesThatAreNotWorkbooks_data();
    void refusesFilesThatAreNotWorkbooks();
    void refusesSheetEntriesWithoutAPart_data();
    void refusesSheetEntriesWithoutAPart();
    void failedSaveLeavesTheFolderAsItWas_data();
    void failedSaveLeavesTheFolderAsItWas();
    void refusesPartsInflatingPastTheLimit_data();
    void refusesPartsInflatingPastTheLimit();
    void refusesWorkbooksTakingTooMuchMemory_data();
    void refusesWorkbooksTakingTooMuchMemory();
    void refusesCraftedPartsWithoutEndingTheProgram_data();
    void refusesCraftedPartsWithoutEndingTheProgram();
    void takesANewSheetBesideALargeOne_data();
    void takesANewSheetBesideALargeOne();
    void unselectsSheetsItDoesNotRead_data();
    void unselectsSheetsItDoesNotRead();
    void unselectsASheetReadAfterTheExportChoseItsOwn();
    void streamsSheetsOutsideTheMemoryLimit_data();
    void streamsSheetsOutsideTheMemoryLimit();
    void readsRowsWrittenOutOfOrderInLinearTime_data();
    void readsRowsWrittenOutOfOrderInLinearTime();
    void rowNumberWrittenAgainSavesAsOneRow();

private:
    QJsonObject exported(const Report &report);

    // Shared by the test functions of a run, so a file made by one row is still there for the next
    // unless the name differs or the test removes it.
    QTemporaryDir m_dir;
    // Keyed by file name. A failed export is kept too, as an empty object, so the rows that share
    // it fail without running it again.
    QHash<QString, QJsonObject> m_exported;
};

namespace {

// What openpyxl sees: per sheet the cells that hold a value or a format, the merges and the columns.
const char kReadBackScript[] = R"py(
import json, sys, openpyxl
from openpyxl.cell.cell import MergedCell
wb = openpyxl.load_workbook(open(sys.argv[1], "rb"))  # a file object: openpyxl would judge a name by its extension
calc = wb.calculation  # None when the file has no calculation settings
def rgb(color):  # a theme or indexed colour has no rgb text
    return color.rgb if color is not None and isinstance(color.rgb, str) else None
book = {"sheets": wb.sheetnames, "fullCalcOnLoad": bool(calc and calc.fullCalcOnLoad), "calcId": calc and calc.calcId}
for ws in wb.worksheets:
    cells = {}
    for cell in ws._cells.values():
        if isinstance(cell, MergedCell) or (cell.value is None and not cell.has_style):
            continue
        b = cell.border
        cells[cell.coordinate] = {
            "shown": "" if cell.value is None else str(cell.value),
            "type": type(cell.value).__name__,
            "format": cell.number_format,
            "size": cell.font.sz,
            "bold": bool(cell.font.b),
            "font": cell.font.name,
            "color": rgb(cell.font.color),
            "fill": rgb(cell.fill.fgColor) if cell.fill.fill_type == "solid" else None,
            "horizontal": cell.alignment.horizontal or "general",
            "vertical": cell.alignment.vertical or "bottom",
            "bordered": all(s == "thin" for s in (b.left.style, b.right.style, b.top.style, b.bottom.style)),
        }
    columns = {k: {"width": d.width, "hidden": bool(d.hidden)} for k, d in ws.column_dimensions.items()}
    book[ws.title] = {"cells": cells, "merges": sorted(str(r) for r in ws.merged_cells.ranges), "columns": columns}
print(json.dumps(book))
)py";

// A workbook as another program leaves it: a formatted cell on the first sheet,
// values (one with a format of its own), a formula and a defined name on the second;
// saved without asking Excel to recalculate on opening.
const char kExistingWorkbookScript[] = R"py(
import sys, openpyxl
from openpyxl.styles import Font
from openpyxl.workbook.defined_name import DefinedName
wb = openpyxl.Workbook()
report = wb.active
report.title = "报表"
report["D10"] = "保留"
report["D10"].font = Font(bold=True, size=12)
data = wb.create_sheet("数据")
data["A1"] = 1.5
data["A1"].number_format = "0.0000"
data["A2"] = 2
data["A3"] = "=SUM(A1:A2)"
data["B1"] = "文字"
wb.defined_names.append(DefinedName("合计", attr_text="'数据'!$A$3"))
wb.calculation.fullCalcOnLoad = False
wb.save(sys.argv[1])
)py";

// Adds the calculation chain Excel keeps for the formula in 数据!A3.
const char kAddCalcChainScript[] = R"py(
import sys, zipfile
path = sys.argv[1]
with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}
parts["xl/calcChain.xml"] = b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?><calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="A3" i="2"/></calcChain>'
parts["[Content_Types].xml"] = parts["[Content_Types].xml"].replace(b"</Types>",
    b'<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
parts["xl/_rels/workbook.xml.rels"] = parts["xl/_rels/workbook.xml.rels"].replace(b"</Relationships>",
    b'<Relationship Id="rIdChain" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>')
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
)py";

// Which parts differ between two packages, byte for byte.
const char kComparePartsScript[] = R"py(
import json, sys, zipfile
a, b = zipfile.ZipFile(sys.argv[1]), zipfile.ZipFile(sys.argv[2])
na, nb = set(a.namelist()), set(b.namelist())
print(json.dumps({
    "changed": sorted(n for n in na & nb if a.read(n) != b.read(n)),
    "added": sorted(nb - na),
    "removed": sorted(na - nb),
    "mentionsCalcChain": any(b"calcChain" in b.read(n) for n in nb),
}))
)py";

// A well-formed zip, so that opening it gets past the container and is refused for what it holds.
const char kZipWithoutWorkbookScript[] = R"py(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("readme.txt", "not a workbook")
)py";

// Runs a script; false, with what it complained of logged, when it fails.
bool runPythonScript(const char *script, const QStringList &arguments, QByteArray *output = nullptr)
{
    return Python::run(QString::fromUtf8(script), arguments, output);
}

// What the script printed as a JSON object; empty when it failed.
QJsonObject runPython(const char *script, const QStringList &arguments)
{
    QByteArray output;
    // Output that is not JSON gives a null document and so an empty object as well. Callers then
    // fail on the missing value rather than on the parsing.
    return runPythonScript(script, arguments, &output) ? QJsonDocument::fromJson(output).object() : QJsonObject();
}

// QSKIP returns from the function it stands in, so this has to be a macro used directly in the
// test's body.
#define SKIP_WITHOUT_OPENPYXL() \
    if (!Python::hasOpenpyxl()) \
        QSKIP("python3 with openpyxl is not installed")

int headingRows(const Report &report)
{
    return report.twoRowHeading ? 2 : 1;
}

// The 3 stands for the title rows. The default report ends in row 3 + 1 + 3 = 7, and Report{6, 9,
// true} in row 3 + 2 + 9 = 14.
int lastRow(const Report &report)
{
    return 3 + headingRows(report) + report.dataRows;
}

// For i from 0 to 9 this gives 19 digits, more than a double can hold exactly, so a card number
// stored as a number would come back changed.
QString account(int i)
{
    return QStringLiteral("622200001234567890%1").arg(i);
}

// Row i of the data holds 1234.56 plus i, so the third one reads 1236.56.
QString amount(int i)
{
    return QStringLiteral("%1.56").arg(1234 + i);
}

// Lays a grid out as the export window does: three title rows merged over the
// table, the heading, the data with borders, then sizes and alignments. Title
// rows are formatted before their text is written, the heading after.
bool exportReport(Worksheet *sheet, const Report &report)
{
    const int last = report.columns;
    // The data starts in row 5 below a one-row heading and in row 6 below a two-row one.
    const int firstData = 4 + headingRows(report);
    // Every later step is joined to `ok` with &&, so after the first failure no further call
    // reaches the sheet and the function returns false. The vertical alignment runs to row 4 and
    // so takes in the first heading row, but not the second.
    bool ok = sheet->setRowsFontSize(1, 1, 14) && sheet->setRowsFontSize(2, 3, 10)
              && sheet->setRowsHorizontalAlignment(1, 1, HorizontalAlignment::Center)
              && sheet->setRowsHorizontalAlignment(2, 2, HorizontalAlignment::Left)
              && sheet->setRowsHorizontalAlignment(3, 3, HorizontalAlignment::Right)
              && sheet->setRowsVerticalAlignment(1, 4, VerticalAlignment::Center)
              && sheet->setText(1, 1, QStringLiteral("资金日报表"))
              && sheet->setText(2, 1, QStringLiteral("单位：总行营业部"))
              && sheet->setText(3, 1, QStringLiteral("日期：2024-01-31"));
    for (int row = 1; row <= 3; ++row)
        ok = ok && sheet->merge({row, 1, row, last});
    ok = ok && sheet->setText(4, 1, QStringLiteral("账号"));
    if (report.twoRowHeading) {
        // A4:A5 holds the account heading and B4:C4 the group heading above B5 and C5. 账号 and 明细
        // are in their cells before the merge, 户名 and 金额 go below it.
        ok = ok && sheet->merge({4, 1, 5, 1}) && sheet->setText(4, 2, QStringLiteral("明细"))
             && sheet->merge({4, 2, 4, 3}) && sheet->setText(5, 2, QStringLiteral("户名"))
             && sheet->setText(5, 3, QStringLiteral("金额"));
    } else {
        ok = ok && sheet->setText(4, 2, QStringLiteral("户名")) && sheet->setText(4, 3, QStringLiteral("金额"));
    }
    // In a two-row heading the extra columns have their text in row 4 alone; row 5 stays empty
    // there but still gets borders from the table range.
    for (int column = 4; column <= last; ++column)
        ok = ok && sheet->setText(4, column, QStringLiteral("备注%1").arg(column));
    for (int i = 0; i < report.dataRows; ++i) {
        const int row = firstData + i;
        // The account goes in as text to keep its digits, the amount as a number given in decimal
        // text.
        ok = ok && sheet->setText(row, 1, account(i)) && sheet->setText(row, 2, QStringLiteral("户名%1").arg(i))
             && sheet->setNumber(row, 3, amount(i));
        for (int column = 4; column <= last; ++column)
            ok = ok && sheet->setText(row, column, QStringLiteral("备注"));
    }
    // Starts at row 4, so the borders and the size of 10.5 leave the titles at 14 and 10 points
    // without borders.
    const CellRange table{4, 1, lastRow(report), last};
    // The order of the alignments does not matter, as their ranges do not meet: headings end at
    // row 3 + headingRows and the amounts start one row below.
    return ok && sheet->setRowsHorizontalAlignment(4, 3 + headingRows(report), HorizontalAlignment::Center)
           && sheet->setThinBorders(table) && sheet->setFontSize(table, 10.5)
           && sheet->setHorizontalAlignment({firstData, 3, lastRow(report), 3}, HorizontalAlignment::Right)
           && sheet->setColumnWidth(1, 20) && sheet->setColumnWidth(2, 10.5);
}

// Expects no file at `path`. Opening then gives a new workbook with Sheet1; an existing file would
// be opened instead and keep its other cells.
bool exportNewWorkbook(const QString &path, const Report &report)
{
    Workbook book;
    return book.open(path) && exportReport(book.sheet(QStringLiteral("Sheet1")), report) && book.save();
}

// A file that does not exist reads as empty. failedSaveLeavesTheFolderAsItWas() relies on that to
// tell whether a file has to be there at the end.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening for writing truncates, so nothing of a longer earlier file is left. A short write counts
// as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A workbook of `sheets` sheets, each holding `rows` as its sheet data, as a crafted file may.
bool writeSheets(const QString &path, int sheets, const QByteArray &rows, const QByteArray &views = {})
{
    {
        // The inner block destroys the workbook before the package opens the same file below.
        Workbook book;
        bool ok = book.open(path);
        // A new workbook already has Sheet1, so the loop begins at 2: for three sheets it adds
        // Sheet2 and Sheet3.
        for (int i = 2; i <= sheets; ++i)
            ok = ok && book.addSheet(QStringLiteral("Sheet%1").arg(i));
        if (!ok || !book.save())
            return false;
    }
    XlsxPackage package;
    if (!package.open(path, nullptr))
        return false;
    // The views stand before the sheet data, which is the order the format requires. `rows` is put
    // in unchecked, so it may hold what Worksheet would not write.
    const QByteArray xml = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + views
                           + "<sheetData>" + rows + "</sheetData></worksheet>";
    // Relies on the program numbering sheet parts in the order the sheets were added, so that
    // sheet3.xml is the part of Sheet3.
    for (int i = 1; i <= sheets; ++i)
        package.write(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), xml);
    return package.commit(nullptr);
}

// Writes a cell of the sheet as an export would; false, with the reason, when the workbook is refused.
bool writesInto(const QString &path, const QString &sheetName, QString *error)
{
    Workbook book;
    // A failed open or a refused sheet both leave a null pointer, and the && below then returns
    // false before it is used.
    Worksheet *sheet = book.open(path, error) ? book.sheetToWrite(sheetName, error) : nullptr;
    // The alignment is part of the probe: it makes the export read and extend the styles part,
    // which a plain text would not need. Saving does the rest, rewriting the parts that list the
    // sheets.
    return sheet && sheet->setText(1, 1, QStringLiteral("新内容"), error)
           && sheet->setRowsHorizontalAlignment(1, 1, HorizontalAlignment::Center, error) && book.save(error);
}

bool writesIntoSheet1(const QString &path, QString *error)
{
    return writesInto(path, QStringLiteral("Sheet1"), error);
}

// The test program run again with this option and a path writes into that workbook as an export would and
// prints why it was refused: a crash then fails one row, not the whole run.
const QString kWriteInChild = QStringLiteral("--write-into-sheet1");

// The parent reads two things: the exit code, 0 for written and 1 for refused, and the reason on
// standard output in UTF-8. A crash gives neither.
int writeInChild(const QString &path)
{
    QString error;
    const bool written = writesIntoSheet1(path, &error);
    std::fputs(error.toUtf8().constData(), stdout);
    return written ? 0 : 1;
}

// A part's text as a crafted file holds it: "{deep}" stands for 262 144 nested elements, "{huge}" for
// 250 MB of text. It is deflated as it is made, so the test never holds it whole.
void appendCrafted(DeflatedPart &part, QByteArrayView text)
{
    constexpr int kDepth = 256 * 1024;
    constexpr int kHugeMegabytes = 250;
    // Text before a marker is appended as it stands, then the marker's expansion, and the search
    // goes on behind it. With no brace left the loop ends and the tail is appended below.
    for (qsizetype at = text.indexOf('{'); at >= 0; at = text.indexOf('{')) {
        part.append(text.data(), at);
        // The marker is taken with both braces, so each '{' in the text needs a '}' after it. A
        // marker that matches no branch is dropped from the part.
        const QByteArrayView marker = text.sliced(at, text.indexOf('}', at) + 1 - at);
        if (marker == "{deep}") {
            // Opening tags first, then as many closing ones, so the part stays well-formed XML and
            // is refused for its depth alone.
            part.append(QByteArray("<i>").repeated(kDepth));
            part.append(QByteArray("</i>").repeated(kDepth));
        } else if (marker == "{huge}") {
            // One buffer of a megabyte is appended over and over, so memory stays small while the
            // part inflates to 250 MB.
            const QByteArray megabyte(1024 * 1024, 'x');
            for (int i = 0; i < kHugeMegabytes; ++i)
                part.append(megabyte);
        }
        text = text.sliced(at + marker.size());
    }
    part.append(text.data(), text.size());
}

// Part names and texts, with appendCrafted()'s stand-ins.
using CraftedParts = QMap<QString, QByteArray>;

// A workbook the program wrote, with what `put` writes into its package.
bool writeWorkbookWith(const QString &path, const std::function<void(XlsxPackage &)> &put)
{
    {
        // Saved without a change, this gives a valid package with one empty sheet, whose parts
        // `put` then replaces or adds to.
        Workbook book;
        if (!book.open(path) || !book.save())
            return false;
    }
    XlsxPackage package;
    if (!package.open(path, nullptr))
        return false;
    put(package);
    return package.commit(nullptr);
}

// A workbook the program wrote, with `parts` put in as a crafted file holds them.
bool writeCraftedWorkbook(const QString &path, const CraftedParts &parts)
{
    return writeWorkbookWith(path, [&](XlsxPackage &package) {
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            // Each part gets a deflater of its own, and finish() follows the last append and
            // precedes the write into the package.
            DeflatedPart part;
            appendCrafted(part, it.value());
            part.finish();
            package.write(it.key(), part);
        }
    });
}

// A workbook of one sheet as an office's file holds one: 260 000 rows of 8 amounts, some 75 MB of XML,
// deflated as it is made. `expected` is the hash of what the sheet is to hold after an export: the
// same, but for the tab's selection.
bool writeLargeSheet(const QString &path, bool selected, QByteArray *expected)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet xmlns=\""
                            "http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1:H260000\"/>";
    const QByteArray views = "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>";
    const QByteArray unselected = "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    DeflatedPart part;
    // Hashes the text with the tab not selected, whatever `selected` says. Both variants of the
    // file therefore have one expected result after an export.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The view element is the single place where the part and the hashed text may differ;
    // everything else goes into both in the same order.
    part.append(head + (selected ? views : unselected) + "<sheetData>");
    hash.addData(head + unselected + "<sheetData>");
    QByteArray rows;
    for (int row = 1; row <= 260000; ++row) {
        const QByteArray number = QByteArray::number(row);
        rows += "<row r=\"" + number + "\" spans=\"1:8\">";
        // The column letter counts as its character code in the sum, which makes neighbouring
        // cells differ: A1 holds 37.25 + 65 = 102.25 and B1 holds 103.25.
        for (char column = 'A'; column <= 'H'; ++column)
            rows += "<c r=\"" + column + number + "\"><v>" + QByteArray::number(row * 37.25 + column, 'f', 2) + "</v></c>";
        rows += "</row>";
        // Rows are passed on about a megabyte at a time. The second condition flushes the rest
        // after the last row, which seldom reaches that size.
        if (rows.size() > 1024 * 1024 || row == 260000) {
            part.append(rows);
            hash.addData(rows);
            rows.clear();
        }
    }
    part.append(QByteArray("</sheetData></worksheet>"));
    hash.addData("</sheetData></worksheet>");
    part.finish();
    *expected = hash.result();
    return writeWorkbookWith(path, [&](XlsxPackage &package) { package.write(QStringLiteral("xl/worksheets/sheet1.xml"), part); });
}

// Gives `part` another inflated size in the zip's headers, as a crafted file may.
bool declareSize(QByteArray *zip, const QByteArray &part, quint32 size)
{
    int changed = 0;
    // Local headers name the part 30 bytes in and give its size at 22; the central directory at 46 and 24.
    for (const auto &[signature, nameAt, lengthAt, sizeAt] : {std::tuple("PK\3\4", 30, 26, 22), std::tuple("PK\1\2", 46, 28, 24)}) {
        // Goes on four bytes past each hit, so every header with this signature is looked at, not
        // just the first.
        for (qsizetype at = zip->indexOf(signature); at >= 0; at = zip->indexOf(signature, at + 4)) {
            // Zip headers store numbers in little-endian order, so they are converted rather than
            // read as they lie in memory.
            const quint16 length = qFromLittleEndian<quint16>(zip->constData() + at + lengthAt);
            if (zip->mid(at + nameAt, length) == part) {
                qToLittleEndian(size, zip->data() + at + sizeAt);
                ++changed;
            }
        }
    }
    // One local header and one entry of the central directory have to match. Any other count means
    // the part was not found as expected, and the test must not go on with such a file.
    return changed == 2;
}

// A value that is no array gives an empty list, and an entry that is no string gives an empty
// string, so missing output shows up as a difference.
QStringList toStringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

// Column letters of a cell name: 1 is A, 16384 XFD.
QByteArray columnLetters(int column)
{
    QByteArray letters;
    // Counts in base 26 with digits from 1 to 26, hence the minus one in both steps. For 28, 27 %
    // 26 = 1 gives B and 27 / 26 = 1 leaves A, so the result is AB.
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(char('A' + (column - 1) % 26));
    return letters;
}

constexpr int kLastColumn = 16384;

// Rows a program wrote wrong: `cells` cells in row 1, the n-th holding n, in
// columns going right (or left, from the last) and starting over past the end;
// each in a row element of its own, all numbered 1, or all in one.
QByteArray rowsOutOfOrder(int cells, bool rowPerCell, bool leftwards)
{
    QByteArray rows = rowPerCell ? QByteArray() : QByteArray("<row r=\"1\">");
    for (int i = 0; i < cells; ++i) {
        // Cell i goes to column 1 + i % 16384 going right, or 16384 - i % 16384 going left. Cell
        // 16384 thus falls on the same column as cell 0 and competes with it.
        const int column = leftwards ? kLastColumn - i % kLastColumn : 1 + i % kLastColumn;
        const QByteArray cell = "<c r=\"" + columnLetters(column) + "1\"><v>" + QByteArray::number(i) + "</v></c>";
        rows += rowPerCell ? "<row r=\"1\">" + cell + "</row>" : cell;
    }
    return rowPerCell ? rows : rows + "</row>";
}

// The same number of cells as Excel writes them: rows of 8, in order.
QByteArray rowsInOrder(int cells)
{
    QByteArray rows;
    // `cells` should be a multiple of 8, since the division drops a remainder. Each cell holds its
    // row number, which lets the test check the last one.
    for (int row = 1; row <= cells / 8; ++row) {
        const QByteArray number = QByteArray::number(row);
        rows += "<row r=\"" + number + "\">";
        for (char column = 'A'; column <= 'H'; ++column)
            rows += "<c r=\"" + QByteArray(1, column) + number + "\"><v>" + number + "</v></c>";
        rows += "</row>";
    }
    return rows;
}

double threadCpuMs()
{
    timespec now{};
    // Time spent by other threads of the process is not in this clock, so the work measured has to
    // run on the calling thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The least of three runs of `work`, in milliseconds of this thread's processor time: what the
// read itself cost, which other processes on a loaded machine do not add to.
double leastMs(const std::function<void()> &work)
{
    // Starts at the largest double, so the first run replaces it whatever it took.
    double least = std::numeric_limits<double>::max();
    for (int run = 0; run < 3; ++run) {
        const double start = threadCpuMs();
        work();
        least = std::min(least, threadCpuMs() - start);
    }
    return least;
}

} // namespace

// Each layout is exported and read back once, then checked cell by cell.
QJsonObject tst_Workbook::exported(const Report &report)
{
    // The name holds the column count and the kind of heading but not dataRows, which the callers
    // leave at 3. A caller that varies dataRows has to add it here.
    const QString name = QStringLiteral("report-%1-%2.xlsx").arg(report.columns).arg(report.twoRowHeading);
    if (!m_exported.contains(name)) {
        const QString path = m_dir.filePath(name);
        // A workbook that could not be written is not read back; its empty object makes the checks
        // of the row fail.
        m_exported.insert(name, exportNewWorkbook(path, report) ? runPython(kReadBackScript, {path}) : QJsonObject());
    }
    return m_exported.value(name).value(QStringLiteral("Sheet1")).toObject();
}

void tst_Workbook::exportsReportCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("size");
    QTest::addColumn<QString>("horizontal");
    QTest::addColumn<QString>("vertical");
    QTest::addColumn<bool>("bordered");
    // The titles have no borders, because the table begins in row 4.
    QTest::newRow("title") << "A1" << "资金日报表" << "str" << 14.0 << "center" << "center" << false;
    QTest::newRow("unit") << "A2" << "单位：总行营业部" << "str" << 10.0 << "left" << "center" << false;
    QTest::newRow("date") << "A3" << "日期：2024-01-31" << "str" << 10.0 << "right" << "center" << false;
    // Centred across by the heading alignment and down by the alignment of rows 1 to 4, and
    // bordered as part of the table.
    QTest::newRow("first heading") << "A4" << "账号" << "str" << 10.5 << "center" << "center" << true;
    QTest::newRow("last heading") << "C4" << "金额" << "str" << 10.5 << "center" << "center" << true;
    // No alignment is set for this cell, and the script reports an absent one as "general" and
    // "bottom". The type has to be "str": as a number the last digits would be lost.
    QTest::newRow("card number") << "A5" << "6222000012345678900" << "str" << 10.5 << "general" << "bottom" << true;
    QTest::newRow("name") << "B6" << "户名1" << "str" << 10.5 << "general" << "bottom" << true;
    // The third data row: 1234 + 2 and ".56". Its right alignment comes from the range of column 3
    // that begins below the heading.
    QTest::newRow("last amount") << "C7" << "1236.56" << "float" << 10.5 << "right" << "bottom" << true;
}

void tst_Workbook::exportsReportCells()
{
    SKIP_WITHOUT_OPENPYXL();
    QFETCH(QString, cell);
    QFETCH(QString, shown);
    QFETCH(QString, type);
    QFETCH(double, size);
    QFETCH(QString, horizontal);
    QFETCH(QString, vertical);
    QFETCH(bool, bordered);
    // Every row asks for the same default report, so the workbook is exported and read by Python
    // once for all of them.
    const QJsonObject cells = exported(Report{}).value(QStringLiteral("cells")).toObject();
    // Fails with the cell's name when openpyxl did not list it, instead of comparing with empty
    // values.
    QVERIFY2(cells.contains(cell), qPrintable(cell));
    const QJsonObject found = cells.value(cell).toObject();
    QCOMPARE(found.value(QStringLiteral("shown")).toString(), shown);
    QCOMPARE(found.value(QStringLiteral("type")).toString(), type);
    QCOMPARE(found.value(QStringLiteral("size")).toDouble(), size);
    QCOMPARE(found.value(QStringLiteral("horizontal")).toString(), horizontal);
    QCOMPARE(found.value(QStringLiteral("vertical")).toString(), vertical);
    QCOMPARE(found.value(QStringLiteral("bordered")).toBool(), bordered);
}

void tst_Workbook::mergesTitlesAndHeadings_data()
{
    QTest::addColumn<bool>("twoRowHeading");
    QTest::addColumn<QStringList>("merges");
    QTest::addColumn<QStringList>("borderedHeadings");
    QTest::newRow("one heading row") << false << QStringList{"A1:C1", "A2:C2", "A3:C3"}
                                     << QStringList{"A4", "B4", "C4"};
    // A5 and C4 are not listed as bordered: they are covered by the merges A4:A5 and B4:C4, and
    // the script leaves such cells out.
    QTest::newRow("two heading rows") << true << QStringList{"A1:C1", "A2:C2", "A3:C3", "A4:A5", "B4:C4"}
                                      << QStringList{"A4", "B4", "B5", "C5"};
}

void tst_Workbook::mergesTitlesAndHeadings()
{
    SKIP_WITHOUT_OPENPYXL();
    QFETCH(bool, twoRowHeading);
    QFETCH(QStringList, merges);
    QFETCH(QStringList, borderedHeadings);
    Report report;
    report.twoRowHeading = twoRowHeading;
    const QJsonObject sheet = exported(report);
    // The script sorts the merges as text, so the expected list has to be in that order and not in
    // the order of the merge calls.
    QCOMPARE(toStringList(sheet.value(QStringLiteral("merges"))), merges);
    const QJsonObject cells = sheet.value(QStringLiteral("cells")).toObject();
    for (const QString &cell : borderedHeadings)
        QVERIFY2(cells.value(cell).toObject().value(QStringLiteral("bordered")).toBool(), qPrintable(cell));
}

void tst_Workbook::setsColumnWidthsInCharacters_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("characters");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("hidden");
    // Excel stores the width with five pixels of padding, in 1/256 of a 7-pixel digit.
    QTest::newRow("twenty characters") << 1 << 20.0 << 20.7109375 << false;
    // 10.5 digits of 7 pixels and 5 pixels of padding are 78.5 pixels, or 11.2142 digits. In 1/256
    // steps that is 2870.86, cut down to 2870, and 2870 / 256 = 11.2109375.
    QTest::newRow("fractional width") << 2 << 10.5 << 11.2109375 << false;
    QTest::newRow("one character") << 3 << 1.0 << 1.7109375 << false;
    // A width of zero gets no padding: it is stored as 0 and the column is marked hidden.
    QTest::newRow("zero hides") << 4 << 0.0 << 0.0 << true;
}

void tst_Workbook::setsColumnWidthsInCharacters()
{
    SKIP_WITHOUT_OPENPYXL();
    QFETCH(int, column);
    QFETCH(double, characters);
    QFETCH(double, width);
    QFETCH(bool, hidden);
    // The file is not removed between rows, so from the second row on the width is added to a
    // workbook that already holds those of other columns.
    const QString path = m_dir.filePath(QStringLiteral("widths.xlsx"));
    Workbook book;
    QVERIFY(book.open(path));
    Worksheet *sheet = book.sheet(QStringLiteral("Sheet1"));
    // Another width on the same column first: the last one counts.
    QVERIFY(sheet->setColumnWidth(column, 99) && sheet->setColumnWidth(column, characters));
    QVERIFY(book.save());
    const QJsonObject columns =
        runPython(kReadBackScript, {path}).value(QStringLiteral("Sheet1")).toObject().value(QStringLiteral("columns")).toObject();
    // Works for the columns A to Z, which is enough for the four used here.
    const QString letter = QString(QChar(u'A' + column - 1));
    QVERIFY2(columns.contains(letter), qPrintable(letter));
    QCOMPARE(columns.value(letter).toObject().value(QStringLiteral("width")).toDouble(), width);
    QCOMPARE(columns.value(letter).toObject().value(QStringLiteral("hidden")).toBool(), hidden);
}

void tst_Workbook::reexportLeavesNothingOfTheFirst_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<bool>("wholeSheet");
    // Clears the sheet in the workbook that has just been saved, so what is still held in memory
    // must be emptied as well as what a file would give.
    QTest::newRow("same session, used range") << false << false;
    QTest::newRow("reopened, used range") << true << false;
    // The range covers 1048576 rows of 16384 columns, some 17 thousand million cells, so clearing
    // has to go by the cells that exist rather than by each cell of the range.
    QTest::newRow("reopened, whole sheet") << true << true;
}

void tst_Workbook::reexportLeavesNothingOfTheFirst()
{
    SKIP_WITHOUT_OPENPYXL();
    QFETCH(bool, reopen);
    QFETCH(bool, wholeSheet);
    const QString path = m_dir.filePath(QStringLiteral("reexport.xlsx"));
    QFile::remove(path);
    Workbook first;
    QVERIFY(first.open(path));
    // Larger than the second report in every respect: six columns, nine data rows and a two-row
    // heading. Whatever clear() leaves behind lies outside the new table or adds a merge.
    QVERIFY(exportReport(first.sheet(QStringLiteral("Sheet1")), Report{6, 9, true}));
    QVERIFY(first.save());

    Workbook second;
    // One of the two workbooks is used from here on. `second` is opened just when the row asks for
    // it, and then reads what `first` has saved.
    Workbook &book = reopen ? second : first;
    QVERIFY(!reopen || second.open(path));
    Worksheet *sheet = book.sheet(QStringLiteral("Sheet1"));
    // Rows 1 to 3 + 2 + 9 = 14 and six columns.
    QCOMPARE(sheet->usedRange(), (CellRange{1, 1, 14, 6}));
    QVERIFY(sheet->clear(wholeSheet ? CellRange{1, 1, 1048576, 16384} : sheet->usedRange()));
    QVERIFY(sheet->usedRange().isEmpty());
    QVERIFY(exportReport(sheet, Report{}));
    QVERIFY(book.save());

    const QJsonObject readBack = runPython(kReadBackScript, {path}).value(QStringLiteral("Sheet1")).toObject();
    // The heading merges A4:A5 and B4:C4 of the first export must be gone, as the second has a
    // one-row heading.
    QCOMPARE(toStringList(readBack.value(QStringLiteral("merges"))), (QStringList{"A1:C1", "A2:C2", "A3:C3"}));
    const QJsonObject cells = readBack.value(QStringLiteral("cells")).toObject();
    QVERIFY(cells.contains(QStringLiteral("C7")));
    // A1:C7 is the second report. The script also lists cells that have a format but no value, so
    // a border left from the first export is caught too.
    const QRegularExpression insideNewTable(QStringLiteral("^[A-C][1-7]$"));
    for (const QString &cell : cells.keys())
        QVERIFY2(insideNewTable.match(cell).hasMatch(), qPrintable(cell + QStringLiteral(" is left over")));
}

void tst_Workbook::keepsWhatTheExportDoesNotTouch_data()
{
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<bool>("addSheet");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<QStringList>("added");
    // The file has two sheets, so the new part is sheet3.xml, and it has to be entered in the
    // content types and the workbook's relationships. The shared strings are not among the changed
    // parts, so the export may not add its text to them.
    QTest::newRow("new sheet") << "导出" << true
                               << QStringList{"[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                                              "xl/workbook.xml"}
                               << QStringList{"xl/worksheets/sheet3.xml"};
    // The part is already registered, so neither the content types nor the relationships may
    // change.
    QTest::newRow("existing sheet") << "报表" << false
                                    << QStringList{"xl/styles.xml", "xl/workbook.xml", "xl/worksheets/sheet1.xml"}
                                    << QStringList{};
}

void tst_Workbook::keepsWhatTheExportDoesNotTouch()
{
    SKIP_WITHOUT_OPENPYXL();
    QFETCH(QString, sheetName);
    QFETCH(bool, addSheet);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, added);
    const QString before = m_dir.filePath(QStringLiteral("before.xlsx"));
    const QString after = m_dir.filePath(QStringLiteral("after.xlsx"));
    // QFile::copy() does not overwrite, so what an earlier row left has to go first.
    QFile::remove(before);
    QFile::remove(after);
    QVERIFY(runPythonScript(kExistingWorkbookScript, {before}));
    QVERIFY(QFile::copy(before, after));

    Workbook book;
    QString error;
    QVERIFY2(book.open(after, &error), qPrintable(error));
    Worksheet *sheet = addSheet ? book.addSheet(sheetName, &error) : book.sheet(sheetName, &error);
    QVERIFY2(sheet, qPrintable(error));
    QVERIFY(exportReport(sheet, Report{}));
    QVERIFY2(book.save(&error), qPrintable(error));

    // Compared against the untouched copy and in full: a part that changes without being expected
    // fails the row just as one that fails to change.
    const QJsonObject parts = runPython(kComparePartsScript, {before, after});
    QCOMPARE(toStringList(parts.value(QStringLiteral("changed"))), changed);
    QCOMPARE(toStringList(parts.value(QStringLiteral("added"))), added);
    QCOMPARE(toStringList(parts.value(QStringLiteral("removed"))), QStringList());

    const QJsonObject readBack = runPython(kReadBackScript, {after});
    // A new sheet is appended after the others; with none added the last is still the second sheet
    // of the file.
    QCOMPARE(toStringList(readBack.value(QStringLiteral("sheets"))).last(), addSheet ? sheetName : QStringLiteral("数据"));
    // The formula's result is stale: Excel is to recalculate on opening, the rest of the settings kept.
    QVERIFY(readBack.value(QStringLiteral("fullCalcOnLoad")).toBool());
    // The number openpyxl saved with the file. It shows that the calculation settings were edited,
    // not replaced.
    QCOMPARE(readBack.value(QStringLiteral("calcId")).toInt(), 124519);
    const QJsonObject data = readBack.value(QStringLiteral("数据")).toObject().value(QStringLiteral("cells")).toObject();
    QCOMPARE(data.value(QStringLiteral("A3")).toObject().value(QStringLiteral("shown")).toString(), QStringLiteral("=SUM(A1:A2)"));
    QCOMPARE(data.value(QStringLiteral("A1")).toObject().value(QStringLiteral("shown")).toString(), QStringLiteral("1.5"));
    // D10 lies on the sheet that one of the rows exports into, but outside the report's A1:C7, so
    // its value and its bold 12-point font must survive.
    const QJsonObject kept = readBack.value(QStringLiteral("报表")).toObject().value(QStringLiteral("cells")).toObject()
                                 .value(QStringLiteral("D10")).toObject();
    QCOMPARE(kept.value(QStringLiteral("shown")).toString(), QStringLiteral("保留"));
    QVERIFY(kept.value(QStringLiteral("bold")).toBool());
    QCOMPARE(kept.value(QStringLiteral("size")).toDouble(), 12.0);
    // The workbook stays usable after save(): the cell is read from the same object, not from the
    // file.
    QCOMPARE(book.sheet(QStringLiteral("报表"))->text(10, 4), QStringLiteral("保留"));
}

void tst_Workbook::dropsCalculationChainWithLostFormula_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("chainKept");
    // Row 3, column 1 is A3, the one formula in the file. A5 in the next row is an empty cell
    // beside it.
    QTest::newRow("formula overwritten") << 3 << 1 << false;
    QTest::newRow("another cell written") << 5 << 1 << true;
}

void tst_Workbook::dropsCalculationChainWithLostFormula()
{
    SKIP_WITHOUT_OPENPYXL();
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, chainKept);
    const QString before = m_dir.filePath(QStringLiteral("chain-before.xlsx"));
    const QString after = m_dir.filePath(QStringLiteral("chain-after.xlsx"));
    QFile::remove(before);
    QFile::remove(after);
    // The chain goes in before the copy is made, so both files have it and the comparison shows
    // what the save alone did.
    QVERIFY(runPythonScript(kExistingWorkbookScript, {before}) && runPythonScript(kAddCalcChainScript, {before}));
    QVERIFY(QFile::copy(before, after));

    Workbook book;
    QVERIFY(book.open(after));
    QVERIFY(book.sheet(QStringLiteral("数据"))->setNumber(row, column, 7));
    QVERIFY(book.save());

    const QJsonObject parts = runPython(kComparePartsScript, {before, after});
    // The script searches the content of each part, so a reference left in the content types or
    // the relationships fails the row even when the chain itself is gone.
    QCOMPARE(parts.value(QStringLiteral("mentionsCalcChain")).toBool(), chainKept);
    QCOMPARE(toStringList(parts.value(QStringLiteral("removed"))).contains(QStringLiteral("xl/calcChain.xml")), !chainKept);
    // The file must still open with both sheets; a relationship to a part that is gone could
    // prevent that.
    QCOMPARE(runPython(kReadBackScript, {after}).value(QStringLiteral("sheets")).toArray().size(), 2);
}

void tst_Workbook::readsBackValuesAsWritten_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("asNumber");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown");
    // The 19 digits would be rounded if they were taken for a number.
    QTest::newRow("card number as text") << QVariant("6222000012345678901") << false << "str" << "6222000012345678901";
    QTest::newRow("leading zeros as text") << QVariant("0012") << false << "str" << "0012";
    QTest::newRow("decimal as text") << QVariant("1.50") << false << "str" << "1.50";
    QTest::newRow("markup as text") << QVariant("<a & \"b\">") << false << "str" << "<a & \"b\">";
    QTest::newRow("blanks kept") << QVariant("  两端空格  ") << false << "str" << "  两端空格  ";
    QTest::newRow("line break kept") << QVariant("第一行\n第二行") << false << "str" << "第一行\n第二行";
    // An empty cell without a format: openpyxl does not list it.
    QTest::newRow("empty text empties the cell") << QVariant("") << false << "" << "";
    QTest::newRow("decimal amount") << QVariant("1234.56") << true << "float" << "1234.56";
    QTest::newRow("negative amount") << QVariant("-0.5") << true << "float" << "-0.5";
    QTest::newRow("whole amount") << QVariant("100") << true << "int" << "100";
    // Blanks around the number are ignored, and the trailing zero is not kept.
    QTest::newRow("blanks around amount") << QVariant(" 42.10 ") << true << "float" << "42.1";
    QTest::newRow("exponent") << QVariant("1E3") << true << "int" << "1000";
    // The sum is 0.30000000000000004 as a double. Rounded to 15 significant digits it is 0.3, the
    // precision Excel works with.
    QTest::newRow("double at 15 digits") << QVariant(0.1 + 0.2) << true << "float" << "0.3";
    QTest::newRow("large double at 15 digits") << QVariant(123456789012345678.0) << true << "float"
                                               << "1.23456789012346e+17";
}

void tst_Workbook::readsBackValuesAsWritten()
{
    SKIP_WITHOUT_OPENPYXL();
    QFETCH(QVariant, value);
    QFETCH(bool, asNumber);
    QFETCH(QString, type);
    QFETCH(QString, shown);
    const QString path = m_dir.filePath(QStringLiteral("values.xlsx"));
    QFile::remove(path);
    Workbook book;
    QVERIFY(book.open(path));
    Worksheet *sheet = book.sheet(QStringLiteral("Sheet1"));
    QString error;
    // The cell holds a text first, so every row also checks that writing over it leaves nothing of
    // the old value, not even its type.
    QVERIFY(sheet->setText(2, 2, QStringLiteral("先前的内容")));
    // Three ways in: text, a double, or a number given as text. The row's QVariant type picks
    // between the last two, which are separate overloads.
    if (!asNumber)
        QVERIFY(sheet->setText(2, 2, value.toString(), &error));
    else if (value.typeId() == QMetaType::Double)
        QVERIFY(sheet->setNumber(2, 2, value.toDouble(), &error));
    else
        QVERIFY2(sheet->setNumber(2, 2, value.toString(), &error), qPrintable(error));
    QVERIFY(book.save());
    // A cell the script does not list gives empty strings for both fields, which is what the row
    // with the empty text expects.
    const QJsonObject cell = runPython(kReadBackScript, {path}).value(QStringLiteral("Sheet1")).toObject()
                                 .value(QStringLiteral("cells")).toObject().value(QStringLiteral("B2")).toObject();
    QCOMPARE(cell.value(QStringLiteral("type")).toString(), type);
    QCOMPARE(cell.value(QStringLiteral("shown")).toString(), shown);
}

// Values written over or cleared make room for new ones; what is read and saved stays the last written.
void tst_Workbook::cellsWrittenOverKeepTheirLastValues()
{
    SKIP_WITHOUT_OPENPYXL();
    const QString path = m_dir.filePath(QStringLiteral("rewritten.xlsx"));
    QFile::remove(path);
    Workbook book;
    QVERIFY(book.open(path));
    Worksheet *sheet = book.sheet(QStringLiteral("Sheet1"));
    // Each text begins with its round, row and column and is padded to 20000 characters. A mix-up
    // of two cells or two rounds therefore shows, and a round writes 2.4 million characters that
    // replace those of the round before.
    const auto textOf = [](int round, int row, int column) {
        return QStringLiteral("第%1遍 %2-%3 ").arg(round).arg(row).arg(column).leftJustified(20000, u'值');
    };
    for (int round = 1; round <= 3; ++round) {
        for (int row = 1; row <= 40; ++row) {
            for (int column = 1; column <= 3; ++column)
                QVERIFY(sheet->setText(row, column, textOf(round, row, column)));
        }
        // Empties C1:C20 after the texts are written. The next round fills the range again, so
        // what was cleared is both dropped and reused.
        QVERIFY(sheet->clear({1, 3, 20, 3}));
        QVERIFY(sheet->setNumber(40, 4, 3.25 * round));
        QVERIFY(book.save()); // each save writes the sheet anew from the cells
    }
    QCOMPARE(sheet->text(7, 2), textOf(3, 7, 2));
    // Row 7 lies in the cleared range and row 40 below it, so the next two checks see both sides
    // of its edge.
    QCOMPARE(sheet->text(7, 3), QString());
    QCOMPARE(sheet->text(40, 3), textOf(3, 40, 3));
    const QJsonObject cells = runPython(kReadBackScript, {path}).value(QStringLiteral("Sheet1")).toObject()
                                  .value(QStringLiteral("cells")).toObject();
    QCOMPARE(cells.value(QStringLiteral("A1")).toObject().value(QStringLiteral("shown")).toString(), textOf(3, 1, 1));
    QCOMPARE(cells.value(QStringLiteral("B40")).toObject().value(QStringLiteral("shown")).toString(), textOf(3, 40, 2));
    QVERIFY(!cells.contains(QStringLiteral("C20")));
    // 3.25 times the round, so the third and last one leaves 9.75.
    QCOMPARE(cells.value(QStringLiteral("D40")).toObject().value(QStringLiteral("shown")).toString(), QStringLiteral("9.75"));
}

void tst_Workbook::writesFontNamesColoursAndFills()
{
    SKIP_WITHOUT_OPENPYXL();
    const QString path = m_dir.filePath(QStringLiteral("fonts.xlsx"));
    QFile::remove(path);
    // The file brings styles of its own, so the new fonts and fills are added to an existing
    // styles part.
    QVERIFY(runPythonScript(kExistingWorkbookScript, {path}));
    Workbook book;
    QVERIFY(book.open(path));
    Worksheet *sheet = book.sheet(QStringLiteral("数据"));
    // The ranges differ on purpose: the font name covers A5:B5, the fill A5:A6 and the rest A5
    // alone. Each cell must end up with the formats that cover it and no others.
    QVERIFY(sheet->setText(5, 1, QStringLiteral("甲")) && sheet->setFontSize({5, 1, 5, 1}, 10.5)
            && sheet->setFontName({5, 1, 5, 2}, QStringLiteral("微软雅黑")) && sheet->setFontColor({5, 1, 5, 1}, 0xFFFFFF)
            && sheet->setFillColor({5, 1, 6, 1}, 0x996633) && sheet->setThinBorders({5, 1, 5, 1}));
    QString error;
    // An empty font name is refused, with a reason.
    QVERIFY(!sheet->setFontName({7, 1, 7, 1}, QString(), &error) && !error.isEmpty());
    QVERIFY(book.save());
    const QJsonObject cells = runPython(kReadBackScript, {path}).value(QStringLiteral("数据")).toObject()
                                  .value(QStringLiteral("cells")).toObject();
    const QJsonObject a5 = cells.value(QStringLiteral("A5")).toObject();
    // The formats add up on one cell.
    QCOMPARE(a5.value(QStringLiteral("font")).toString(), QStringLiteral("微软雅黑"));
    QCOMPARE(a5.value(QStringLiteral("size")).toDouble(), 10.5);
    QCOMPARE(a5.value(QStringLiteral("color")).toString(), QStringLiteral("FFFFFFFF"));
    // Colours are given as 0xRRGGBB and stored with an opaque alpha of FF in front.
    QCOMPARE(a5.value(QStringLiteral("fill")).toString(), QStringLiteral("FF996633"));
    QVERIFY(a5.value(QStringLiteral("bordered")).toBool());
    const QJsonObject b5 = cells.value(QStringLiteral("B5")).toObject();
    QCOMPARE(b5.value(QStringLiteral("font")).toString(), QStringLiteral("微软雅黑"));
    // isNull() is true for a JSON null but not for a key that is absent, so this also proves that
    // B5 was listed at all.
    QVERIFY(b5.value(QStringLiteral("fill")).isNull());
    QCOMPARE(cells.value(QStringLiteral("A6")).toObject().value(QStringLiteral("fill")).toString(),
             QStringLiteral("FF996633"));
    // A1 had a format before the export; it must not have gained the fill.
    QVERIFY(cells.value(QStringLiteral("A1")).toObject().value(QStringLiteral("fill")).isNull());
}

void tst_Workbook::writesNumberFormats_data()
{
    QTest::addColumn<QString>("code");
    // The first three codes have fixed ids in the spreadsheet format, so they need no entry of
    // their own in the styles. A custom code does.
    QTest::newRow("built-in two decimals") << "0.00";
    QTest::newRow("built-in thousands") << "#,##0.00";
    QTest::newRow("built-in integer") << "0";
    QTest::newRow("custom") << "0.000";
    // A1 of the file already uses this code.
    QTest::newRow("the file's own custom") << "0.0000";
}

void tst_Workbook::writesNumberFormats()
{
    SKIP_WITHOUT_OPENPYXL();
    QFETCH(QString, code);
    const QString path = m_dir.filePath(QStringLiteral("formats.xlsx"));
    QFile::remove(path);
    QVERIFY(runPythonScript(kExistingWorkbookScript, {path}));
    Workbook book;
    QVERIFY(book.open(path));
    Worksheet *sheet = book.sheet(QStringLiteral("数据"));
    // Row 5 is below the file's own data, so the format is set on a cell that had none.
    QVERIFY(sheet->setNumber(5, 1, QStringLiteral("1.5")) && sheet->setNumberFormat({5, 1, 5, 1}, code));
    // A second new format beside it: each keeps its own.
    QVERIFY(sheet->setNumber(6, 1, QStringLiteral("2.5")) && sheet->setNumberFormat({6, 1, 6, 1}, QStringLiteral("0.00000")));
    QString error;
    // An empty code is refused and must not create the cell either, which the check of A7 at the
    // end confirms.
    QVERIFY(!sheet->setNumberFormat({7, 1, 7, 1}, QString(), &error) && !error.isEmpty());
    QVERIFY(book.save());
    const QJsonObject cells = runPython(kReadBackScript, {path}).value(QStringLiteral("数据")).toObject()
                                  .value(QStringLiteral("cells")).toObject();
    auto format = [&](const char *ref) {
        return cells.value(QLatin1String(ref)).toObject().value(QStringLiteral("format")).toString();
    };
    QCOMPARE(format("A5"), code);
    QCOMPARE(format("A6"), QStringLiteral("0.00000"));
    // The file's own custom format keeps its meaning after others were added, so a new one may not
    // take over its id.
    QCOMPARE(format("A1"), QStringLiteral("0.0000"));
    QVERIFY(!cells.contains(QStringLiteral("A7")));
}

void tst_Workbook::refusesWhatIsNotANumber_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("letters") << QVariant("12abc");
    QTest::newRow("empty") << QVariant("");
    // Separators are refused rather than skipped, so an amount that was formatted for display
    // cannot slip in as another number.
    QTest::newRow("thousands separator") << QVariant("1,234.56");
    QTest::newRow("hexadecimal") << QVariant("0x10");
    // These two are doubles and go to the other overload. The sheet's XML has no number that could
    // stand for them.
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity());
}

void tst_Workbook::refusesWhatIsNotANumber()
{
    QFETCH(QVariant, value);
    Workbook book;
    // The workbook is not saved in this test, so each row starts from a new one.
    QVERIFY(book.open(m_dir.filePath(QStringLiteral("numbers.xlsx"))));
    Worksheet *sheet = book.sheet(QStringLiteral("Sheet1"));
    QString error;
    const bool ok = value.typeId() == QMetaType::Double ? sheet->setNumber(1, 1, value.toDouble(), &error)
                                                        : sheet->setNumber(1, 1, value.toString(), &error);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    // The refused value must leave the cell as it was, not emptied or half written, so the sheet
    // still counts as unused.
    QVERIFY(sheet->usedRange().isEmpty());
}

void tst_Workbook::followsExcelSheetNameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // part of the error text; empty when accepted
    // Names that differ in case alone count as the same sheet, since Excel does not tell them
    // apart.
    QTest::newRow("duplicate in other case") << "sheet1" << "已存在";
    QTest::newRow("duplicate Chinese name") << "报表" << "已存在";
    QTest::newRow("empty") << "" << "不能为空";
    // The longest name allowed; the next row is one character over it, and its refusal has to
    // state the limit.
    QTest::newRow("31 characters") << QString(31, u'x') << "";
    QTest::newRow("32 characters") << QString(32, u'x') << "31";
    // One row for each character Excel does not allow in a sheet name. It stands in the middle, so
    // it has to be searched for in the whole name.
    for (const char *bad : {":", "\\", "/", "?", "*", "[", "]"})
        QTest::newRow(qPrintable(QStringLiteral("holds %1").arg(QLatin1String(bad))))
            << QStringLiteral("a%1b").arg(QLatin1String(bad)) << "不能包含";
    QTest::newRow("leading apostrophe") << "'a" << "单引号";
    QTest::newRow("Chinese with digits") << "2024年明细" << "";
    QTest::newRow("spaces and dots") << "A.B C(1)" << "";
}

void tst_Workbook::followsExcelSheetNameRules()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    const QString path = m_dir.filePath(QStringLiteral("names.xlsx"));
    QFile::remove(path);
    Workbook book;
    QVERIFY(book.open(path));
    QVERIFY(book.addSheet(QStringLiteral("报表")));
    QString error;
    Worksheet *sheet = book.addSheet(name, &error);
    // Saves after a refusal as well: the refused sheet must have left nothing behind in the
    // workbook.
    QVERIFY(book.save());
    Workbook saved;
    QVERIFY(saved.open(path));
    if (refusal.isEmpty()) {
        QVERIFY2(sheet, qPrintable(error));
        QCOMPARE(saved.sheetNames(), (QStringList{"Sheet1", "报表", name}));
    } else {
        QVERIFY(!sheet);
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // The two sheets from before are still there and in order, and nothing was added in place
        // of the refused name.
        QCOMPARE(saved.sheetNames(), (QStringList{"Sheet1", "报表"}));
    }
}

void tst_Workbook::writtenSheetIsTheOneShown_data()
{
    QTest::addColumn<QStringList>("existing"); // sheets of a file already there, the first shown
    QTest::addColumn<bool>("askForSheet1"); // in a new workbook, before the export
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("sheets");
    // A new workbook begins with Sheet1. When the export asks for another name first, the
    // untouched Sheet1 does not stay in the file.
    QTest::newRow("new workbook") << QStringList() << false << "报表" << QStringList{"报表"};
    QTest::newRow("new workbook, Sheet1") << QStringList() << false << "Sheet1" << QStringList{"Sheet1"};
    // Once Sheet1 has been asked for it counts as used and stays beside the exported sheet.
    QTest::newRow("new workbook, Sheet1 in use") << QStringList() << true << "报表" << QStringList{"Sheet1", "报表"};
    QTest::newRow("existing sheet") << QStringList{"甲", "乙", "丙"} << false << "乙" << QStringList{"甲", "乙", "丙"};
    // In a file that was already there Sheet1 is the user's and stays, even though it is empty.
    QTest::newRow("added sheet") << QStringList{"甲", "Sheet1"} << false << "报表" << QStringList{"甲", "Sheet1", "报表"};
}

void tst_Workbook::writtenSheetIsTheOneShown()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, askForSheet1);
    QFETCH(QString, name);
    QFETCH(QStringList, sheets);
    if (!Python::hasOpenpyxl())
        QSKIP("python3-openpyxl is needed to read the workbook back");
    const QString path = m_dir.filePath(QStringLiteral("shown.xlsx"));
    QFile::remove(path);
    if (!existing.isEmpty()) {
        // The first name is set inside single quotes in the script and must not hold one. The
        // others travel as arguments and are added behind it, and the first stays the one shown.
        const QString script = QStringLiteral("import openpyxl, sys\nb = openpyxl.Workbook(); b.active.title = '%1'\n"
                                              "for n in sys.argv[2:]: b.create_sheet(n)\nb.save(sys.argv[1])\n")
                                   .arg(existing.first());
        QByteArray output;
        QVERIFY(runPythonScript(script.toUtf8().constData(), QStringList{path} + existing.mid(1), &output));
    }
    {
        Workbook book;
        QVERIFY(book.open(path));
        if (askForSheet1)
            QVERIFY(book.sheet(QStringLiteral("Sheet1")));
        // Finds the sheet or adds it, and makes it the one shown. The name check below makes sure
        // that it did not hand back some other sheet.
        Worksheet *sheet = book.sheetToWrite(name);
        QVERIFY(sheet);
        QCOMPARE(sheet->name(), name);
        QVERIFY(sheet->setText(1, 1, QStringLiteral("写入")));
        QVERIFY(book.save());
    }
    // The sheet shown is kept in two places: the active tab in the workbook part and a selected
    // flag in each sheet. With two flags set Excel groups the tabs and writes into both, so both
    // places are read.
    const QJsonObject shown = runPython("import json, sys, openpyxl\n"
                                        "b = openpyxl.load_workbook(sys.argv[1])\n"
                                        "print(json.dumps({'sheets': b.sheetnames, 'active': b.active.title,\n"
                                        "    'selected': [w.title for w in b.worksheets if w.sheet_view.tabSelected]}))\n",
                                        {path});
    QCOMPARE(toStringList(shown.value(QStringLiteral("sheets"))), sheets);
    QCOMPARE(shown.value(QStringLiteral("active")).toString(), name);
    // Exactly one tab may be selected, and the one selected before has to lose its flag.
    QCOMPARE(toStringList(shown.value(QStringLiteral("selected"))), QStringList{name});
}

void tst_Workbook::findsSheetsByExactName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("exact") << "Sheet1" << true;
    // Looking up is exact, while adding a sheet of this name is refused as a duplicate. A caller
    // that gets null here cannot conclude that the name is free.
    QTest::newRow("lower case") << "sheet1" << false;
    QTest::newRow("upper case") << "SHEET1" << false;
    QTest::newRow("trailing blank") << "Sheet1 " << false;
    QTest::newRow("other sheet") << "Sheet2" << false;
}

void tst_Workbook::findsSheetsByExactName()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    Workbook book;
    QVERIFY(book.open(m_dir.filePath(QStringLiteral("find.xlsx"))));
    QString error;
    QCOMPARE(book.sheet(name, &error) != nullptr, found);
    // The error is set exactly when nothing is found; a successful lookup leaves it empty.
    QCOMPARE(error.isEmpty(), found);
}

void tst_Workbook::createsWorkbookWhereNoFileIs_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("with extension") << "新报表.xlsx";
    // No extension is added, and the file is created under the name given.
    QTest::newRow("without extension") << "无扩展名";
}

void tst_Workbook::createsWorkbookWhereNoFileIs()
{
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    {
        Workbook book;
        QString error;
        QVERIFY2(book.open(path, &error), qPrintable(error));
        QCOMPARE(book.sheetNames(), QStringList{"Sheet1"});
        QVERIFY(!QFileInfo::exists(path)); // written by the save only
        QVERIFY2(book.save(&error), qPrintable(error));
    }
    // The saved file is the one entry, so a temporary file left beside it, hidden or not, fails
    // the row.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    Workbook again;
    QVERIFY(again.open(path));
    QCOMPARE(again.sheetNames(), QStringList{"Sheet1"});
    // Without openpyxl the test still passes on the program's own reading above.
    if (Python::hasOpenpyxl())
        QCOMPARE(toStringList(runPython(kReadBackScript, {path}).value(QStringLiteral("sheets"))), QStringList{"Sheet1"});
}

void tst_Workbook::refusesFilesThatAreNotWorkbooks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("plain text") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("truncated workbook") << "truncated";
    QTest::newRow("zip without workbook") << "zip";
}

void tst_Workbook::refusesFilesThatAreNotWorkbooks()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
    if (kind == QLatin1String("text")) {
        QVERIFY(writeFile(path, QStringLiteral("账号,金额\r\n").toUtf8()));
    } else if (kind == QLatin1String("empty")) {
        QVERIFY(writeFile(path, {}));
    } else if (kind == QLatin1String("truncated")) {
        QVERIFY(exportNewWorkbook(path, Report{}));
        const QByteArray whole = fileBytes(path);
        // A zip keeps its directory at the end, so the first half of the file has lost it.
        QVERIFY(writeFile(path, whole.left(whole.size() / 2)));
    } else {
        // One row alone needs Python, so the skip stands in this branch and the others run without
        // it.
        SKIP_WITHOUT_OPENPYXL();
        QVERIFY(runPythonScript(kZipWithoutWorkbookScript, {path}));
    }
    const QByteArray bytes = fileBytes(path);
    Workbook book;
    QString error;
    QVERIFY(!book.open(path, &error));
    QVERIFY(error.contains(path));
    // After a failed open the object holds no sheets.
    QVERIFY(book.sheetNames().isEmpty());
    // Saving then fails too. Otherwise an empty workbook could replace a file the program could
    // not read.
    QVERIFY(!book.save());
    QCOMPARE(fileBytes(path), bytes);
}

void tst_Workbook::refusesSheetEntriesWithoutAPart_data()
{
    QTest::addColumn<QByteArray>("entries"); // of the workbook part's sheet list
    QTest::addColumn<QString>("named");      // the sheet the refusal names
    // Matches the one relationship the test writes, so in every row this entry is good and the
    // other is at fault.
    const QByteArray sheet1 = "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>";
    QTest::newRow("first names no relationship")
        << "<sheet name=\"一月\" sheetId=\"2\" r:id=\"rId9\"/>" + sheet1 << QStringLiteral("一月");
    QTest::newRow("last names no relationship")
        << sheet1 + "<sheet name=\"二月\" sheetId=\"2\" r:id=\"rId9\"/>" << QStringLiteral("二月");
    // Has no r:id at all, where the rows above have one that leads nowhere.
    QTest::newRow("without an id") << sheet1 + "<sheet name=\"三月\" sheetId=\"2\"/>" << QStringLiteral("三月");
}

// A sheet entry without a part is a damaged file: refused on opening, before the rest is read.
void tst_Workbook::refusesSheetEntriesWithoutAPart()
{
    QFETCH(QByteArray, entries);
    QFETCH(QString, named);
    const QByteArray relationType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const QString path = m_dir.filePath(QStringLiteral("unmatched-%1.xlsx").arg(QTest::currentDataTag()));
    // Both parts are replaced together, so that rId1 is the one relationship there is and rId9 has
    // no counterpart whatever the program wrote before.
    QVERIFY(writeCraftedWorkbook(
        path, {{QStringLiteral("xl/workbook.xml"),
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" + relationType
                    + "\"><sheets>" + entries + "</sheets></workbook>"},
               {QStringLiteral("xl/_rels/workbook.xml.rels"),
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + relationType + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "</Relationships>"}}));
    const QByteArray before = fileBytes(path);
    Workbook book;
    QString error;
    QVERIFY(!book.open(path, &error));
    // The reason names the sheet, not its position, so a reader can find it in the file.
    QVERIFY2(error.contains(QStringLiteral("工作表 %1 没有对应的部件").arg(named)), qPrintable(error));
    QVERIFY(book.sheetNames().isEmpty());
    // No sheet can be added to a workbook that failed to open.
    QVERIFY(!book.sheetToWrite(QStringLiteral("导出")));
    QCOMPARE(fileBytes(path), before);
}

void tst_Workbook::failedSaveLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder missing") << "missing";
    QTest::newRow("folder removed before save") << "removed";
    QTest::newRow("file replaced before save") << "replaced";
    QTest::newRow("read-only file") << "read-only";
    QTest::newRow("disk full while writing") << "full";
}

void tst_Workbook::failedSaveLeavesTheFolderAsItWas()
{
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("导出"));
    const QString path = folder + QStringLiteral("/报表.xlsx");
    // In the "missing" row the folder is not made at all, and opening must still succeed, because
    // nothing is written before the save.
    if (failure != QLatin1String("missing"))
        QVERIFY(QDir().mkpath(folder));
    // These two rows need a good file to lose; "removed" and "replaced" start from a path without
    // one.
    if (failure == QLatin1String("read-only") || failure == QLatin1String("full"))
        QVERIFY(exportNewWorkbook(path, Report{}));
    Workbook book;
    QVERIFY(book.open(path));
    QVERIFY(book.sheet(QStringLiteral("Sheet1"))->setText(1, 1, QStringLiteral("新内容")));
    // The change comes between opening and saving, so the save meets something else than the open
    // did.
    if (failure == QLatin1String("removed"))
        QVERIFY(QDir(folder).removeRecursively());
    else if (failure == QLatin1String("replaced"))
        QVERIFY(writeFile(path, "not a zip"));
    else if (failure == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Taken after the change was made: in the "replaced" row these are the new bytes, which the
    // save must not overwrite. It is empty where no file exists.
    const QByteArray before = fileBytes(path);
    QString error;
    {
        // The limit exists in the "full" row alone and ends with the block, before the files are
        // compared.
        std::optional<FileSizeLimit> diskFull;
        if (failure == QLatin1String("full"))
            diskFull.emplace(1024);
        QVERIFY(!book.save(&error));
    }
    QVERIFY2(error.contains(path), qPrintable(error));
    if (failure == QLatin1String("read-only"))
        QVERIFY2(error.contains(QStringLiteral("只读")), qPrintable(error));
    // Without a file beforehand the save must not create the folder either. With one, its bytes
    // stay and no draft stands beside it.
    if (before.isEmpty()) {
        QVERIFY(!QFileInfo::exists(folder));
    } else {
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("报表.xlsx")});
    }
}

void tst_Workbook::refusesPartsInflatingPastTheLimit_data()
{
    QTest::addColumn<int>("dataRows");
    QTest::addColumn<int>("declaredSize"); // of the sheet in the zip's headers; 0 for its true size
    QTest::addColumn<bool>("refused");
    QTest::newRow("sheet within the limit") << 20 << 0 << false;
    // 2000 rows of three cells take far more than the 64 kB allowed, 20 rows fit.
    QTest::newRow("sheet inflating past the limit") << 2000 << 0 << true;
    // The header claims 1000 bytes, which is within the limit. The refusal must come from counting
    // what is inflated, not from the size declared.
    QTest::newRow("sheet declaring less than it inflates to") << 2000 << 1000 << true;
}

void tst_Workbook::refusesPartsInflatingPastTheLimit()
{
    QFETCH(int, dataRows);
    QFETCH(int, declaredSize);
    QFETCH(bool, refused);
    const QString path = m_dir.filePath(QStringLiteral("大表-%1-%2.xlsx").arg(dataRows).arg(declaredSize));
    QVERIFY(exportNewWorkbook(path, Report{3, dataRows}));
    if (declaredSize > 0) {
        QByteArray zip = fileBytes(path);
        QVERIFY(declareSize(&zip, "xl/worksheets/sheet1.xml", quint32(declaredSize)));
        QVERIFY(writeFile(path, zip));
    }
    const QByteArray before = fileBytes(path);
    // Lowered after the file was written, so it governs just the reading. The value is 0.0625 MB,
    // the number the message has to give.
    XlsxPackage::setMaxPartBytes(64 * 1024);
    // Runs on each way out, including a failed check that returns early, so later tests get the
    // normal limit back.
    const auto restore = qScopeGuard([] { XlsxPackage::setMaxPartBytes(XlsxPackage::kMaxPartBytes); });
    QString error;
    QCOMPARE(writesIntoSheet1(path, &error), !refused);
    if (!refused)
        return;
    QVERIFY2(error.contains(QStringLiteral("部件 xl/worksheets/sheet1.xml 解压后超过 0.0625 MB")), qPrintable(error));
    QCOMPARE(fileBytes(path), before);
}

void tst_Workbook::refusesWorkbooksTakingTooMuchMemory_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<int>("sheets");
    QTest::addColumn<bool>("readAll"); // every sheet, after the export into Sheet1
    QTest::addColumn<bool>("refused");
    // Each element parsed takes some 64 bytes besides its text: 4 bytes of "<c/>" stand for 70 or more.
    const QByteArray cells = "<row r=\"1\">" + QByteArray("<c/>").repeated(20000) + "</row>";
    // At 70 bytes or more each, 20 000 cells take some 1.4 MB when parsed. One such sheet stays
    // below the 4 MB set in the test, and three together pass it.
    QTest::newRow("sheet within the limit") << cells << 1 << false << false;
    QTest::newRow("sheets within the limit one by one, past it together") << cells << 3 << true << true;
    // The same file as above, but it is taken: a sheet counts against the limit when it is read,
    // not because the workbook has it.
    QTest::newRow("sheets past the limit together, the others not read") << cells << 3 << false << false;
    QTest::newRow("empty cells past the limit")
        << "<row r=\"1\">" + QByteArray("<c/>").repeated(100000) + "</row>" << 1 << false << true;
    // Rows without cells have to be counted as well, so a limit on cells alone would miss this
    // file.
    QTest::newRow("empty rows past the limit") << QByteArray("<row r=\"1\"/>").repeated(50000) << 1 << false << true;
}

// The texts are far below the part limit: what they unpack into is what is refused.
void tst_Workbook::refusesWorkbooksTakingTooMuchMemory()
{
    QFETCH(QByteArray, rows);
    QFETCH(int, sheets);
    QFETCH(bool, readAll);
    QFETCH(bool, refused);
    const QString path = m_dir.filePath(QStringLiteral("展开-%1.xlsx").arg(QTest::currentDataTag()));
    QVERIFY(writeSheets(path, sheets, rows));
    const QByteArray before = fileBytes(path);
    // So much repetition deflates to very little. The size of the file says nothing of the memory
    // it needs.
    QVERIFY(before.size() < 64 * 1024);
    // Set once the file exists, so that making it is not limited.
    XlsxPackage::setMaxLoadBytes(4 * 1024 * 1024);
    const auto restore = qScopeGuard([] { XlsxPackage::setMaxLoadBytes(XlsxPackage::kMaxLoadBytes); });
    Workbook book;
    QString error;
    bool read = book.open(path, &error) && book.sheetToWrite(QStringLiteral("Sheet1"), &error);
    // Stops at the first refusal, so `error` keeps the reason of the sheet that passed the limit.
    for (int i = 2; read && readAll && i <= sheets; ++i)
        read = book.sheet(QStringLiteral("Sheet%1").arg(i), &error);
    // Saving is part of the attempt: a row that is accepted has to get through it as well.
    QCOMPARE(read && book.save(&error), !refused);
    if (!refused)
        return;
    QVERIFY2(error.contains(QStringLiteral("工作簿读入内存后超过 4 MB")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("文件太大，本程序无法打开")), qPrintable(error));
    QCOMPARE(fileBytes(path), before);
}

void tst_Workbook::refusesCraftedPartsWithoutEndingTheProgram_data()
{
    QTest::addColumn<CraftedParts>("parts");
    QTest::addColumn<QString>("refusedPart");
    QTest::addColumn<QString>("reason");
    // Expected for parts that nest too deep; the row with the huge text is refused for its size
    // and gives another reason.
    const QString damaged = QStringLiteral("文件可能已损坏");
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString contentTypes = QStringLiteral("[Content_Types].xml");
    const QString styles = QStringLiteral("xl/styles.xml");
    const QString relationships = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QByteArray worksheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    const QByteArray relationType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // 262 144 levels deflate to a few kB. Code that calls itself for each level, when it reads,
    // copies or frees the elements, would need as many stack frames.
    QTest::newRow("inline string nesting deep")
        << CraftedParts{{sheet, worksheet + "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                                         "<is>{deep}</is></c></row></sheetData></worksheet>"}}
        << sheet << damaged;
    // Here the depth is in an element behind the sheet data, so a check that covers the cells
    // alone would not find it.
    QTest::newRow("merges nesting deep")
        << CraftedParts{{sheet, worksheet + "<sheetData/><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\">"
                                                         "{deep}</mergeCell></mergeCells></worksheet>"}}
        << sheet << damaged;
    // The sheet's type is given again when it is written, so its entry is replaced.
    QTest::newRow("content types nesting deep")
        << CraftedParts{
               {contentTypes,
                "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/xml\">{deep}</Override>"
                "</Types>"}}
        << contentTypes << damaged;
    // Writing over the formula drops the calculation chain and its relationship.
    QTest::newRow("relationships nesting deep")
        << CraftedParts{
               {QStringLiteral("xl/workbook.xml"),
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\""
                    + relationType.chopped(1) + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                                                "</workbook>"},
               {relationships,
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + relationType + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"" + relationType + "calcChain\" Target=\"calcChain.xml\">{deep}"
                "</Relationship></Relationships>"},
               {sheet, worksheet + "<sheetData><row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c></row></sheetData></worksheet>"}}
        << relationships << damaged;
    // Aligning the cell derives a format from its own.
    QTest::newRow("styles nesting deep")
        << CraftedParts{
               {styles, "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                        "<fonts count=\"1\"><font><sz val=\"11\"/></font></fonts>"
                        "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
                        "<borders count=\"1\"><border/></borders><cellXfs count=\"1\">"
                        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\">{deep}</xf></cellXfs></styleSheet>"}}
        << styles << damaged;
    // Not deep but long: one text of 250 MB, which has to be refused while it inflates and before
    // it is held in memory.
    QTest::newRow("inline string of 250 MB")
        << CraftedParts{{sheet, worksheet + "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                                         "<is><t>{huge}</t></is></c></row></sheetData></worksheet>"}}
        << sheet << QStringLiteral("文件太大，本程序无法打开");
}

// Small files that would take the stack or the memory: the program refuses them and keeps running.
void tst_Workbook::refusesCraftedPartsWithoutEndingTheProgram()
{
    QFETCH(CraftedParts, parts);
    QFETCH(QString, refusedPart);
    QFETCH(QString, reason);
    const QString path = m_dir.filePath(QStringLiteral("crafted-%1.xlsx").arg(QTest::currentDataTag()));
    QVERIFY(writeCraftedWorkbook(path, parts));
    const QByteArray before = fileBytes(path);
    QVERIFY(before.size() < 1024 * 1024);
    QProcess child;
    // Starts this same program again, in the mode that main() turns to when it sees the option.
    child.start(QCoreApplication::applicationFilePath(), {kWriteInChild, path});
    // -1 waits without a time limit, as reading a crafted file may be slow on a loaded machine.
    QVERIFY(child.waitForFinished(-1));
    // A crash of the child ends up here as CrashExit, so it is told apart from a refusal.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // 1 is what writeInChild() returns for a refusal; 0 would mean that the file was accepted.
    QCOMPARE(child.exitCode(), 1);
    const QString error = QString::fromUtf8(child.readAllStandardOutput());
    // The blank behind the name makes sure that the part is named in full and is not merely the
    // start of a longer name.
    QVERIFY2(error.contains(QStringLiteral("部件 %1 ").arg(refusedPart)), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(fileBytes(path), before);
}

void tst_Workbook::takesANewSheetBesideALargeOne_data()
{
    QTest::addColumn<bool>("selected"); // the large sheet's tab
    QTest::newRow("its tab not selected") << false;
    QTest::newRow("its tab selected") << true;
}

// The export reads only the sheet it writes: a sheet far above what one part may take when read is left
// as it is, or copied as it is read with its tab's selection cleared. The save holds neither the old
// file nor the new one in memory, only that copy deflated.
void tst_Workbook::takesANewSheetBesideALargeOne()
{
    QFETCH(bool, selected);
    const QString path = m_dir.filePath(QStringLiteral("大账-%1.xlsx").arg(selected));
    const QString part = QStringLiteral("xl/worksheets/sheet1.xml");
    QByteArray expected;
    QVERIFY(writeLargeSheet(path, selected, &expected));
    const qint64 fileBytes = QFileInfo(path).size();
    // Larger than 8 MB, so holding the old or the new file in memory would break the allowance of
    // 4 MB below. The upper bound confirms that it is the deflated size.
    QVERIFY(fileBytes > 8 * 1024 * 1024 && fileBytes < 16 * 1024 * 1024);
    QString error;
    {
        Workbook book;
        Worksheet *sheet = book.open(path, &error) ? book.sheetToWrite(QStringLiteral("新表"), &error) : nullptr;
        QVERIFY2(sheet && sheet->setText(1, 1, QStringLiteral("新内容"), &error), qPrintable(error));
        // Measured from here, after opening and writing the cell, so the peak is that of the save
        // alone.
        const long startKb = PeakMemory::start();
        QVERIFY2(book.save(&error), qPrintable(error));
        const qint64 savePeak = qint64(PeakMemory::addedKb(startKb)) * 1024;
        // When the tab was selected the changed copy is held deflated, which takes about as much
        // as the file. Otherwise the sheet is passed on from the old file and no such allowance is
        // made.
        const qint64 copy = selected ? fileBytes : 0;
        QVERIFY2(savePeak < copy + 4 * 1024 * 1024, qPrintable(QString::number(savePeak / 1024 / 1024)));
    }
    Workbook book;
    QVERIFY(book.open(path));
    QCOMPARE(book.sheetNames(), (QStringList{"Sheet1", "新表"}));
    // Reads the small sheet alone; asking for the large one would be refused for its size.
    QCOMPARE(book.sheet(QStringLiteral("新表"))->text(1, 1), QStringLiteral("新内容"));
    XlsxPackage package;
    QVERIFY(package.open(path, nullptr));
    QCryptographicHash kept(QCryptographicHash::Sha256);
    qint64 size = 0;
    // The part is read in pieces, since it is larger than what may be read whole, and just its
    // size and hash are kept.
    QVERIFY(package.readPieces(part, [&](QByteArrayView piece) { size += piece.size(); kept.addData(piece); return true; }, &error));
    // Guards the test itself: if the limit were raised above this sheet, the test would no longer
    // show anything.
    QVERIFY(size > XlsxPackage::kMaxPartBytes);
    // One hash serves both rows, because it was taken over the text without the selection.
    QCOMPARE(kept.result(), expected);
}

void tst_Workbook::unselectsSheetsItDoesNotRead_data()
{
    QTest::addColumn<QByteArray>("sheet"); // the sheet the export does not write
    QTest::addColumn<QByteArray>("kept");  // the same after the export
    const QByteArray worksheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QByteArray properties = "<sheetPr><tabColor rgb=\"FFFF0000\"/></sheetPr><dimension ref=\"A1\"/>";
    const QByteArray unselected = "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    const QByteArray rows = "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>";
    // The declaration, the tab colour and the dimension stand before the views and have to come
    // back unchanged.
    QTest::newRow("selected")
        << declaration + worksheet + properties + "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>" + rows
        << declaration + worksheet + properties + unselected + rows;
    // XML allows single quotes and "true" as well as "1". The view is expected to come back with
    // double quotes, since that element is written anew.
    QTest::newRow("selected, in single quotes as true")
        << worksheet + "<sheetViews><sheetView tabSelected='true' workbookViewId='0'/></sheetViews>" + rows
        << worksheet + unselected + rows;
    // Begins with a byte order mark, puts a prefix on every element and names the views in a
    // comment. A plain text search for "<sheetViews>" would stop at the comment and miss the real
    // element.
    const QByteArray prefixed = "\xEF\xBB\xBF<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                "<!-- <sheetViews> --><x:dimension ref=\"A1\"/>";
    const QByteArray prefixedRows = "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>1</x:v></x:c></x:row></x:sheetData>"
                                    "</x:worksheet>";
    // The view also has a child here, so clearing the flag must not cost the selection inside it.
    QTest::newRow("selected, with a prefix and a comment naming views")
        << prefixed + "<x:sheetViews><x:sheetView tabSelected=\"1\" workbookViewId=\"0\"><x:selection activeCell=\"B2\"/>"
                      "</x:sheetView></x:sheetViews>" + prefixedRows
        << prefixed + "<x:sheetViews><x:sheetView workbookViewId=\"0\"><x:selection activeCell=\"B2\"/></x:sheetView>"
                      "</x:sheetViews>" + prefixedRows;
    const QByteArray selected = "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>";
    // 7168 times 10 bytes, or 71 680, which is past the 65 536 that the test allows for a part
    // read whole.
    const QByteArray longComment = "<!--" + QByteArray("a comment ").repeated(7 * 1024) + "-->";
    QTest::newRow("selected, after a comment of 70 kB")
        << worksheet + longComment + selected + rows << worksheet + longComment + unselected + rows;
    // XML ends a comment at the first "--", which must be followed by '>'.
    for (const QByteArray open : {"<!-->", "<!--->"}) {
        // In "<!-->" the comment has just begun: the '>' already belongs to its text, and it runs
        // on to the "-->" at the end. The view inside is no view, and the selected one behind it
        // must be found.
        const QByteArray commented = open + unselected + "-->";
        QTest::newRow(("selected, after views commented out from " + open).constData())
            << worksheet + commented + selected + rows << worksheet + commented + unselected + rows;
    }
    // &#45; stands for '-', but references are not resolved in a comment, so these two do not end
    // it. The selected view is comment text to its last character and must stay as it is.
    const QByteArray dashes = "<!--><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><selection sqref=\"&#45;&#45;\"/>"
                              "</sheetView></sheetViews>-->";
    QTest::newRow("selected views commented out, holding escaped dashes")
        << worksheet + dashes + unselected + rows << worksheet + dashes + unselected + rows;
    // A flag that is written but off needs no change, so the sheet comes back byte for byte, flag
    // included.
    const QByteArray notSelected = worksheet + "<sheetViews><sheetView tabSelected=\"0\" workbookViewId=\"0\"/></sheetViews>" + rows;
    QTest::newRow("not selected") << notSelected << notSelected;
    QTest::newRow("no views") << worksheet + properties + rows << worksheet + properties + rows;
}

// Only the head of a sheet the export does not write is read; the rest comes back byte for byte.
void tst_Workbook::unselectsSheetsItDoesNotRead()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QByteArray, kept);
    const QString path = m_dir.filePath(QStringLiteral("选中-%1.xlsx").arg(QTest::currentDataTag()));
    const QString part = QStringLiteral("xl/worksheets/sheet1.xml");
    QVERIFY(writeCraftedWorkbook(path, {{part, sheet}}));
    QString error;
    {
        // Read whole, the longest of these sheets would be refused.
        XlsxPackage::setMaxPartBytes(64 * 1024);
        // The guard ends with this block, so the part is read back below under the normal limit.
        // The longest of the sheets would not fit the lowered one.
        const auto restore = qScopeGuard([] { XlsxPackage::setMaxPartBytes(XlsxPackage::kMaxPartBytes); });
        // The export goes into a sheet that does not exist yet, which leaves sheet1.xml as the one
        // not written.
        QVERIFY2(writesInto(path, QStringLiteral("新表"), &error), qPrintable(error));
    }
    XlsxPackage package;
    QByteArray written;
    // Read as raw bytes from the package, so the comparison sees quotes, prefixes and comments
    // that a parsed sheet would hide.
    QVERIFY(package.open(path, nullptr) && package.read(part, &written, nullptr));
    QCOMPARE(written, kept);
    if (!Python::hasOpenpyxl())
        return;
    const QJsonObject shown = runPython("import json, sys, openpyxl\n"
                                        "b = openpyxl.load_workbook(sys.argv[1])\n"
                                        "print(json.dumps({'selected': [w.title for w in b.worksheets if w.sheet_view.tabSelected]}))\n",
                                        {path});
    // Read by another program, the sheet just written is the one tab selected.
    QCOMPARE(toStringList(shown.value(QStringLiteral("selected"))), QStringList{QStringLiteral("新表")});
}

void tst_Workbook::unselectsASheetReadAfterTheExportChoseItsOwn()
{
    const QString path = m_dir.filePath(QStringLiteral("选中后读.xlsx"));
    const QString part = QStringLiteral("xl/worksheets/sheet1.xml");
    QVERIFY(writeCraftedWorkbook(path, {{part, "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                                "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                                                "<sheetData/></worksheet>"}}));
    {
        Workbook book;
        // The order matters here: the export chooses its sheet first, and Sheet1 is read
        // afterwards. A sheet loaded after the choice must still lose its selection, although it
        // is then saved from memory.
        QVERIFY(book.open(path) && book.sheetToWrite(QStringLiteral("新表")) && book.sheet(QStringLiteral("Sheet1")));
        QVERIFY(book.save());
    }
    XlsxPackage package;
    QByteArray written;
    QVERIFY(package.open(path, nullptr) && package.read(part, &written, nullptr));
    QVERIFY2(!written.contains("tabSelected"), written.constData());
}

// Rows of numbers that deflate to a quarter of their text.
QByteArray varyingRows(int count)
{
    QByteArray rows;
    // A fixed start gives the same rows on each run, so the deflated sizes that the limits are set
    // against do not vary.
    quint32 next = 12345;
    for (int row = 1; row <= count; ++row) {
        rows += "<row r=\"" + QByteArray::number(row) + "\">";
        for (char column = 'A'; column <= 'D'; ++column) {
            // The unsigned product wraps around at 32 bits, which is intended: it yields digits
            // with no pattern, so they deflate poorly.
            next = next * 1664525u + 1013904223u;
            rows += "<c r=\"" + column + QByteArray::number(row) + "\"><v>" + QByteArray::number(next) + "</v></c>";
        }
        rows += "</row>";
    }
    return rows;
}

void tst_Workbook::streamsSheetsOutsideTheMemoryLimit_data()
{
    QTest::addColumn<QByteArray>("rows");    // of each of three selected sheets, past 0.5 MB
    QTest::addColumn<qint64>("streamLimit"); // of one part, in bytes
    QTest::addColumn<QString>("refusal");    // empty when the export is taken
    // 39 bytes repeated 16 384 times are 638 976 bytes, past the 0.5 MB that the test demands.
    // Three such sheets inflate to 1.8 MB, past the memory limit of 1 MB, yet deflate to almost
    // nothing.
    const QByteArray alike = QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").repeated(16 * 1024);
    QTest::newRow("selected sheets streamed past the memory limit together")
        << alike << XlsxPackage::kMaxStreamBytes << QString();
    // The same rows, with the bound for one streamed part set to 512 kB. The message gives it as
    // 0.5 MB.
    QTest::newRow("a selected sheet streaming past its own limit")
        << alike << qint64(512 * 1024) << QStringLiteral("部件 xl/worksheets/sheet1.xml 解压后超过 0.5 MB，文件太大");
    // Their copies deflate to 0.15 MB, and 0.45 MB, each.
    QTest::newRow("selected sheets whose copies are within the memory limit together")
        << varyingRows(4000) << XlsxPackage::kMaxStreamBytes << QString();
    // Three copies of 0.45 MB make 1.35 MB and pass the limit of 1 MB, where three of 0.15 MB stay
    // below it. The expected text stops before the sheet's number and so leaves open at which part
    // it happens.
    QTest::newRow("selected sheets whose copies are past the memory limit together")
        << varyingRows(12000) << XlsxPackage::kMaxStreamBytes
        << QStringLiteral("工作簿读入内存后超过 1 MB(读到部件 xl/worksheets/sheet");
}

// A selected sheet the export does not write is copied as it is read, a few kB held at a time, and
// deflated: its copy takes what it deflates to of what the workbook may hold in memory until the save,
// and what it inflates to has a bound of its own.
void tst_Workbook::streamsSheetsOutsideTheMemoryLimit()
{
    QFETCH(QByteArray, rows);
    QFETCH(qint64, streamLimit);
    QFETCH(QString, refusal);
    const QString path = m_dir.filePath(QStringLiteral("流-%1.xlsx").arg(QTest::currentDataTag()));
    QVERIFY(rows.size() > 512 * 1024);
    // All three sheets are selected, so an export into a fourth has to copy each of them.
    QVERIFY(writeSheets(path, 3, rows, "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"));
    const QByteArray before = fileBytes(path);
    XlsxPackage::setMaxLoadBytes(1024 * 1024);
    XlsxPackage::setMaxStreamBytes(streamLimit);
    // Both limits are put back together, also when a check returns early.
    const auto restore = qScopeGuard([] {
        XlsxPackage::setMaxLoadBytes(XlsxPackage::kMaxLoadBytes);
        XlsxPackage::setMaxStreamBytes(XlsxPackage::kMaxStreamBytes);
    });
    QString error;
    // The export goes into a new sheet, so none of the three is read as cells; they are streamed
    // alone.
    QCOMPARE(writesInto(path, QStringLiteral("新表"), &error), refusal.isEmpty());
    if (!refusal.isEmpty()) {
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // Refusal comes before the file is replaced, so the old one is unchanged.
        QCOMPARE(fileBytes(path), before);
        return;
    }
    XlsxPackage package;
    QByteArray written;
    QVERIFY(package.open(path, nullptr) && package.read(QStringLiteral("xl/worksheets/sheet3.xml"), &written, nullptr));
    // The last of the three is checked to its end: the rows and the closing tags have to follow
    // the changed view unaltered.
    QVERIFY(written.endsWith(rows + "</sheetData></worksheet>"));
    // On failure the first 200 bytes are shown, where the view stands, rather than half a megabyte
    // of rows.
    QVERIFY2(!written.contains("tabSelected"), written.left(200).constData());
}

void tst_Workbook::readsRowsWrittenOutOfOrderInLinearTime_data()
{
    QTest::addColumn<bool>("rowPerCell");
    QTest::addColumn<bool>("leftwards");
    // 131 072 row elements of one cell, all for row 1. A reader that goes through the earlier ones
    // for each new element takes time with the square of their number.
    QTest::newRow("a row element per cell, all numbered 1") << true << false;
    // Each cell belongs before the one read just before it, the worst order for a reader that
    // keeps cells sorted by inserting them.
    QTest::newRow("one row, cells from the last column back") << false << true;
}

// Read in about the time the same cells take written in order, not in time that grows
// with the square of the row elements or the cells.
void tst_Workbook::readsRowsWrittenOutOfOrderInLinearTime()
{
    QFETCH(bool, rowPerCell);
    QFETCH(bool, leftwards);
    // Eight times the 16 384 columns, so each column is written eight times over.
    constexpr int kCells = 128 * 1024;
    const QString path = m_dir.filePath(QStringLiteral("乱序-%1-%2.xlsx").arg(rowPerCell).arg(leftwards));
    const QString inOrder = m_dir.filePath(QStringLiteral("顺序.xlsx"));
    QVERIFY(writeSheets(path, 1, rowsOutOfOrder(kCells, rowPerCell, leftwards)));
    QVERIFY(writeSheets(inOrder, 1, rowsInOrder(kCells)));
    // The sheet belongs to the workbook, so the last workbook read is kept here for the checks
    // that follow the timing.
    std::unique_ptr<Workbook> book;
    Worksheet *sheet = nullptr;
    const auto read = [&](const QString &file) {
        return leastMs([&] {
            book = std::make_unique<Workbook>();
            sheet = book->open(file) ? book->sheet(QStringLiteral("Sheet1")) : nullptr;
        });
    };
    // The time for the orderly file is the yardstick: it adapts to the speed of the machine, which
    // a fixed number of milliseconds would not.
    const double floorMs = read(inOrder);
    QVERIFY(sheet);
    // Row 16 384 is the last of the orderly file, and its cells hold the row number, so the whole
    // file was read before its time is trusted.
    QCOMPARE(sheet->text(kCells / 8, 8), QString::number(kCells / 8));
    const double ms = read(path);
    QVERIFY(sheet);
    // Of the cells of one column, the one written first is read.
    QCOMPARE(sheet->text(1, leftwards ? kLastColumn : 1), QStringLiteral("0"));
    // Cell 16 383 is the first to fall on the other end of the row, so that end holds 16 383.
    QCOMPARE(sheet->text(1, leftwards ? 1 : kLastColumn), QString::number(kLastColumn - 1));
    // Repeated elements and columns must merge into a single row that spans all columns.
    QCOMPARE(sheet->usedRange(), (CellRange{1, 1, 1, kLastColumn}));
    qInfo("%d cells: %.1f ms, in order %.1f ms", kCells, ms, floorMs);
    // Below 20 ms the ratio would rest on measuring noise.
    if (floorMs < 20)
        QSKIP("the sheet in order read too fast to time");
    // The factor of 4 leaves room for the extra work of wrong order. Growth with the square would
    // exceed it many times over at this number of cells.
    QVERIFY2(ms < 4 * floorMs, qPrintable(QStringLiteral("%1 ms, in order %2 ms").arg(ms).arg(floorMs)));
}

// A program that writes a row number twice gives it two sets of attributes: the saved row keeps
// the first, as an XML reader takes only one of each.
void tst_Workbook::rowNumberWrittenAgainSavesAsOneRow()
{
    SKIP_WITHOUT_OPENPYXL();
    const QString path = m_dir.filePath(QStringLiteral("row-twice.xlsx"));
    // Both elements carry ht and customHeight with different heights. Putting both sets on one
    // element would repeat attribute names, which is not well-formed XML.
    QVERIFY(writeSheets(path, 1,
                        "<row r=\"1\" ht=\"20\" customHeight=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                        "<row r=\"1\" ht=\"30\" customHeight=\"1\"><c r=\"B1\"><v>2</v></c></row>"));
    QString error;
    // The write into A1 forces the sheet to be saved anew from its cells, and the two elements
    // then have to become one.
    QVERIFY2(writesIntoSheet1(path, &error), qPrintable(error));
    const QJsonObject cells =
        runPython(kReadBackScript, {path}).value(QStringLiteral("Sheet1")).toObject().value(QStringLiteral("cells")).toObject();
    QCOMPARE(cells.value(QStringLiteral("A1")).toObject().value(QStringLiteral("shown")).toString(), QStringLiteral("新内容"));
    // The cell of the second element is kept, although that element's height is not.
    QCOMPARE(cells.value(QStringLiteral("B1")).toObject().value(QStringLiteral("shown")).toString(), QStringLiteral("2"));
}

int main(int argc, char *argv[])
{
    // Needed in both modes, as QProcess and applicationFilePath() rely on an application object.
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Checked before QTest sees the arguments, because it would reject an option it does not know.
    // value() gives an empty string when there is no such argument, so a normal start falls
    // through.
    if (arguments.value(1) == kWriteInChild)
        return writeInChild(arguments.value(2));
    tst_Workbook test;
    // QTEST_MAIN would set this by itself; a main() of one's own has to do it, so that QTest can
    // find files relative to the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_workbook.moc"
