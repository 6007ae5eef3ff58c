/*
 * Prints generated grids through PrintGrid into a PDF in a temporary folder and checks the text of
 * its pages and the message boxes that came up. Before each test, init points the settings, the
 * PDF output and the responder at fresh ones. How many rows fill a page is measured on a long
 * report, and the page-break tests build their row counts on that. The full-disk cases run this
 * same program as a child process: main sends it to printOntoAFullDisk, and its standard output is
 * compared with the same text that the in-process cases put together themselves.
 */
#include "reporting/PrintGrid.h"
#include "ui/FlexGrid.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "session/core/LoginRecord.h"
#include "support/FileSizeLimit.h"
#include "support/PdfText.h"
#include "support/SmallDisk.h"
#include "support/TestResponder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

// The test program run again as a second process that prints onto a disk of its own.
const char kFullDiskChild[] = "--print-onto-a-full-disk";
// The child's exit code when the mount was refused, on which the parent skips instead of failing.
// It has to differ from 0 and 1, which the child returns for a finished run and for a failed
// preparation.
constexpr int kCannotMount = 77;

// A grid of `rows` data rows: 序 | 名称 (merging) | 金额 (right-aligned) | hidden id.
std::unique_ptr<FlexGrid> reportGrid(int rows, const std::function<QString(int)> &name = {})
{
    auto grid = std::make_unique<FlexGrid>();
    grid->setCols(4);
    // Row 0 holds the headings, so reportGrid(3) makes a grid of four rows and reportGrid(0) one
    // of headings alone.
    grid->setRows(rows + 1);
    const QStringList headings = {QStringLiteral("序"), QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("ID")};
    for (int c = 0; c < 4; ++c)
        grid->setTextMatrix(0, c, headings[c]);
    for (int r = 1; r <= rows; ++r) {
        // Padded to four digits, as row 7 gives R0007, because rowsOn counts rows by looking for
        // exactly this shape.
        grid->setTextMatrix(r, 0, QStringLiteral("R%1").arg(r, 4, 10, QLatin1Char('0')));
        // The default names all differ, so nothing merges in this column unless a test passes
        // names that repeat.
        grid->setTextMatrix(r, 1, name ? name(r) : QStringLiteral("名%1").arg(r));
        grid->setTextMatrix(r, 2, QStringLiteral("%1.50").arg(r));
        grid->setTextMatrix(r, 3, QStringLiteral("ID%1").arg(r));
    }
    grid->setColWidth(0, 900);
    grid->setColWidth(1, 2400);
    grid->setColWidth(2, 1500);
    grid->setColWidth(3, 800);
    grid->setColAlignment(2, FlexGrid::RightCenter);
    grid->setMergeCol(1, true);
    grid->setRowHeight(0, 300);
    return grid;
}

// A report printed before, in the folder the next one fails to be written into.
const QByteArray kEarlierReport = "%PDF-1.4 an earlier report";
const QString kEarlierReportKept = QStringLiteral("report.pdf kept");

// True only when the whole report has reached the file. QFile buffers its writes, so without the
// flush a disk with no room left could go unnoticed here.
bool writeEarlierReport(const QString &pdf)
{
    QFile file(pdf);
    return file.open(QIODevice::WriteOnly) && file.write(kEarlierReport) == kEarlierReport.size() && file.flush();
}

// The files left in the PDF's folder, and whether the earlier report there is as it was.
QString folderAfter(const QString &pdf)
{
    const QFileInfo info(pdf);
    QFile file(pdf);
    // A report that is missing or can't be opened counts as changed, just like one with other
    // contents.
    const bool kept = file.open(QIODevice::ReadOnly) && file.readAll() == kEarlierReport;
    // Hidden files are listed too, so a temporary file left by a failed print shows up in the
    // text. Only a folder holding nothing but the untouched report gives "report.pdf kept".
    return info.dir().entryList(QDir::Files | QDir::Hidden).join(u' ') + (kept ? QStringLiteral(" kept") : QStringLiteral(" changed"));
}

// Relies on the first column of reportGrid: each printed data row brings one label such as R0012,
// and the heading row brings none.
int rowsOn(const QString &page)
{
    return int(page.count(QRegularExpression(QStringLiteral("R\\d{4}"))));
}

} // namespace

class tst_PrintGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageCounts_data();
    void pageCounts();
    void headingAndTail();
    void mergedRunBreaksAtThePage();
    void paperWidthQuestion_data();
    void paperWidthQuestion();
    void firmHeading();
    void failuresAreReported_data();
    void failuresAreReported();
    void unfinishedFileIsReported_data();
    void unfinishedFileIsReported();

private:
    // Prints a report of its own to m_pdf, so call it before the print whose pages are to be read.
    int rowsPerPage();
    QStringList printAndRead(FlexGrid *grid, bool signLine = true, const QString &subTitle = {});

    // Outlives cleanup: the folder goes when the next init puts another in its place, or with the
    // test object.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the answers queued for questions and records the boxes shown. It is reset in cleanup,
    // so two responders never exist side by side.
    std::unique_ptr<TestResponder> m_responder;
    QString m_pdf;
};

void tst_PrintGrid::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // With a new folder for each test, the FirmHeading that firmHeading stores can't reach the
    // headings of the tests after it.
    Settings::useFolder(m_dir->path());
    m_pdf = m_dir->filePath(QStringLiteral("report.pdf"));
    Printer::setPdfOutput(m_pdf);
    m_responder = std::make_unique<TestResponder>();
    // A global that PrintGrid puts in the heading; headingAndTail looks for this very name and
    // firmHeading for its absence.
    UserCompanyName = QStringLiteral("星河物业管理有限公司");
}

void tst_PrintGrid::cleanup()
{
    Printer::setPdfOutput({});
    m_responder.reset();
}

QStringList tst_PrintGrid::printAndRead(FlexGrid *grid, bool signLine, const QString &subTitle)
{
    // Removed first, so that pages of an earlier print can't be taken for those of this one. A
    // print that returns false gives an empty list.
    QFile::remove(m_pdf);
    if (!PrintGrid(grid, 1, QStringLiteral("现金报销清单"), subTitle, signLine, 1))
        return {};
    return pdfPages(m_pdf);
}

// What one page holds, read off a long report rather than computed again here.
int tst_PrintGrid::rowsPerPage()
{
    // The 300 rows have to run over the first page, for only then is the number of rows on it the
    // number that fits. A failed print gives 0.
    auto grid = reportGrid(300);
    const QStringList pages = printAndRead(grid.get());
    return pages.isEmpty() ? 0 : rowsOn(pages.first());
}

void tst_PrintGrid::pageCounts_data()
{
    QTest::addColumn<int>("extraRows"); // beyond one full page
    QTest::addColumn<int>("pages");
    QTest::newRow("exactly one page") << 0 << 1;
    QTest::newRow("one row more") << 1 << 2;
    // The -1 is a mark and no count: pageCounts then prints four full pages and three rows, and
    // replaces the 0 by 5 before comparing.
    QTest::newRow("many pages") << -1 << 0; // computed below
}

void tst_PrintGrid::pageCounts()
{
    QFETCH(int, extraRows);
    QFETCH(int, pages);
    const int perPage = rowsPerPage();
    // Stops here when the measuring print failed and gave 0, since the row counts below would mean
    // nothing.
    QVERIFY(perPage > 10);
    // If a page held 40 rows, the three cases would print 40, 41 and 163 rows on 1, 2 and 5 pages.
    const int rows = extraRows >= 0 ? perPage + extraRows : perPage * 4 + 3;
    if (extraRows < 0)
        pages = 5;
    auto grid = reportGrid(rows);
    const QStringList printed = printAndRead(grid.get());
    QCOMPARE(printed.size(), pages);
    // The sum over all pages shows that no row is lost or printed twice at a page break.
    int total = 0;
    for (int i = 0; i < printed.size(); ++i) {
        QVERIFY2(printed[i].contains(QStringLiteral("第%1页 共%2页").arg(i + 1).arg(pages)), qPrintable(printed[i]));
        total += rowsOn(printed[i]);
    }
    QCOMPARE(total, rows);
    // The first page must be full before a second begins: 41 rows at 40 a page split into 40 and
    // 1, not 39 and 2.
    QCOMPARE(rowsOn(printed.first()), qMin(rows, perPage));
}

void tst_PrintGrid::headingAndTail()
{
    auto grid = reportGrid(3);
    const QStringList pages = printAndRead(grid.get(), true, QStringLiteral("日期范围：2023-06-01-2023-06-30"));
    QCOMPARE(pages.size(), 1);
    const QString page = pages.first();
    for (const QString &text : {QStringLiteral("星河物业管理有限公司"), QStringLiteral("现金报销清单"),
                                QStringLiteral("日期范围：2023-06-01-2023-06-30"), QStringLiteral("名称"),
                                QStringLiteral("3.50"), QStringLiteral("审核"), QStringLiteral("制单"),
                                QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                                QStringLiteral("第1页 共1页")})
        QVERIFY2(page.contains(text), qPrintable(text + QStringLiteral(" missing in\n") + page));
    // Row 1 has ID1 in its fourth column, which has a width of 800 like a visible one, so the text
    // would be on the page if that column were printed.
    QVERIFY2(!page.contains(QStringLiteral("ID1")), "the left-out column is not printed");

    // The same grid without the sign line: 审核 was on the page above and must now be gone.
    const QStringList unsigned_ = printAndRead(grid.get(), false);
    QVERIFY(!unsigned_.first().contains(QStringLiteral("审核")));

    // A list without data is still printed, as one page with its headings and page number, and is
    // not refused.
    auto empty = reportGrid(0);
    const QStringList emptyPages = printAndRead(empty.get());
    QCOMPARE(emptyPages.size(), 1);
    QVERIFY(emptyPages.first().contains(QStringLiteral("名称")));
    QVERIFY(emptyPages.first().contains(QStringLiteral("第1页 共1页")));
}

void tst_PrintGrid::mergedRunBreaksAtThePage()
{
    const int perPage = rowsPerPage();
    // The last three rows of page 1 and the first two of page 2 share a name.
    auto grid = reportGrid(perPage + 5, [perPage](int r) {
        // At 40 rows a page this names rows 38 to 42 alike: 38, 39 and 40 end page 1, 41 and 42
        // begin page 2.
        return r > perPage - 3 && r <= perPage + 2 ? QStringLiteral("同名单位") : QStringLiteral("名%1").arg(r);
    });
    const QStringList pages = printAndRead(grid.get());
    QCOMPARE(pages.size(), 2);
    // A merged run shows its name once, and a run cut by the page break shows it again on the next
    // page. One count of 2 and one of 0 would mean the second part stands there without a name.
    QCOMPARE(pages[0].count(QStringLiteral("同名单位")), 1);
    QCOMPARE(pages[1].count(QStringLiteral("同名单位")), 1);
    // Empty texts never merge, equal texts in a plain column never do.
    auto plain = reportGrid(4, [](int) { return QStringLiteral("甲"); });
    // reportGrid turns merging on for this column, so it is turned off before the print; the four
    // equal names then appear four times.
    plain->setMergeCol(1, false);
    QCOMPARE(printAndRead(plain.get()).first().count(QStringLiteral("甲")), 4);
}

void tst_PrintGrid::paperWidthQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("printed");
    // Yes gives the print up, so PrintGrid returns false and leaves no file; No prints despite the
    // width.
    QTest::newRow("yes: change the set-up") << int(Dialogs::Answer::Yes) << false;
    QTest::newRow("no: print anyway") << int(Dialogs::Answer::No) << true;
}

void tst_PrintGrid::paperWidthQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, printed);
    auto grid = reportGrid(2);
    // With 900 and 1500 beside it the printed columns come to 22400, too wide for the paper, which
    // brings up the question.
    grid->setColWidth(1, 20000);
    // Queued before the call, because the question is asked and answered while PrintGrid runs.
    m_responder->answers.enqueue(Dialogs::Answer(answer));
    QFile::remove(m_pdf);
    QCOMPARE(PrintGrid(grid.get(), 1, QStringLiteral("宽表"), {}, true, 1), printed);
    QCOMPARE(m_responder->texts(),
             QStringList{QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\n是否要修改打印设置？")});
    QCOMPARE(m_responder->messages.first().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(QFile::exists(m_pdf), printed);
}

void tst_PrintGrid::firmHeading()
{
    // Stored before the print, which then heads the page with this text in place of the company
    // name, not in addition to it.
    Settings::setValue(QString::fromLatin1(Settings::kOwnSection), QStringLiteral("FirmHeading"), QStringLiteral("固定抬头文字"));
    auto grid = reportGrid(2);
    QFile::remove(m_pdf);
    QVERIFY(PrintGrid2(grid.get(), 1, QStringLiteral("凭证附件清单"), {}, true, 1));
    // value(0) gives an empty text if there is no page, so the check below fails instead of
    // reading past the end of the list.
    const QString page = pdfPages(m_pdf).value(0);
    QVERIFY(page.contains(QStringLiteral("固定抬头文字")));
    QVERIFY(!page.contains(UserCompanyName));
}

void tst_PrintGrid::failuresAreReported_data()
{
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<QString>("message");
    QTest::newRow("file cannot be written") << "/nonexistent-folder/x.pdf" << 300 << "打印失败：";
    // The height goes to the heading row, and 12000 leaves too little of the page for rows; the
    // same grid prints once it is back at 300.
    QTest::newRow("not two rows a page") << "" << 12000 << "纸张太小";
}

void tst_PrintGrid::failuresAreReported()
{
    QFETCH(QString, pdf);
    QFETCH(int, rowHeight);
    QFETCH(QString, message);
    if (!pdf.isEmpty())
        Printer::setPdfOutput(pdf);
    auto grid = reportGrid(3);
    grid->setRowHeight(0, rowHeight);
    QVERIFY(!PrintGrid(grid.get(), 1, QStringLiteral("清单"), {}, true, 1));
    // One failure is told in one box, not once for each step that noticed it.
    QCOMPARE(m_responder->messages.size(), 1);
    QVERIFY2(m_responder->messages.first().text.startsWith(message), qPrintable(m_responder->messages.first().text));
    // The next job starts clean.
    Printer::setPdfOutput(m_pdf);
    grid->setRowHeight(0, 300);
    QVERIFY(PrintGrid(grid.get(), 1, QStringLiteral("清单"), {}, true, 1));
}

void tst_PrintGrid::unfinishedFileIsReported_data()
{
    QTest::addColumn<bool>("diskFull"); // else the file may not grow past 4 KB
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("cause");
    // Three rows fit on one page, so the trouble shows when the file is finished. With 400 rows it
    // comes up earlier, as a new page is begun.
    QTest::newRow("disk full at the end") << true << 3 << "磁盘空间不足";
    QTest::newRow("disk full at a new page") << true << 400 << "磁盘空间不足";
    QTest::newRow("file size limit at the end") << false << 3 << "写入文件时出错";
    QTest::newRow("file size limit at a new page") << false << 400 << "写入文件时出错";
}

// The PDF engine itself says nothing of writes that failed. The report printed before stays as it was.
void tst_PrintGrid::unfinishedFileIsReported()
{
    QFETCH(bool, diskFull);
    QFETCH(int, rows);
    QFETCH(QString, cause);
    // A folder of its own, since the child mounts a file system over it and folderAfter lists
    // whatever is in it.
    const QString pdf = m_dir->filePath(QStringLiteral("disk/report.pdf"));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("disk")));
    QString shown;
    if (diskFull) {
        QProcess child;
        // With the program's name these make the four arguments that main looks for.
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFullDiskChild), pdf, QString::number(rows)});
        QVERIFY(child.waitForFinished(60000));
        if (child.exitCode() == kCannotMount)
            QSKIP("mounting a small file system takes root's rights");
        shown = QString::fromUtf8(child.readAllStandardOutput());
    } else {
        QVERIFY(writeEarlierReport(pdf));
        Printer::setPdfOutput(pdf);
        auto grid = reportGrid(rows);
        {
            // The inner block keeps the limit to the print alone, so that reading the folder and
            // writing the test log come after it.
            FileSizeLimit limit(4096);
            QVERIFY(!PrintGrid(grid.get(), 1, QStringLiteral("清单"), {}, true, 1));
        }
        // Put together just as the child does it, so one comparison serves both ways.
        shown = m_responder->texts().join(u'\n') + u'\n' + folderAfter(pdf);
    }
    // The whole text is compared, so a second box, a leftover file or a damaged earlier report
    // each fail the test. Passing both values to one arg call keeps a percent sign in the path
    // from being taken for a place marker.
    QCOMPARE(shown, QStringLiteral("打印失败：打印作业没有完成，文件 %1 没有写完(%2)\n").arg(pdf, cause) + kEarlierReportKept);
}

namespace {

// The second process: mounts a file system of 64 KB over the PDF's folder, seen by this process
// alone, puts an earlier report there and fills all but 4 KB of it, prints there and writes what
// the user was shown and what the folder holds.
int printOntoAFullDisk(int argc, char *argv[])
{
    const QString pdf = QString::fromLocal8Bit(argv[2]);
    const QByteArray folder = QFile::encodeName(QFileInfo(pdf).absolutePath());
    // Mounted before anything is written there, since a file system mounted over a folder hides
    // what the folder held.
    if (!mountSmallDisk(folder, "64k"))
        return kCannotMount;
    QApplication app(argc, argv);
    QFile filler(QFile::decodeName(folder) + QStringLiteral("/filler"));
    // Of 64 KB this leaves 8; the earlier report, small as it is, takes a block of 4 KB, and 4 KB
    // remain for the print.
    constexpr int kFiller = 56 * 1024;
    if (!writeEarlierReport(pdf) || !filler.open(QIODevice::WriteOnly) || filler.write(QByteArray(kFiller, 'x')) != kFiller
        || !filler.flush())
        return 1;
    // Kept off the small disk, where settings would compete with the print for the last free
    // space.
    QTemporaryDir settings;
    Settings::useFolder(settings.path());
    Printer::setPdfOutput(pdf);
    TestResponder responder;
    auto grid = reportGrid(QByteArray(argv[3]).toInt());
    // The result isn't looked at here: the parent judges by the text written below.
    PrintGrid(grid.get(), 1, QStringLiteral("清单"), {}, true, 1);
    // Removed before the folder is listed, as the parent expects to find report.pdf alone.
    filler.remove();
    std::fputs((responder.texts().join(u'\n') + u'\n' + folderAfter(pdf)).toUtf8().constData(), stdout);
    return 0;
}

} // namespace

// Written out instead of QTEST_MAIN because the child has to be sent off before Qt Test reads the
// arguments, which it would take for its own options.
int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], kFullDiskChild) == 0)
        return printOntoAFullDisk(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_PrintGrid test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printgrid.moc"
