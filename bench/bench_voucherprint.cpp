// Printing N and 10 N claim vouchers to PDF as the voucher window does it, one job a
// sheet: the claim read and drawn on the page, then printed. The floor is a bare QPainter on a
// QPdfWriter of the same resolution and page writing the same texts in the same fonts and the
// same lines, one job a sheet as well; one untimed round warms both sides, then they take turns at
// going first. Each case prints the statements the print sent, each a round trip to SQL Server.

#include "voucherprint/core/ClaimVoucherDocument.h"
#include "voucherprint/VoucherPrinting.h"

#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "NoDialogs.h"

#include "db/Connection.h"
#include "ui/Printer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kRounds = timedRuns(5);
constexpr int kDetailRows = 5;
constexpr int kLinesPerClaim = 4;

// A voucher layout of seven columns and five detail rows, every field key placed once.
QString layoutSql()
{
    const int totalsTop = 47 + 7 * kDetailRows;
    QString sql = QStringLiteral("INSERT INTO [凭证自定义格式] ([ID], [格式代号], [格式名称], [高], [宽]) "
                                 "VALUES (1, 'T', '付款凭证', 148, 210);");
    for (int x : {10, 60, 80, 110, 135, 155, 175, 200})
        sql += QStringLiteral("INSERT INTO [凭证自定义格式线] ([格式ID], [X1], [X2], [Y1], [Y2], [W]) "
                              "VALUES (1, %1, %1, 40, %2, 1);").arg(x).arg(totalsTop + 7);
    for (int y = 40; y <= totalsTop + 7; y += 7)
        sql += QStringLiteral("INSERT INTO [凭证自定义格式线] ([格式ID], [X1], [X2], [Y1], [Y2], [W]) "
                              "VALUES (1, 10, 200, %1, %1, 1);").arg(y);
    sql += QStringLiteral("INSERT INTO [凭证自定义格式文字] ([格式ID], [内容], [L], [T], [字体], [字号], [粗体]) "
                          "VALUES (1, '付款凭证', 90, 5, '黑体', 16, 1);");
    const QStringList keys = {"凭证类型", "凭证日期", "凭证编号", "附件张数", "核算单位", "收/付款方式", "单位(个人)",
                              "报销人", "制单人", "摘要", "科目代码", "科目名称", "借方金额", "贷方金额", "税额", "合计",
                              "合计(大写)", "审批"};
    for (int i = 0; i < keys.size(); ++i)
        sql += QStringLiteral("INSERT INTO [凭证自定义格式内容] ([格式ID], [内容], [L], [T], [W], [行], [字体], [字号], [粗体]) "
                              "VALUES (1, '%1', %2, %3, 30, 1, '宋体', 10, 0);")
                   .arg(keys[i])
                   .arg(i < 9 ? 12 + (i % 3) * 60 : i < 16 ? 12 + (i - 9) * 25 : 12)
                   .arg(i < 9 ? 14 + (i / 3) * 8 : i < 16 ? 41 : totalsTop + 1 + (i - 16) * 12);
    return sql;
}

// Claims paid in cash or to a counterparty, each with four lines, documents and three approved steps.
void buildFixture(const QString &file, int claims)
{
    sqlite3 *db = BenchDatabase::createWithSchema(file);
    BenchDatabase::exec(db, QStringLiteral("BEGIN;") + layoutSql() + QStringLiteral(
        "INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('01', '总公司'), ('02', '物业一部'), ('03', '财务部');"
        "INSERT INTO [员工档案] ([工号], [姓名]) VALUES ('E1', '张一'), ('E2', '李二'), ('E3', '王三');"
        "INSERT INTO [岗位员工new] ([员工代号], [岗位代号], [入岗日期], [离岗日期]) VALUES "
        "('E1', 'P1', '2020-01-01 00:00:00', NULL), ('E2', 'P2', '2020-01-01 00:00:00', NULL), "
        "('E3', 'P3', '2020-01-01 00:00:00', NULL);"
        "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('6602', '管理费用'), ('6603', '财务费用'), "
        "('6604', '销售费用'), ('6605', '维修费用');"
        "WITH RECURSIVE [n]([i]) AS (SELECT 1 UNION ALL SELECT [i] + 1 FROM [n] WHERE [i] < %1) "
        "INSERT INTO [报销单表] ([报销单ID], [部门代号], [报销日期], [凭证编号], [付款方式], [报销人], [银行卡号], "
        "[对方单位名称], [对方帐号], [对方银行], [制单人]) "
        "SELECT [i], '02', '2024-01-15 00:00:00', printf('o2024010%05d', [i]), "
        "CASE WHEN [i] % 2 = 0 THEN '现金' ELSE '银行-网上银行' END, printf('报销人%d', [i]), '6217000012345678', "
        "printf('往来单位%d有限公司', [i]), '4400123456789', '农业银行', '李会计' FROM [n];"
        "WITH RECURSIVE [n]([j]) AS (SELECT 1 UNION ALL SELECT [j] + 1 FROM [n] WHERE [j] < %2) "
        "INSERT INTO [报销单明细] ([ID], [报销单ID], [科目代号], [摘要], [金额], [税额]) "
        "SELECT [c].[报销单ID] * 10 + [n].[j], [c].[报销单ID], printf('66%02d', [n].[j] + 1), "
        "printf('第%d项费用 报销单%d', [n].[j], [c].[报销单ID]), 100.25 * [n].[j], 1.5 * [n].[j] FROM [报销单表] [c], [n];"
        "INSERT INTO [报销附件] ([报销单明细ID], [附件数量]) SELECT [ID], 2 FROM [报销单明细];"
        "WITH RECURSIVE [n]([s]) AS (SELECT 1 UNION ALL SELECT [s] + 1 FROM [n] WHERE [s] < 3) "
        "INSERT INTO [报销单审批] ([报销单ID], [审批环节序号], [审批日期], [部门代号], [岗位代号]) "
        "SELECT [c].[报销单ID], [n].[s], '2024-01-16 00:00:00', printf('0%d', [n].[s]), printf('P%d', [n].[s]) "
        "FROM [报销单表] [c], [n];"
        "COMMIT;").arg(claims).arg(kLinesPerClaim));
    sqlite3_close(db);
}

// What one sheet shows, as the floor draws it: the texts the print draws (a cell too wide for its
// column as its two lines at 9 points), in millimetres, and the ruled lines with their widths.
struct Sheet
{
    struct Text
    {
        QString text;
        QFont font;
        QPointF at;              // millimetres
        double rightEdge = -1;   // a right-aligned text ends here, measured as it is drawn
    };
    struct Line
    {
        QLineF line;
        int width = 1;
    };
    std::vector<Text> texts;
    std::vector<Line> lines;
};

Sheet sheetOf(const VoucherPage &page)
{
    Sheet sheet;
    for (const LayoutText &t : page.layout.texts)
        sheet.texts.push_back({t.text, t.font.font(), {t.left, t.top}});
    const auto addShown = [&sheet](const VoucherText &t) {
        if (t.visible && !t.text.isEmpty())
            sheet.texts.push_back({t.text, t.font, {t.left, t.top}, t.rightAligned ? t.left + t.width : -1});
    };
    for (const VoucherText &t : page.fields)
        addShown(t);
    for (const VoucherText &t : page.extras)
        addShown(t);
    for (const VoucherCell &cell : page.cells) {
        const VoucherText &t = cell.text;
        if (!t.visible)
            continue;
        const PageMetrics::CellLines lines = PageMetrics::cellLines(cell);
        if (!lines.split) {
            sheet.texts.push_back({t.text, t.font, {t.left, t.top}});
            continue;
        }
        QFont nine = t.font;
        nine.setPointSizeF(9);
        sheet.texts.push_back({lines.first, nine, {t.left, t.top + 0.5}});
        sheet.texts.push_back({lines.second, nine, {t.left, t.top + PageMetrics::height(nine) + 0.5}});
    }
    for (const VoucherText &t : page.amounts)
        addShown(t);
    for (const LayoutLine &line : page.layout.lines)
        sheet.lines.push_back({{line.x1, line.y1, line.x2, line.y2}, line.width});
    return sheet;
}

// Ours: every claim moved to and printed; the sheets are copied out of the timing for the floor.
// The statements the print sent go into `statements`.
double printAll(int claims, std::vector<Sheet> &sheets, qint64 &statements)
{
    QList<qint64> ids;
    for (int i = 1; i <= claims; ++i)
        ids.append(i);
    ClaimVoucherDocument document(DBConnection());
    document.setOpening({QStringLiteral("报销支付确认"), QStringLiteral("现金"), {}, ids});
    sheets.clear();
    const qint64 sentBefore = DBConnection().statementsSent();
    qint64 ns = 0;
    QElapsedTimer timer;
    timer.start();
    if (!document.loadLayout().isDone() || !document.prepare().isDone())
        qFatal("the vouchers did not open");
    for (int i = 1; i <= claims; ++i) {
        if (i > 1 && !document.move(SheetNavigation::Move::Next).isDone())
            qFatal("claim %d did not draw", i);
        if (!VoucherPrinting::printPage(document.page()).isDone())
            qFatal("claim %d did not print", i);
        ns += timer.nsecsElapsed();
        sheets.push_back(sheetOf(document.page()));
        timer.restart();
    }
    statements = DBConnection().statementsSent() - sentBefore;
    return ns / 1e6;
}

// The floor: each sheet one job of its own on a PDF writer set up as the program's printer is,
// every text drawn at its baseline in its font, every line with its pen.
double bareDraw(const std::vector<Sheet> &sheets, const QString &pdf, const QPageLayout &layout, int dpi)
{
    QPdfWriter writer(pdf);
    writer.setResolution(dpi);
    writer.setPageLayout(layout);
    const double perMm = dpi / 25.4;
    QElapsedTimer timer;
    timer.start();
    for (const Sheet &sheet : sheets) {
        QPainter painter;
        if (!painter.begin(&writer))
            qFatal("bare: cannot write %s", qPrintable(pdf));
        for (const Sheet::Text &t : sheet.texts) {
            painter.setFont(t.font);
            const QFontMetricsF metrics(t.font, &writer);
            const double left = t.rightEdge < 0 ? t.at.x() * perMm : t.rightEdge * perMm - metrics.horizontalAdvance(t.text);
            painter.drawText(QPointF(left, t.at.y() * perMm + metrics.ascent()), t.text);
        }
        for (const Sheet::Line &line : sheet.lines) {
            painter.setPen(QPen(Qt::black, line.width));
            painter.drawLine(QLineF(line.line.p1() * perMm, line.line.p2() * perMm));
        }
        if (!painter.end())
            qFatal("bare: %s not written", qPrintable(pdf));
    }
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The case at `claims` vouchers; returns our median and the floor's.
Medians runAt(const BenchDatabase::Folder &folder, int claims)
{
    buildFixture(folder.fixture(), claims);
    BenchDatabase::connectToCopy(folder.fixture(), folder.copy());
    const QString pdf = folder.copy() + QStringLiteral(".pdf");
    const QString floorPdf = folder.copy() + QStringLiteral("-floor.pdf");
    Printer::setPdfOutput(pdf);
    const QPrinter &printer = *Printer::instance().qprinter();
    const QPageLayout layout = printer.pageLayout();
    const int dpi = printer.resolution();
    std::vector<double> ours;
    std::vector<double> floor;
    std::vector<Sheet> sheets;
    qint64 statements = 0;
    for (int i = 0; i <= kRounds; ++i) {
        // Ours draws first in the warming round, which the floor needs the sheets of, then the
        // sides take turns at going first.
        const bool floorFirst = i % 2 == 0 && i > 0;
        const double f0 = floorFirst ? bareDraw(sheets, floorPdf, layout, dpi) : 0;
        const double o = printAll(claims, sheets, statements);
        const double f = floorFirst ? f0 : bareDraw(sheets, floorPdf, layout, dpi);
        if (i == 0)
            continue; // the first round warms both
        ours.push_back(o);
        floor.push_back(f);
    }
    if (sheets.back().texts.size() < 30 || sheets.back().lines.empty())
        qFatal("the last voucher drew %d texts", int(sheets.back().texts.size()));
    CloseDBConnection();
    const Medians medians{median(ours), median(floor)};
    printCase("voucher-print", claims, medians.ours, medians.floor);
    printStatements("voucher-print", claims, statements);
    return medians;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoDialogs noDialogs;
    Dialogs::setResponder(&noDialogs);
    const BenchDatabase::Folder folder;
    std::printf("  median of %d rounds, one print job a voucher\n", kRounds);
    const Medians atN = runAt(folder, 50);
    if (isSmokeRun())
        return 0;
    const Medians atTenN = runAt(folder, 500);
    printGrowths("voucher-print", atN, atTenN);
    return 0;
}
