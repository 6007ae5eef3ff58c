/*
 * Shows a blank white sheet the size of the printer's page above a strip of buttons. The size is
 * read from the printer when the window is built and again after printer set-up. Each resize of
 * the window places the strip and the viewport, then has fitPage centre the sheet or give it
 * scroll bars. The printing methods keep no state of their own: they hand their arguments to the
 * grid report's free functions and so act on the same shared printer.
 */
#include "frmTest1.h"

#include "PrintGrid.h"
#include "ui/Dialogs.h"
#include "ui/Printer.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <cmath>

namespace {

QPushButton *stripButton(QWidget *strip, const QString &name, const QString &caption, int left, int top, int width,
                         int height)
{
    auto *button = new QPushButton(caption, strip);
    button->setObjectName(name);
    button->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return button;
}

int millimetresToPixels(double mm)
{
    // 25.4 mm make an inch, which is 1440 twips. 210 mm are about 11905.5 twips; at 15 twips to
    // the pixel that is 793.7, rounded to 794.
    return int(std::nearbyint(mm / 25.4 * 1440 / kTwipsPerPixel));
}

} // namespace

frmTest1::frmTest1(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTest1"));
    setWindowTitle(QStringLiteral("打印预览"));
    setAutoFillBackground(true);

    viewport = new QWidget(this);
    viewport->setObjectName(QStringLiteral("Picture1"));
    viewport->setAutoFillBackground(true);
    viewport->setBackgroundRole(QPalette::Mid);
    page = new QWidget(viewport);
    page->setObjectName(QStringLiteral("Picture3"));
    page->setAutoFillBackground(true);
    page->setPalette(QPalette(Qt::white));
    // The bars are created after the page, their sibling, so Qt stacks them above it; in the other
    // order the page would cover them.
    verticalBar = new QScrollBar(Qt::Vertical, viewport);
    verticalBar->setObjectName(QStringLiteral("VScroll1"));
    horizontalBar = new QScrollBar(Qt::Horizontal, viewport);
    horizontalBar->setObjectName(QStringLiteral("HScroll1"));

    buttonStrip = new QWidget(this);
    buttonStrip->setObjectName(QStringLiteral("Picture2"));
    buttonStrip->setFixedHeight(twipsToPixels(525));
    const QStringList arrows = {QStringLiteral("<<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">>")};
    for (int i = 0; i < 4; ++i)
        stripButton(buttonStrip, QStringLiteral("Command4(%1)").arg(i), arrows[i], 330 + 360 * i, 90, 345, 315);
    pageLabel = new QLabel(QStringLiteral("Label1"), buttonStrip);
    pageLabel->setObjectName(QStringLiteral("Label1"));
    pageLabel->move(twipsToPixels(2160), twipsToPixels(180));
    printSetupButton = stripButton(buttonStrip, QStringLiteral("Command2"), QStringLiteral("打印设置"), 8190, 60, 1035, 345);
    printButton = stripButton(buttonStrip, QStringLiteral("Command1"), QStringLiteral("打印"), 9240, 60, 1035, 345);
    cancelButton = stripButton(buttonStrip, QStringLiteral("Command3"), QStringLiteral("取消"), 10440, 60, 1035, 345);
    connect(printSetupButton, &QPushButton::clicked, this, [this] { setUpPrinter(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { close(); });

    resize(twipsToPixels(11910), twipsToPixels(8415));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move((screen->geometry().width() - width()) / 2, 0);
    // Qt holds back the resize event of a window not yet shown, so the page has its size before
    // fitPage first compares it with the viewport.
    sizePageToPrinter();
}

// Leaves the shared printer in millimetres: titleHeight and tailHeight then answer in that unit
// until another scale mode is set, as PrintGrid does when it starts.
void frmTest1::sizePageToPrinter()
{
    Printer &printer = Printer::instance();
    printer.setScaleMode(Canvas::Millimeters);
    page->resize(millimetresToPixels(printer.scaleWidth()), millimetresToPixels(printer.scaleHeight()));
}

void frmTest1::resizeEvent(QResizeEvent *)
{
    buttonStrip->setGeometry(0, height() - buttonStrip->height(), width(), buttonStrip->height());
    // The lower bound matters when the window is lower than the strip, where the difference would
    // be negative.
    viewport->setGeometry(0, 0, width(), qMax(0, height() - buttonStrip->height()));
    fitPage();
}

void frmTest1::fitPage()
{
    const int u = viewport->width();
    const int v = viewport->height();
    const int barWidth = verticalBar->sizeHint().width();
    const int barHeight = horizontalBar->sizeHint().height();
    // Both tests use the whole viewport, before a bar takes room, and an exact fit needs no bar. A
    // page 1123 high in a viewport of 526 gets the range 0 to 597; one 794 wide in 1000 is centred
    // at x 103.
    const bool tall = page->height() > v;
    const bool wide = page->width() > u;
    if (tall) {
        page->move(page->x(), 0);
        // When both bars show, each stops short of the other so that they do not overlap in the
        // corner.
        verticalBar->setGeometry(u - barWidth, 0, barWidth, wide ? v - barHeight : v);
        verticalBar->setRange(0, page->height() - v);
        verticalBar->setValue(0);
    } else {
        page->move(page->x(), (v - page->height()) / 2);
    }
    verticalBar->setVisible(tall);
    if (wide) {
        page->move(0, page->y());
        horizontalBar->setGeometry(0, v - barHeight, tall ? u - barWidth : u, barHeight);
        horizontalBar->setRange(0, page->width() - u);
        horizontalBar->setValue(0);
    } else {
        page->move((u - page->width()) / 2, page->y());
    }
    horizontalBar->setVisible(wide);
}

// If the set-up throws, the page keeps its former size and the error's text is shown.
void frmTest1::setUpPrinter()
{
    try {
        Printer::instance().setUp();
        sizePageToPrinter(); // also after a cancel: the page follows the printer as it is
    } catch (const PrintError &e) {
        Dialogs::message(e.description());
    }
}

double frmTest1::titleHeight(bool hasSubTitle, const QString &fontName, double fontSize)
{
    return TitleHeight(hasSubTitle, fontName, fontSize);
}

double frmTest1::tailHeight(bool withSignLine, const QString &fontName, double fontSize)
{
    return TailHeight(withSignLine, fontName, fontSize);
}

double frmTest1::printTitle(const QString &title, const QString &subTitle, const QString &fontName, double fontSize,
                            FlexGrid *grid, int skipLastCols, double leftMargin)
{
    return PrintTitle(title, subTitle, fontName, fontSize, grid, skipLastCols, leftMargin);
}

void frmTest1::printTail(double tableWidth, double leftMargin, bool withSignLine, int pageNo, int pageCount,
                         double lineY)
{
    PrintTail(tableWidth, leftMargin, withSignLine, pageNo, pageCount, lineY);
}

void frmTest1::printGrid(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle,
                         bool withSignLine, int skipLastCols)
{
    // The result is dropped, so a caller of this method cannot tell a finished report from a
    // stopped one.
    PrintGrid(grid, scaleMode, title, subTitle, withSignLine, skipLastCols);
}
