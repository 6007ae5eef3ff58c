#include "reporting/frmToExcel.h"
#include "shell/MDIForm1.h"
#include "platform/FlexGrid.h"
#include "platform/Settings.h"
#include "support/TestResponder.h"
#include "support/Xlsx.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::unique_ptr<FlexGrid> listGrid(const QList<QStringList> &rows, int fixedRows = 1)
{
    auto grid = std::make_unique<FlexGrid>();
    grid->setCols(rows.first().size());
    grid->setRows(rows.size());
    grid->setFixedRows(fixedRows);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setTextMatrix(r, c, rows[r][c]);
    }
    for (int c = 0; c < grid->cols(); ++c) {
        grid->setColWidth(c, 1500);
        grid->setFixedAlignment(c, FlexGrid::CenterCenter);
    }
    return grid;
}

QJsonObject cell(const QJsonObject &sheet, const QString &ref)
{
    return sheet[QStringLiteral("cells")].toObject()[ref].toObject();
}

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
    void reExportLeavesNothingOfTheFirst();
    void otherSheetsSurvive();
    void textStaysText_data();
    void textStaysText();
    void columnChoice();
    void refusals_data();
    void refusals();

private:
    frmToExcel *exportTo(FlexGrid *grid, const QString &path, const QString &sheet = QStringLiteral("现金报销清单"));

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TestResponder> m_responder;
};

void tst_ToExcel::initTestCase()
{
    if (!openpyxlAvailable())
        QSKIP("python3-openpyxl is needed to read the workbooks back");
}

void tst_ToExcel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Settings::useFolder(m_dir->path());
    m_responder = std::make_unique<TestResponder>();
}

void tst_ToExcel::cleanup()
{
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
    window->Config(grid, sheet, sheet);
    window->Text1[0]->setText(path);
    window->Check1->setChecked(false);
    window->exportButton->trigger();
    return window;
}

void tst_ToExcel::writesTheTitleBlockAndTable()
{
    auto grid = listGrid({{"序", "名称", "金额"}, {"1", "甲", "2.5"}, {"2", "乙", "10"}, {"3", "丙", "-3.25"}});
    const QString path = m_dir->filePath(QStringLiteral("清单.xlsx"));
    frmToExcel *window = frmToExcel::instance();
    window->setTag(QStringLiteral("票据本编号00012"));
    window->Config(grid.get(), QStringLiteral("现金报销清单"), QStringLiteral("现金报销清单"));
    window->Text1[0]->setText(path);
    window->exportButton->trigger();
    QVERIFY(m_responder->messages.isEmpty());
    QCOMPARE(m_responder->opened, QStringList{path}); // "start Excel" opens the saved file
    QVERIFY(!frmToExcel::instance()->isVisible());

    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    QCOMPARE(cell(sheet, "A1")[QStringLiteral("v")].toString(), QStringLiteral("现金报销清单"));
    QCOMPARE(cell(sheet, "A2")[QStringLiteral("v")].toString(), QStringLiteral("票据本编号00012"));
    QCOMPARE(cell(sheet, "A3")[QStringLiteral("v")].toString(),
             QStringLiteral("打印日期：") + QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")));
    QCOMPARE(cell(sheet, "A4")[QStringLiteral("v")].toString(), QStringLiteral("序"));
    QCOMPARE(cell(sheet, "C7")[QStringLiteral("v")].toDouble(), -3.25);
    QCOMPARE(cell(sheet, "C5")[QStringLiteral("t")].toString(), QStringLiteral("n"));
    QCOMPARE(merged(sheet), (QStringList{"A1:C1", "A2:C2", "A3:C3"}));
    QCOMPARE(sheet[QStringLiteral("dims")].toString(), QStringLiteral("A1:C7"));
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
    QVERIFY(!cell(sheet, "A3")[QStringLiteral("border")].toBool());
    // 1500 twips give Excel's column width 15 characters (stored with the cell padding).
    const double width = sheet[QStringLiteral("widths")].toObject()[QStringLiteral("B")].toDouble();
    QVERIFY2(width >= 15 && width < 16, qPrintable(QString::number(width)));
}

void tst_ToExcel::twoRowHeadings()
{
    auto grid = listGrid({{"日期", "金额", "金额"}, {"日期", "借方", "贷方"}, {"2023-06-09", "5", "7"}}, 2);
    const QString path = m_dir->filePath(QStringLiteral("two.xlsx"));
    frmToExcel *window = frmToExcel::instance();
    window->Config(grid.get(), QStringLiteral("表"), QStringLiteral("表"));
    QCOMPARE(window->Grid1->textMatrix(0, 0), QStringLiteral("日期"));
    QCOMPARE(window->Grid1->textMatrix(0, 1), QStringLiteral("金额(借方)"));
    exportTo(grid.get(), path, QStringLiteral("表"));
    QVERIFY2(m_responder->messages.isEmpty(), qPrintable(m_responder->texts().join(u'|')));
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("表")].toObject();
    QVERIFY(merged(sheet).contains(QStringLiteral("B4:C4")));
    QVERIFY(merged(sheet).contains(QStringLiteral("A4:A5")));
    QVERIFY(!merged(sheet).contains(QStringLiteral("B4:B5")));
    QCOMPARE(cell(sheet, "B5")[QStringLiteral("v")].toString(), QStringLiteral("借方"));
    QCOMPARE(cell(sheet, "C5")[QStringLiteral("v")].toString(), QStringLiteral("贷方"));
}

void tst_ToExcel::reExportLeavesNothingOfTheFirst()
{
    const QString path = m_dir->filePath(QStringLiteral("again.xlsx"));
    auto big = listGrid({{"甲", "乙", "丙", "丁"}, {"1", "2", "3", "4"}, {"5", "6", "7", "8"}, {"9", "10", "11", "12"}});
    exportTo(big.get(), path);
    auto small = listGrid({{"新"}, {"x"}});
    exportTo(small.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    QCOMPARE(cell(sheet, "A4")[QStringLiteral("v")].toString(), QStringLiteral("新"));
    for (const QString &ref : sheet[QStringLiteral("cells")].toObject().keys()) {
        const QJsonObject c = cell(sheet, ref);
        QVERIFY2(c[QStringLiteral("v")].isNull() || ref.startsWith(u'A'), qPrintable(ref));
        QVERIFY2(!c[QStringLiteral("border")].toBool() || ref == QLatin1String("A4") || ref == QLatin1String("A5"), qPrintable(ref));
    }
}

void tst_ToExcel::otherSheetsSurvive()
{
    const QString path = m_dir->filePath(QStringLiteral("existing.xlsx"));
    QVERIFY(runOpenpyxl(QStringLiteral("import openpyxl, sys\n"
                                       "b = openpyxl.Workbook(); s = b.active; s.title = '台账'\n"
                                       "s['A1'] = '保留'; s['B2'] = 42; s['C3'] = '=B2*2'\n"
                                       "b.save(sys.argv[1])\n"),
                        path));
    auto grid = listGrid({{"名称"}, {"甲"}});
    exportTo(grid.get(), path);
    QVERIFY(m_responder->messages.isEmpty());
    const QJsonObject book = readWorkbook(path);
    QCOMPARE(book[QStringLiteral("sheets")].toArray().size(), 2);
    const QJsonObject kept = book[QStringLiteral("data")].toObject()[QStringLiteral("台账")].toObject();
    QCOMPARE(cell(kept, "A1")[QStringLiteral("v")].toString(), QStringLiteral("保留"));
    QCOMPARE(cell(kept, "B2")[QStringLiteral("v")].toInt(), 42);
    QCOMPARE(cell(kept, "C3")[QStringLiteral("v")].toString(), QStringLiteral("=B2*2"));
}

void tst_ToExcel::textStaysText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::newRow("card number") << "6222000012345678901" << "s";
    QTest::newRow("leading zero") << "0012" << "s";
    QTest::newRow("trailing decimal zero") << "2.50" << "s";
    QTest::newRow("identity number") << "11010119900101123X" << "s";
    QTest::newRow("amount") << "1234.56" << "n";
    QTest::newRow("negative") << "-7" << "n";
    QTest::newRow("fifteen digits") << "123456789012345" << "n";
    QTest::newRow("sixteen digits") << "1234567890123456" << "s";
}

void tst_ToExcel::textStaysText()
{
    QFETCH(QString, text);
    QFETCH(QString, type);
    QCOMPARE(isPlainNumber(text), type == QLatin1String("n"));
    const QString path = m_dir->filePath(QStringLiteral("types.xlsx"));
    auto grid = listGrid({{"号码"}, {text}});
    exportTo(grid.get(), path);
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("现金报销清单")].toObject();
    QCOMPARE(cell(sheet, "A5")[QStringLiteral("t")].toString(), type);
    if (type == QLatin1String("s"))
        QCOMPARE(cell(sheet, "A5")[QStringLiteral("v")].toString(), text);
}

void tst_ToExcel::columnChoice()
{
    // An empty heading (the hidden id) is not offered; a hidden column with a heading is.
    auto grid = listGrid({{"序", "名称", "备注", ""}, {"1", "甲", "内部", "77"}});
    grid->setColWidth(2, 0);
    const QString path = m_dir->filePath(QStringLiteral("choice.xlsx"));
    frmToExcel *window = frmToExcel::instance();
    window->Config(grid.get(), QStringLiteral("表"), QStringLiteral("表"));
    QCOMPARE(window->Grid1->colWidth(3), 0);
    QCOMPARE(window->Grid1->textMatrix(1, 3), QString());
    QCOMPARE(window->Grid1->textMatrix(1, 2), QStringLiteral("√"));
    // Unmark 名称 by double-click (a click comes first), then mark it again.
    window->Grid1->setCol(1);
    window->Grid1_Click();
    window->Grid1_DblClick();
    QCOMPARE(window->Grid1->textMatrix(1, 1), QString());
    window->Text1[0]->setText(path);
    window->Check1->setChecked(false);
    window->exportButton->trigger();
    const QJsonObject sheet = readWorkbook(path)[QStringLiteral("data")].toObject()[QStringLiteral("表")].toObject();
    QCOMPARE(cell(sheet, "A4")[QStringLiteral("v")].toString(), QStringLiteral("序"));
    QCOMPARE(cell(sheet, "B4")[QStringLiteral("v")].toString(), QStringLiteral("备注"));
    QVERIFY(cell(sheet, "C4")[QStringLiteral("v")].isNull());
    QCOMPARE(sheet[QStringLiteral("widths")].toObject()[QStringLiteral("B")].toDouble(), 0.0);
}

void tst_ToExcel::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("unmarkAll");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("no title") << "x.xlsx" << "" << "表" << false << QStringList{"请输入标题内容"};
    QTest::newRow("no path") << "" << "表" << "表" << false << QStringList{"请确定输出的文件名", "输出到Execl失败: "};
    QTest::newRow("no column") << "x.xlsx" << "表" << "表" << true << QStringList{"输出到Execl失败: 没有选择要输出的列"};
    QTest::newRow("name differs in case") << "case.xlsx" << "表" << "sheet1" << false
                                          << QStringList{"输出到Execl失败: 工作表名称已存在: sheet1"};
}

void tst_ToExcel::refusals()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(QString, sheet);
    QFETCH(bool, unmarkAll);
    QFETCH(QStringList, messages);
    auto grid = listGrid({{"名称"}, {"甲"}});
    frmToExcel *window = frmToExcel::instance();
    window->Config(grid.get(), sheet, title);
    if (unmarkAll)
        window->Grid1->setTextMatrix(1, 0, QString());
    window->Text1[0]->setText(path.isEmpty() ? path : m_dir->filePath(path));
    window->Check1->setChecked(false);
    window->exportButton->trigger();
    QCOMPARE(m_responder->texts().size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(m_responder->texts()[i].startsWith(messages[i]), qPrintable(m_responder->texts()[i]));
    QVERIFY(m_responder->opened.isEmpty());
    // Nothing was saved but the new empty workbook the export starts from.
    if (path == QLatin1String("case.xlsx"))
        QCOMPARE(readWorkbook(m_dir->filePath(path))[QStringLiteral("sheets")].toArray().size(), 1);
}

QTEST_MAIN(tst_ToExcel)
#include "tst_toexcel.moc"
