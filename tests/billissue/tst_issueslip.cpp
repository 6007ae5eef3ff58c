/*
 * Prints issue slips to a PDF and checks the sheet by reading back its words and their positions.
 * init() points Settings and the shared Printer at a fresh temporary folder. A test then fills an
 * IssueSlip::Content and calls IssueSlip::print(), where an empty result means success. It reads
 * the file back through pdfWords(), lineOf() and lineWith() for positions, pdfPages() for page
 * texts, or pdfinfo for the sheet size. The Printer outlives each test, so cleanup() must undo
 * output path and paper size. The pdftotext and pdfinfo programs have to be installed.
 */
#include "billissue/IssueSlip.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A piece of text that pdftotext reports as one unit, so a label and a value printed without a gap
// between them arrive as a single Word.
struct Word
{
    // Counted from 1, in the order of the pages in the file.
    int page;
    // Left edge, right edge and top edge; y grows down the page, so the smallest y is the top
    // line.
    double x0, x1, y;
    QString text;
};

// The words of a PDF with their places, in points, as pdftotext reads them.
QList<Word> pdfWords(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // One pattern finds both page starts and words, so a single pass in document order tells which
    // page a word is on. The captures are xMin, yMin, xMax and the text, hence the 1, 3, 2 order
    // when the Word is built.
    static const QRegularExpression pattern(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
    QList<Word> words;
    int page = 0;
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(4);
        // The output is markup, so angle brackets in the text arrive escaped. Without this step,
        // <保存时自动生成> would never match.
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        words.append({page, m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble(), text});
    }
    return words;
}

// The words on the line of `word`, from left to right.
QList<Word> lineOf(const QList<Word> &words, const Word &word)
{
    QList<Word> line;
    for (const Word &w : words) {
        // Words of one line can differ slightly in their top edge, so up to 1.5 points counts as
        // the same line.
        if (w.page == word.page && std::abs(w.y - word.y) < 1.5)
            line.append(w);
    }
    std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.x0 < b.x0; });
    return line;
}

// The line holding `word` on its page, its blanks counted from the gaps between words.
QString lineWith(const QList<Word> &words, const QString &word, double blank)
{
    // The text must match exactly and the first hit in reading order wins, so callers pass a word
    // that identifies its line.
    const auto at = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == word; });
    if (at == words.end())
        return {};
    const QList<Word> line = lineOf(words, *at);
    QString text = line.first().text;
    // Each gap is divided by the width of one blank and rounded. With a blank of 5.25 points, a
    // gap of 42 gives 8 blanks, and a gap under 2.6 gives none, which joins the two texts.
    for (int i = 1; i < line.size(); ++i)
        text += QString(qRound((line[i].x0 - line[i - 1].x1) / blank), u' ') + line[i].text;
    return text;
}

QList<QStringList> rows(int count, const QString &amount = QStringLiteral("2.5"))
{
    QList<QStringList> list;
    // Eight cells per row. Tests overwrite cell 1 for the type, 3 for the time and 7 for the
    // amount, and recognise a row by its B- number, which is unique within the list.
    for (int i = 1; i <= count; ++i)
        list << QStringList{QString::number(i), "收款收据", "B-" + QString::number(i), "2024/3/2", "0001-0050",
                            "50", "0001", amount};
    return list;
}

} // namespace

// The issue slip on paper, read back from the PDF it printed to.
class tst_IssueSlip : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() and cleanup() around each test, and around each data row of a test that
    // has a _data() partner.
    void init();
    void cleanup();
    void headings_data();
    void headings();
    void headingValues();
    void longTextsKeepApart();
    void pages_data();
    void pages();
    void totalLine();
    void noRowRunsOffTheSheet();
    void portraitAfterLandscape();
    void failureIsReported();

private:
    double blankWidth() const;

    // Owns the folder: replacing or destroying it deletes the slip and settings of the previous
    // test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pdf;
};

void tst_IssueSlip::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Settings::useFolder(m_dir->path());
    m_pdf = m_dir->filePath(QStringLiteral("slip.pdf"));
    Printer::setPdfOutput(m_pdf);
}

void tst_IssueSlip::cleanup()
{
    // The paper size matters as much as the path: pages() switches to A3, while other tests rely
    // on A4 measures.
    Printer::setPdfOutput({});
    Printer::instance().setPaperSize(QPageSize(QPageSize::A4));
}

// One blank of the slip's 10.5-point font, in points.
double tst_IssueSlip::blankWidth() const
{
    // This changes scale and font on the shared printer, so the tests call it only after the slip
    // is printed. Twips are twentieths of a point, hence the division by 20.
    Printer &printer = Printer::instance();
    printer.setScaleMode(Canvas::Twips);
    printer.setFontName(QStringLiteral("宋体"));
    printer.setFontSize(10.5);
    return printer.textWidth(QStringLiteral(" ")) / 20;
}

void tst_IssueSlip::headings_data()
{
    // The two variants have the same headings in the same order and differ only in the gaps after
    // 入库编号, after 入库时间 and before 金额.
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("columns");
    QTest::newRow("issue window")
        << int(IssueSlip::Variant::IssueWindow)
        << "序  票据类型       入库编号   入库时间   编号范围            份数  可用票据起始号           金额";
    QTest::newRow("records window")
        << int(IssueSlip::Variant::RecordsWindow)
        << "序  票据类型       入库编号        入库时间     编号范围            份数  可用票据起始号        金额";
}

void tst_IssueSlip::headings()
{
    QFETCH(int, variant);
    QFETCH(QString, columns);
    IssueSlip::Content content; // no lines: the heading's own blanks place its words
    content.total = QStringLiteral("0.00");
    QCOMPARE(IssueSlip::print(IssueSlip::Variant(variant), content, QDate(2024, 3, 9)), QString());
    const QList<Word> words = pdfWords(m_pdf);
    const double blank = blankWidth();
    QCOMPARE(lineWith(words, QStringLiteral("票据领用清单"), blank), QStringLiteral("票据领用清单"));
    QCOMPARE(lineWith(words, QStringLiteral("领用部门："), blank),
             QStringLiteral("领用部门：                                领用人：         领用日期：               编号："));
    QCOMPARE(lineWith(words, QStringLiteral("序"), blank), columns);
}

void tst_IssueSlip::headingValues()
{
    // The department has a leading blank but is looked for without it, so the test requires the
    // value to appear before 领用人, not at an exact distance from its label.
    const IssueSlip::Content content{QStringLiteral(" 财务部"), QStringLiteral("张三"), QStringLiteral("2024-03-05"),
                                     QStringLiteral("<保存时自动生成>"), rows(1), QStringLiteral("2.50")};
    QCOMPARE(IssueSlip::print(IssueSlip::Variant::IssueWindow, content, QDate(2024, 3, 9)), QString());
    const QString heading = lineWith(pdfWords(m_pdf), QStringLiteral("领用部门："), blankWidth());
    for (const QString &value : QStringList{"财务部", "张三", "2024-03-05", "<保存时自动生成>"})
        QVERIFY2(heading.contains(value), qPrintable(heading));
    QVERIFY(heading.indexOf(QStringLiteral("财务部")) < heading.indexOf(QStringLiteral("领用人")));
}

void tst_IssueSlip::longTextsKeepApart()
{
    QList<QStringList> list = rows(1);
    list[0][1] = QStringLiteral("物业费专用收据（大）");
    list[0][3] = QStringLiteral("2026-10-20 08:30:00");
    const IssueSlip::Content content{QStringLiteral("物业一部客服中心东区分部"), QStringLiteral("超级用户管理员"),
                                     QStringLiteral("2026-10-22"), QStringLiteral("PL-00000001"), list,
                                     IssueSlip::printedTotal(list)};
    QCOMPARE(IssueSlip::print(IssueSlip::Variant::IssueWindow, content, QDate(2024, 3, 9)), QString());
    const QList<Word> words = pdfWords(m_pdf);
    // These three texts pick out the heading line, the column titles and the book's row. The match
    // is by beginning, since neighbouring text may be joined to the word.
    for (const QString &first : {QStringLiteral("领用部门：物业一部客服中心东区分部"), QStringLiteral("序"),
                                  QStringLiteral("物业费专用收据（大）")}) {
        const auto at = std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text.startsWith(first); });
        QVERIFY2(at != words.end(), qPrintable(first));
        const QList<Word> line = lineOf(words, *at);
        // More than a point must lie between neighbours; overlapping texts would give a next left
        // edge smaller than the previous right edge.
        for (int i = 1; i < line.size(); ++i)
            QVERIFY2(line[i].x0 > line[i - 1].x1 + 1, qPrintable(line[i - 1].text + u'|' + line[i].text));
    }
}

void tst_IssueSlip::pages_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("firstOnLastPage"); // the first text of the last page
    // Fifty rows fill a page, so the closing part moves on even when no row is left: 50 rows need
    // 2 pages and 100 need 3, while row 51 shares page 2 with the closing part.
    QTest::newRow("50 rows: the closing part alone on page 2") << 50 << 2 << "合计";
    QTest::newRow("51 rows: row 51 heads page 2") << 51 << 2 << "51";
    QTest::newRow("100 rows: closing part on page 3") << 100 << 3 << "合计";
}

void tst_IssueSlip::pages()
{
    // On a sheet where fifty rows fit, fifty rows make a page.
    Printer::instance().setPaperSize(QPageSize(QPageSize::A3));
    QFETCH(int, count);
    QFETCH(int, pageCount);
    QFETCH(QString, firstOnLastPage);
    const IssueSlip::Content content{{}, {}, {}, {}, rows(count), IssueSlip::printedTotal(rows(count))};
    QCOMPARE(IssueSlip::print(IssueSlip::Variant::RecordsWindow, content, QDate(2024, 3, 9)), QString());
    const QStringList pages = pdfPages(m_pdf);
    QCOMPARE(pages.size(), pageCount);
    QList<Word> last;
    // Stays 0 if B-50 is not found, so a lost row fails the check just as one on the wrong page
    // does.
    int row50Page = 0;
    for (const Word &w : pdfWords(m_pdf)) {
        if (w.page == pageCount)
            last.append(w);
        if (w.text == QStringLiteral("B-50"))
            row50Page = w.page;
    }
    QCOMPARE(row50Page, 1);
    // The leftmost word of the page's top line.
    const double top = std::min_element(last.begin(), last.end(), [](const Word &a, const Word &b) { return a.y < b.y; })->y;
    // Keeps only the top line, so that the leftmost word below is taken from that line and not
    // from the whole page.
    last.removeIf([top](const Word &w) { return w.y > top + 1.5; });
    QCOMPARE(std::min_element(last.begin(), last.end(), [](const Word &a, const Word &b) { return a.x0 < b.x0; })->text,
             firstOnLastPage);
    QVERIFY(!pages.last().contains(QStringLiteral("票据类型"))); // no heading repeated
    QVERIFY(pages.last().contains(QStringLiteral("打印日期 2024/03/09")));
}

void tst_IssueSlip::totalLine()
{
    QList<QStringList> list = rows(2);
    // The amounts are given as 10 and 2.5 to show that both the sum, 12.50, and the printed cells
    // get two decimals.
    list[0][7] = QStringLiteral("10");
    list[1][7] = QStringLiteral("2.5");
    const IssueSlip::Content content{{}, {}, {}, {}, list, IssueSlip::printedTotal(list)};
    QCOMPARE(content.total, QStringLiteral("12.50"));
    QCOMPARE(IssueSlip::print(IssueSlip::Variant::RecordsWindow, content, QDate(2024, 3, 9)), QString());
    const QList<Word> words = pdfWords(m_pdf);
    QCOMPARE(lineWith(words, QStringLiteral("合计"), blankWidth()), QStringLiteral("合计             12.50"));
    const auto find = [&](const QString &text) {
        return *std::find_if(words.begin(), words.end(), [&](const Word &w) { return w.text == text; });
    };
    // Amounts print with two decimals and end where the heading's 金额 ends, as the total does.
    const double end = find(QStringLiteral("金额")).x1;
    for (const QString &amount : QStringList{"2.50", "10.00", "12.50"})
        QVERIFY2(std::abs(find(amount).x1 - end) < 0.5, qPrintable(amount));
}

void tst_IssueSlip::noRowRunsOffTheSheet()
{
    const IssueSlip::Content content{{}, {}, {}, {}, rows(120), IssueSlip::printedTotal(rows(120))};
    QCOMPARE(IssueSlip::print(IssueSlip::Variant::RecordsWindow, content, QDate(2024, 3, 9)), QString());
    int books = 0;
    for (const Word &w : pdfWords(m_pdf)) {
        // An A4 sheet is 842 points high; adding 12 to the top edge allows for the height of the
        // text, so a line starting at 830 or lower fails.
        QVERIFY2(w.y + 12 < 842, qPrintable(w.text));
        books += w.text.startsWith(QStringLiteral("B-")) ? 1 : 0;
    }
    // Counting the rows as well catches any that were dropped rather than printed too low.
    QCOMPARE(books, 120);
}

void tst_IssueSlip::portraitAfterLandscape()
{
    Printer::instance().setOrientation(QPageLayout::Landscape); // as another slip may leave it
    const IssueSlip::Content content{{}, {}, {}, {}, rows(1), QStringLiteral("2.50")};
    QCOMPARE(IssueSlip::print(IssueSlip::Variant::RecordsWindow, content, QDate(2024, 3, 9)), QString());
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {m_pdf});
    p.waitForFinished(30000);
    // pdfinfo gives width before height, so a slip still in landscape would read 842 x 595.
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("595 x 842")));
}

void tst_IssueSlip::failureIsReported()
{
    // The parent folders do not exist, so the PDF cannot be created and print() has to return a
    // message.
    Printer::setPdfOutput(m_dir->filePath(QStringLiteral("missing/folder/slip.pdf")));
    const IssueSlip::Content content{{}, {}, {}, {}, rows(1), QStringLiteral("2.50")};
    QVERIFY(!IssueSlip::print(IssueSlip::Variant::RecordsWindow, content, QDate(2024, 3, 9)).isEmpty());
    // The same printer must work again after the failure, and the single page shows that nothing
    // of the failed slip is carried into the next.
    Printer::setPdfOutput(m_pdf);
    QCOMPARE(IssueSlip::print(IssueSlip::Variant::RecordsWindow, content, QDate(2024, 3, 9)), QString());
    QCOMPARE(pdfPages(m_pdf).size(), 1);
}

QTEST_MAIN(tst_IssueSlip)
#include "tst_issueslip.moc"
