#include "billwriteoff/WriteOffSheets.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "support/PdfText.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace WriteOffSheets;

class tst_WriteOffSheets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordPages_data();
    void recordPages();
    void longTextsKeepApart();
    void processingList();
    void orientationPerJob();

private:
    QStringList printed();
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pdf;
};

namespace {

RecordSheet record(int books)
{
    RecordSheet s{QStringLiteral("一部"), QStringLiteral("张三"), QStringLiteral("2026/03/01"),
                  QStringLiteral("HX00007"), QStringLiteral("1234.50"), {}};
    for (int i = 1; i <= books; ++i) {
        s.lines.append({QString::number(i), QStringLiteral("收据"), QStringLiteral("B%1").arg(i),
                        QStringLiteral("2026-01-02"), QStringLiteral("1-50"), QStringLiteral("50"),
                        QStringLiteral("48"), QStringLiteral("0.00")});
    }
    return s;
}

ProcessingSheet processing(int books)
{
    ProcessingSheet s{QStringLiteral("D1 一部"), QDate(2026, 3, 1), QStringLiteral("HX00008"), {}, {}, {}, {}};
    s.headers = QStringList{"票据本（箱）编号", "票据类型", "领用日期", "票据起始号码", "票据终止号码", "份数",
                            "已开票数", "作废数", "未用数", "开票金额合计", "未收款数", "未收款金额合计"};
    double x = 600;
    for (int i = 0; i < 12; ++i) {
        s.anchors << x + 100 + 95 * i;
        x += 1000;
    }
    for (int i = 1; i <= books; ++i) {
        s.rows.append({QStringLiteral("B%1").arg(i), "收据", "2026/01/03", "1", "10", "10", "6", "1", "3", "80.00",
                       "2", "40.00"});
    }
    s.totals = QStringList{"12", "2", "6", "160.00", "4", "80.00"};
    return s;
}

} // namespace

void tst_WriteOffSheets::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Settings::useFolder(m_dir->path());
    m_pdf = m_dir->filePath(QStringLiteral("list.pdf"));
    Printer::setPdfOutput(m_pdf);
}

void tst_WriteOffSheets::cleanup()
{
    Printer::setPdfOutput({});
    m_dir.reset();
}

QStringList tst_WriteOffSheets::printed()
{
    return pdfPages(m_pdf);
}

void tst_WriteOffSheets::recordPages_data()
{
    QTest::addColumn<int>("books");
    QTest::newRow("50 books") << 50;
    QTest::newRow("51 books") << 51;
}

void tst_WriteOffSheets::recordPages()
{
    QFETCH(int, books);
    printRecord(Printer::instance(), record(books));
    const QStringList pages = printed();
    QVERIFY(pages.size() >= 2);
    const QString all = pages.join(u'\n');
    // Every book once, the heading on every page, the total and the tail on the last.
    for (int i = 1; i <= books; ++i)
        QCOMPARE(all.count(QRegularExpression(QStringLiteral("\\bB%1\\b").arg(i))), 1);
    const QRegularExpression heading(QStringLiteral("序 +票据类型 +入库编号 +入库时间 +编号范围 +核销份数 +开票份数 +金额"));
    for (const QString &page : pages) {
        QVERIFY(page.contains(QStringLiteral("票据核销清单")));
        QVERIFY(page.contains(heading));
        QVERIFY(page.contains(QStringLiteral("HX00007")));
    }
    QVERIFY(pages.last().contains(QRegularExpression(QStringLiteral("合计 +1234\\.50"))));
    QVERIFY(pages.last().contains(QStringLiteral("签字：")));
    QVERIFY(pages.last().contains(QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))));
    QVERIFY(!pages.first().contains(QStringLiteral("合计")));
    QCOMPARE(kRecordHeading, QStringLiteral("序") + QString(2, u' ') + QStringLiteral("票据类型") + QString(7, u' ')
                                 + QStringLiteral("入库编号") + QString(3, u' ') + QStringLiteral("入库时间")
                                 + QString(3, u' ') + QStringLiteral("编号范围") + QString(12, u' ')
                                 + QStringLiteral("核销份数") + QString(2, u' ') + QStringLiteral("开票份数")
                                 + QString(9, u' ') + QStringLiteral("金额"));
}

// Values wider than the blanks the heading leaves them push what follows to the right.
void tst_WriteOffSheets::longTextsKeepApart()
{
    RecordSheet s = record(1);
    s.operatorName = QStringLiteral("超级用户管理员");
    s.lines.first()[1] = QStringLiteral("物业费专用收据（大）");
    s.lines.first()[3] = QStringLiteral("2026-10-20 08:30:00");
    printRecord(Printer::instance(), s);
    const QString page = printed().join(u'\n');
    QVERIFY(page.contains(QRegularExpression(QStringLiteral("超级用户管理员 +核销日期：2026/03/01 +编号：HX00007"))));
    QVERIFY(page.contains(
        QRegularExpression(QStringLiteral("\\b1 +物业费专用收据（大） +B1 +2026-10-20 08:30:00 +1-50 +50 +48 +0\\.00"))));
}

void tst_WriteOffSheets::processingList()
{
    printProcessing(Printer::instance(), processing(40));
    const QStringList pages = printed();
    QVERIFY(pages.size() >= 2);
    for (const QString &page : pages) {
        QVERIFY(page.contains(QStringLiteral("票据核销清单")));
        QVERIFY(page.contains(QStringLiteral("核销部门：")));
        QVERIFY(page.contains(QStringLiteral("未收款金额合计")));
    }
    QVERIFY(pages.first().contains(QStringLiteral("2026/03/01")));
    QVERIFY(pages.first().contains(QStringLiteral("D1 一部")));
    QVERIFY(pages.last().contains(QRegularExpression(QStringLiteral("\\b40 +B40\\b"))));
    QVERIFY(pages.last().contains(QRegularExpression(QStringLiteral("12 +2 +6 +160\\.00 +4 +80\\.00"))));
    QVERIFY(pages.last().contains(QStringLiteral("签字：")));
}

void tst_WriteOffSheets::orientationPerJob()
{
    printProcessing(Printer::instance(), processing(0));
    QCOMPARE(Printer::instance().orientation(), QPageLayout::Landscape);
    QVERIFY(printed().first().contains(QStringLiteral("签字：")));
    printRecord(Printer::instance(), record(1));
    QCOMPARE(Printer::instance().orientation(), QPageLayout::Portrait);
}

QTEST_MAIN(tst_WriteOffSheets)
#include "tst_writeoffsheets.moc"
