// The payment lists shown through typed lists and the widths they get: a text is
// measured only when it might not fit, so the shortcuts must never leave a text cut.
#include "payment/ListWindowParts.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"

#include <QFontMetrics>
#include <QTest>

class tst_ListWindowParts : public QObject
{
    Q_OBJECT

private slots:
    void widensEachColumnToItsWidestText_data();
    void widensEachColumnToItsWidestText();
    void showReplacesRowsNumbersThemAndLeavesTheLastCurrent();
    void showKeepsRedrawAsItWas();
};

namespace {

constexpr int kExtra = 90;

struct Entry
{
    QString first;
    QString second;
};

// The number, then the entry's texts; the second column is not widened.
std::shared_ptr<TypedList<Entry>> entryList(const QList<Entry> &entries)
{
    return makeTypedList(entries, QList<ListColumn<Entry>>{
                                      ListColumn<Entry>::numbering({}),
                                      {{}, [](const Entry &e) { return e.first; }},
                                      {{}, [](const Entry &e) { return e.second; }, {}, {}, false},
                                  });
}

void makeGrid(FlexGrid *grid, int rows)
{
    grid->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    grid->setCols(3);
    grid->setRows(rows);
    grid->setFixedRows(1);
    for (int c = 0; c < 3; ++c)
        grid->setColWidth(c, 150);
}

int neededTwips(const QFontMetrics &metrics, const QString &text)
{
    return pixelsToTwips(metrics.horizontalAdvance(text)) + kExtra;
}

} // namespace

void tst_ListWindowParts::widensEachColumnToItsWidestText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("digits") << QStringList{QStringLiteral("1"), QStringLiteral("11111111111111111111"), QStringLiteral("2")};
    QTest::newRow("ascii") << QStringList{QStringLiteral("ab"), QStringLiteral("WWWWWWWWWWMMMMMM"), QStringLiteral("i")};
    QTest::newRow("ideographs") << QStringList{QStringLiteral("中"), QStringLiteral("物业一部物业二部物业三部"), QStringLiteral("一")};
    // Characters of no known width: measured, and a repeat is not measured again.
    QTest::newRow("constant of unknown width") << QStringList{QStringLiteral("……"), QStringLiteral("……"), QStringLiteral("……")};
    QTest::newRow("unknown width, longest last") << QStringList{QStringLiteral("é"), QStringLiteral("éé"), QStringLiteral("ééééééééééé")};
    QTest::newRow("mixed") << QStringList{QStringLiteral("摘要1-0"), QStringLiteral("ÅÅÅ摘要100000-2"), QStringLiteral("x")};
}

void tst_ListWindowParts::widensEachColumnToItsWidestText()
{
    QFETCH(QStringList, texts);
    FlexGrid grid;
    makeGrid(&grid, 1);
    const QFontMetrics metrics(grid.font());
    QList<Entry> entries;
    int widest = 0;
    for (const QString &text : texts) {
        entries.append({text, {}});
        widest = qMax(widest, neededTwips(metrics, text));
    }
    ListWindowParts::showList(&grid, *entryList(entries), kExtra);
    QCOMPARE(grid.colWidth(1), qMax(150, widest));
}

void tst_ListWindowParts::showReplacesRowsNumbersThemAndLeavesTheLastCurrent()
{
    FlexGrid grid;
    makeGrid(&grid, 6);
    grid.setTextMatrix(5, 2, QStringLiteral("old"));
    const QList<Entry> entries{{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("c"), QStringLiteral("d")}};
    ListWindowParts::showList(&grid, *entryList(entries), kExtra);
    QCOMPARE(grid.rows(), 3);
    QCOMPARE(grid.textMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("2"));
    QCOMPARE(grid.textMatrix(2, 2), QStringLiteral("d"));
    QCOMPARE(grid.row(), 2);
}

void tst_ListWindowParts::showKeepsRedrawAsItWas()
{
    FlexGrid grid;
    makeGrid(&grid, 1);
    const QList<Entry> entries{{QStringLiteral("a"), {}}};
    grid.setRedraw(false);
    ListWindowParts::showList(&grid, *entryList(entries), kExtra);
    QVERIFY(!grid.redraw());
    grid.setRedraw(true);
    ListWindowParts::showList(&grid, *entryList(entries), kExtra);
    QVERIFY(grid.redraw());
}

QTEST_MAIN(tst_ListWindowParts)
#include "tst_listwindowparts.moc"
