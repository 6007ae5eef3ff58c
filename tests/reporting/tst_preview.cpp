/*
 * Drives the two preview windows through drawing, printing, closing, scrolling and fitting. A
 * preview holds a page picture to draw on and a callback from its opener that draws the same thing
 * on the printer. Printer output goes to a PDF in a temporary folder, whose text or rendered sheet
 * is then compared with what was shown. init() sets up the folder, the PDF path and a collector of
 * messages before each data row, and cleanup() deletes the preview that open() shares, so the next
 * test starts with a new one.
 */
#include "reporting/frmTest1.h"
#include "reporting/frm打印预览.h"
#include "ui/PagePicture.h"
#include "ui/Printer.h"
#include "base/Settings.h"
#include "session/WindowHost.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/PdfText.h"
#include "support/TestResponder.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a record window draws for its slip, on the page or on the printer alike.
void drawSlip(Canvas &canvas, const QString &number)
{
    // Set first, because the positions and the line below are given in twips.
    canvas.setScaleMode(Canvas::Twips);
    canvas.setFontName(QStringLiteral("宋体"));
    canvas.setFontSize(18);
    canvas.setCurrentX(1000);
    canvas.setCurrentY(500);
    canvas.print(QStringLiteral("票据领用清单"));
    canvas.setFontSize(9);
    canvas.print(QStringLiteral("编号：") + number);
    canvas.line(500, 1500, 10000, 1500);
}

// Rules along the top and down the left of the drawing area, and across its whole width.
void drawEdges(Canvas &canvas)
{
    canvas.setScaleMode(Canvas::Twips);
    // scaleWidth() answers in the current scale mode, so it is read after the switch to twips.
    // Together the two rules mark the left, top and right limits that the comparison of sheets
    // uses.
    canvas.line(0, 0, canvas.scaleWidth(), 0);
    canvas.line(0, 0, 0, 1440);
}

// Where a sheet holds ink, in twips from its top left corner.
QRect inkTwips(const QImage &sheet)
{
    // A null rectangle united with a dot becomes that dot, so the area grows from the first ink
    // found and stays empty on a blank sheet.
    QRect ink;
    for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < sheet.width(); ++x) {
            if (qGray(sheet.pixel(x, y)) < 250) // a hairline prints grey
                ink |= QRect(x, y, 1, 1);
        }
    }
    // At 96 dots an inch a dot is 15 twips, so ink starting at dot 20 lies at 300. The image must
    // carry its true resolution, or the result is off by the same ratio.
    const double twipsPerDot = 1440.0 / sheet.logicalDpiX();
    return QRect(qRound(ink.x() * twipsPerDot), qRound(ink.y() * twipsPerDot), qRound(ink.width() * twipsPerDot),
                 qRound(ink.height() * twipsPerDot));
}

// The first page of a PDF as a picture of the sheet, at the screen's 96 dots an inch.
QImage firstSheet(const QString &pdf)
{
    // Given without an extension, as pdftoppm adds .png itself; -singlefile keeps it from adding a
    // page number too.
    const QString base = pdf + QStringLiteral(".sheet");
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                                                   QStringLiteral("-singlefile"), pdf, base});
    QImage sheet(base + QStringLiteral(".png"));
    // Sets the resolution that inkTwips() divides by: 96 dots an inch is 3780 a metre, which reads
    // back as 96.
    sheet.setDotsPerMeterX(qRound(96 / 0.0254));
    return sheet;
}

// Looks at every third dot both ways, which is enough for lines of text; a lone hairline can fall
// between the samples.
bool isBlank(const QImage &image)
{
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    }
    return true;
}

// A main window that shows children as the program's does: each in a frame of its area.
class MdiHost : public WindowHost
{
public:
    MdiHost()
    {
        main.setCentralWidget(area);
        main.resize(1000, 700);
        main.show();
        WindowHost::setCurrent(this);
    }
    // Unregisters before the members are destroyed, so the current host does not point at a window
    // that is gone.
    ~MdiHost() override { WindowHost::setCurrent(nullptr); }

    void showChild(QWidget *window) override
    {
        // A window shown before already sits in its frame, which is reused; adding it again is
        // only for a new child.
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        if (!frame) {
            // Closing then destroys the window, which the closing test observes through
            // existing().
            window->setAttribute(Qt::WA_DeleteOnClose);
            frame = area->addSubWindow(window);
            // Beside a maximised child the area maximises the new one: sized first, then maximised.
            if (frame->isMaximized()) {
                frame->showNormal();
                frame->resize(400, 300);
                frame->showMaximized();
            }
        }
        window->show();
        // The child shown last becomes the active one, also when it was already open behind
        // others.
        area->setActiveSubWindow(frame);
    }
    QSize clientAreaSize() const override { return area->viewport()->size(); }

    QWidget *activeChild() const { return area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr; }

    // Must stay declared above the area: members are initialised in this order, and the area takes
    // this window as its parent, which also deletes it.
    QMainWindow main;
    QMdiArea *area = new QMdiArea(&main);
};

} // namespace

class tst_Preview : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printsTheRecordShownThroughItsOpener();
    void printButton_data();
    void printButton();
    void closingBringsItsOpenerBack_data();
    void closingBringsItsOpenerBack();
    void newPageStartsBlank();
    void pageShowsTheSheetAsItPrints();
    void scrolling_data();
    void scrolling();
    void keysScrollThePage();
    void secondPreviewFitsThePage_data();
    void secondPreviewFitsThePage();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Gathers the messages the windows raise, so a test can count them and read their text.
    std::unique_ptr<TestResponder> m_responder;
    QString m_pdf;
};

void tst_Preview::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    Settings::useFolder(m_dir->path());
    m_pdf = m_dir->filePath(QStringLiteral("slip.pdf"));
    Printer::setPdfOutput(m_pdf);
    m_responder = std::make_unique<TestResponder>();
}

void tst_Preview::cleanup()
{
    // Deleting null is harmless, so tests that open no shared preview, or have closed it, need no
    // special case.
    delete frm打印预览::existing();
    // The folder itself stays until the next init() replaces it, so the settings path remains
    // valid in between.
    Printer::setPdfOutput({});
    m_responder.reset();
}

void tst_Preview::printsTheRecordShownThroughItsOpener()
{
    QWidget opener;
    QString selected = QStringLiteral("LY-0001");
    frm打印预览 *preview = frm打印预览::open();
    drawSlip(preview->page(), selected);
    // The page shows LY-0001; the opener's selection moves on afterwards.
    const QString shown = selected;
    // The callback runs only when printing is asked for, so it captures a copy of the number.
    // Capturing the variable that changes below would print LY-0002 under a page showing LY-0001.
    // endDoc() completes the job, so the PDF can be read straight after the trigger.
    preview->setTag(QStringLiteral("票据领用记录"), &opener, [shown] {
        drawSlip(Printer::instance(), shown);
        Printer::instance().endDoc();
    });
    preview->showPreview();
    QVERIFY(!isBlank(preview->page().image()));
    // Moves the selection on between showing and printing; the PDF must still carry the number on
    // the page.
    selected = QStringLiteral("LY-0002");

    control<QAction>(preview, "打印")->trigger();
    const QStringList pages = pdfPages(m_pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(QStringLiteral("票据领用清单")));
    QVERIFY(pages.first().contains(QStringLiteral("编号：LY-0001")));
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_Preview::printButton_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("openerClosed");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<bool>("called");
    QTest::addColumn<QString>("message");
    // A callback is supplied here too, so it is the empty tag alone that keeps it from being
    // called.
    QTest::newRow("no tag: nothing") << "" << false << false << false << "";
    QTest::newRow("opener closed: says so") << "票据核销记录" << true << false << false << "显示这一页的窗口已经关闭";
    // The callback is entered and then throws, so it counts as called and also leaves a message.
    QTest::newRow("printer fails: shown") << "票据核销记录" << false << true << true << "打印失败：";
}

void tst_Preview::printButton()
{
    QFETCH(QString, tag);
    QFETCH(bool, openerClosed);
    QFETCH(bool, failing);
    QFETCH(bool, called);
    QFETCH(QString, message);
    auto opener = std::make_unique<QWidget>();
    bool wasCalled = false;
    frm打印预览 *preview = frm打印预览::open();
    // Capturing by reference works here because printPage() runs the callback before this test
    // returns. The exception has to be caught in there and turned into a message.
    preview->setTag(tag, opener.get(), [&] {
        wasCalled = true;
        if (failing)
            throw PrintError(QStringLiteral("打印机拒绝了打印作业"));
    });
    // The opener is destroyed after setTag() has been given its pointer, and nothing tells the
    // preview, which must notice by itself and not call back.
    if (openerClosed)
        opener.reset();
    preview->printPage();
    QCOMPARE(wasCalled, called);
    // One message at most: a failure must not be reported twice.
    QCOMPARE(m_responder->messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY(m_responder->messages.first().text.startsWith(message));
}

void tst_Preview::closingBringsItsOpenerBack_data()
{
    QTest::addColumn<bool>("fromToolbar");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("the frame's close button") << false << false;
    QTest::newRow("the toolbar's close button") << true << false;
    QTest::newRow("beside maximised windows") << false << true;
}

// The main window would pick the child opened first (the issue window) in place of the closed
// preview; the window the preview came from comes back instead, so the next click lands there.
void tst_Preview::closingBringsItsOpenerBack()
{
    QFETCH(bool, fromToolbar);
    QFETCH(bool, maximised);
    MdiHost host;
    QApplication::setActiveWindow(&host.main);
    auto *issue = new QWidget;
    host.showChild(issue);
    // Done before the next child is added, so the records window and the preview both take the
    // maximised path in showChild().
    if (maximised)
        host.area->activeSubWindow()->showMaximized();
    auto *records = new QWidget;
    host.showChild(records);
    frm打印预览 *preview = frm打印预览::open();
    // Names the records window as opener, which is what closing has to return to; the callback is
    // empty as nothing is printed.
    preview->setTag(QStringLiteral("票据核销记录"), records, [] {});
    preview->showPreview();
    // Lets pending show and activation events run before the active child is checked.
    QCoreApplication::processEvents();
    QCOMPARE(host.activeChild(), preview);
    if (fromToolbar)
        control<QAction>(preview, "CLOSE")->trigger();
    else
        qobject_cast<QMdiSubWindow *>(preview->parentWidget())->close();
    // Delete-on-close takes effect later through the event loop, so this waits for the preview to
    // go before looking at which child is active.
    QTRY_VERIFY(!frm打印预览::existing());
    QCOMPARE(host.activeChild(), records);
}

void tst_Preview::newPageStartsBlank()
{
    frm打印预览 *preview = frm打印预览::open();
    drawSlip(preview->page(), QStringLiteral("A"));
    QVERIFY(!isBlank(preview->page().image()));
    // The second open() hands back the same window with its page wiped, so a pointer kept from the
    // first call still holds but its drawing does not.
    QCOMPARE(frm打印预览::open(), preview);
    QVERIFY(isBlank(preview->page().image()));
}

void tst_Preview::pageShowsTheSheetAsItPrints()
{
    frm打印预览 *preview = frm打印预览::open();
    drawEdges(preview->page());
    Printer &printer = Printer::instance();
    // Set before anything is drawn, so the sheet has the same upright shape as the page shown.
    printer.setOrientation(QPageLayout::Portrait);
    drawEdges(printer);
    // Finishes the PDF, which pdftoppm reads a few lines below.
    printer.endDoc();
    const QRect shown = inkTwips(preview->page().image());
    const QRect printed = inkTwips(firstSheet(m_pdf));
    // Stops here if the sheet holds no ink, as its position would then mean nothing.
    QVERIFY(!printed.isEmpty());
    // Within a dot of the screen.
    QVERIFY2(std::abs(shown.left() - printed.left()) <= 15 && std::abs(shown.top() - printed.top()) <= 15
                 && std::abs(shown.right() - printed.right()) <= 15,
             qPrintable(QStringLiteral("shown %1,%2 to %3, printed %4,%5 to %6")
                            .arg(shown.left()).arg(shown.top()).arg(shown.right())
                            .arg(printed.left()).arg(printed.top()).arg(printed.right())));
}

void tst_Preview::scrolling_data()
{
    QTest::addColumn<int>("viewportTwips");
    QTest::addColumn<bool>("bar");
    QTest::newRow("page taller than the viewport") << 6000 << true;
    QTest::newRow("viewport taller than the page") << 18000 << false;
}

void tst_Preview::scrolling()
{
    QFETCH(int, viewportTwips);
    QFETCH(bool, bar);
    frm打印预览 *preview = frm打印预览::open();
    preview->show();
    // Works in twips at 15 to the pixel, with 495 taken up around the viewport. For 6000 the
    // window is 6495 / 15 = 433 pixels high, which leaves the viewport 400.
    preview->resize(800, (450 + viewportTwips + 45) / 15);
    QCOMPARE(control<QWidget>(preview, "Picture1")->height(), viewportTwips / 15);
    QCOMPARE(control<QScrollBar>(preview, "VScroll1")->isVisible(), bar);
    QCOMPARE(control<PagePicture>(preview, "Picture2")->y(), 0);
    // Across, the page stands in the middle of the viewport whether or not the bar shows.
    QCOMPARE(control<PagePicture>(preview, "Picture2")->x(), (control<QWidget>(preview, "Picture1")->width() - control<PagePicture>(preview, "Picture2")->width()) / 2);
    if (!bar)
        return;
    // The bar counts pixels: 10441 / 15 gives 696, the part of the page that a viewport of 400
    // cannot show, so the end of the bar brings the page's bottom edge into view.
    QCOMPARE(control<QScrollBar>(preview, "VScroll1")->maximum(), (16441 - viewportTwips) / 15);
    // 5000 / 15 is 333 in whole pixels, and the page moves up by that same amount.
    control<QScrollBar>(preview, "VScroll1")->setValue(5000 / 15);
    QCOMPARE(control<PagePicture>(preview, "Picture2")->y(), -5000 / 15);
    // Resizing shows the top of the page again.
    preview->resize(820, preview->height());
    QCOMPARE(control<QScrollBar>(preview, "VScroll1")->value(), 0);
    QCOMPARE(control<PagePicture>(preview, "Picture2")->y(), 0);
}

// Tab reaches the page's scroll bar, where Page Down scrolls the page as the mouse does.
void tst_Preview::keysScrollThePage()
{
    frm打印预览 *preview = frm打印预览::open();
    preview->show();
    // The same 6000 twip viewport as in scrolling(), short enough that the bar is shown.
    preview->resize(800, (450 + 6000 + 45) / 15);
    auto *bar = control<QScrollBar>(preview, "VScroll1");
    QVERIFY(bar->isVisible());
    // The keys below are sent to the bar itself, so whether Tab can get there is checked on its
    // own.
    QVERIFY(bar->focusPolicy() & Qt::TabFocus);
    QVERIFY(pressKeys(bar, QStringLiteral("page down")));
    QVERIFY(bar->value() > 0);
    // Moving the bar is not enough; the page has to follow it by the same number of pixels.
    QCOMPARE(control<PagePicture>(preview, "Picture2")->y(), -bar->value());
}

void tst_Preview::secondPreviewFitsThePage_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("horizontal");
    // The page fits within 1400 both ways and within 500 neither way, so the four sizes cover each
    // pairing of the bars.
    QTest::newRow("page inside the viewport") << QSize(1400, 1400) << false << false;
    QTest::newRow("taller only") << QSize(1400, 500) << true << false;
    QTest::newRow("wider only") << QSize(500, 1400) << false << true;
    QTest::newRow("both") << QSize(500, 500) << true << true;
}

void tst_Preview::secondPreviewFitsThePage()
{
    QFETCH(QSize, window);
    QFETCH(bool, vertical);
    QFETCH(bool, horizontal);
    // A local window, not the shared one, so it goes away with the test and cleanup() has nothing
    // to delete for it.
    frmTest1 preview;
    preview.show();
    preview.resize(window);
    QCOMPARE(control<QScrollBar>(&preview, "VScroll1")->isVisible(), vertical);
    QCOMPARE(control<QScrollBar>(&preview, "HScroll1")->isVisible(), horizontal);
    const QRect viewport = control<QWidget>(&preview, "Picture1")->rect();
    // With both bars shown each stops just short of the other and leaves the corner free. QRect's
    // bottom() and right() name the last dot inside, so touching neighbours differ by 1; a bar on
    // its own runs to the viewport's edge.
    if (vertical)
        QCOMPARE(control<QScrollBar>(&preview, "VScroll1")->geometry().bottom(), horizontal ? control<QScrollBar>(&preview, "HScroll1")->y() - 1 : viewport.bottom());
    if (horizontal)
        QCOMPARE(control<QScrollBar>(&preview, "HScroll1")->geometry().right(), vertical ? control<QScrollBar>(&preview, "VScroll1")->x() - 1 : viewport.right());
    // Without a bar the page fits, and the spare height is split evenly above and below it.
    if (!vertical)
        QCOMPARE(control<QWidget>(&preview, "Picture3")->y(), (viewport.height() - control<QWidget>(&preview, "Picture3")->height()) / 2);
    // The set-up dialog, answered either way, leaves the page the printer's size.
    const QSize page = control<QWidget>(&preview, "Picture3")->size();
    // The size is noted before the click and compared after it, and no message may have been
    // raised on the way.
    control<QPushButton>(&preview, "Command2")->click();
    QCOMPARE(control<QWidget>(&preview, "Picture3")->size(), page);
    QVERIFY(m_responder->messages.isEmpty());
}

QTEST_MAIN(tst_Preview)
#include "tst_preview.moc"
