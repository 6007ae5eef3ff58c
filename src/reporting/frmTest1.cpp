#include "frmTest1.h"

#include "PrintGrid.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"
#include "platform/Twips.h"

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
    return int(std::nearbyint(mm / 25.4 * 1440 / kTwipsPerPixel));
}

} // namespace

frmTest1::frmTest1(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTest1"));
    setWindowTitle(QStringLiteral("打印预览"));
    setAutoFillBackground(true);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Mid);
    Picture3 = new QWidget(Picture1);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setAutoFillBackground(true);
    Picture3->setPalette(QPalette(Qt::white));
    VScroll1 = new QScrollBar(Qt::Vertical, Picture1);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = new QScrollBar(Qt::Horizontal, Picture1);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));

    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setFixedHeight(twipsToPixels(525));
    const QStringList arrows = {QStringLiteral("<<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">>")};
    for (int i = 0; i < 4; ++i)
        stripButton(Picture2, QStringLiteral("Command4(%1)").arg(i), arrows[i], 330 + 360 * i, 90, 345, 315);
    Label1 = new QLabel(QStringLiteral("Label1"), Picture2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(twipsToPixels(2160), twipsToPixels(180));
    Command2 = stripButton(Picture2, QStringLiteral("Command2"), QStringLiteral("打印设置"), 8190, 60, 1035, 345);
    Command1 = stripButton(Picture2, QStringLiteral("Command1"), QStringLiteral("打印"), 9240, 60, 1035, 345);
    Command3 = stripButton(Picture2, QStringLiteral("Command3"), QStringLiteral("取消"), 10440, 60, 1035, 345);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });

    resize(twipsToPixels(11910), twipsToPixels(8415));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move((screen->geometry().width() - width()) / 2, 0);
    sizePageToPrinter();
}

void frmTest1::sizePageToPrinter()
{
    Printer &printer = Printer::instance();
    printer.setScaleMode(Canvas::Millimeters);
    Picture3->resize(millimetresToPixels(printer.scaleWidth()), millimetresToPixels(printer.scaleHeight()));
}

void frmTest1::resizeEvent(QResizeEvent *)
{
    Picture2->setGeometry(0, height() - Picture2->height(), width(), Picture2->height());
    Picture1->setGeometry(0, 0, width(), qMax(0, height() - Picture2->height()));
    fitPage();
}

void frmTest1::fitPage()
{
    const int u = Picture1->width();
    const int v = Picture1->height();
    const int barWidth = VScroll1->sizeHint().width();
    const int barHeight = HScroll1->sizeHint().height();
    const bool tall = Picture3->height() > v;
    const bool wide = Picture3->width() > u;
    if (tall) {
        Picture3->move(Picture3->x(), 0);
        VScroll1->setGeometry(u - barWidth, 0, barWidth, wide ? v - barHeight : v);
        VScroll1->setRange(0, Picture3->height() - v);
        VScroll1->setValue(0);
    } else {
        Picture3->move(Picture3->x(), (v - Picture3->height()) / 2);
    }
    VScroll1->setVisible(tall);
    if (wide) {
        Picture3->move(0, Picture3->y());
        HScroll1->setGeometry(0, v - barHeight, tall ? u - barWidth : u, barHeight);
        HScroll1->setRange(0, Picture3->width() - u);
        HScroll1->setValue(0);
    } else {
        Picture3->move((u - Picture3->width()) / 2, Picture3->y());
    }
    HScroll1->setVisible(wide);
}

void frmTest1::Command2_Click()
{
    try {
        Printer::instance().setUp();
        sizePageToPrinter(); // also after a cancel: the page follows the printer as it is
    } catch (const PrintError &e) {
        Dialogs::message(e.description());
    }
}

double frmTest1::标题高度(bool hasSubTitle, const QString &fontName, double fontSize)
{
    return TitleHeight(hasSubTitle, fontName, fontSize);
}

double frmTest1::尾部高度(bool withSignLine, const QString &fontName, double fontSize)
{
    return TailHeight(withSignLine, fontName, fontSize);
}

double frmTest1::标题打印(const QString &title, const QString &subTitle, const QString &fontName, double fontSize,
                      FlexGrid *grid, int skipLastCols, double leftMargin)
{
    return PrintTitle(title, subTitle, fontName, fontSize, grid, skipLastCols, leftMargin);
}

void frmTest1::尾部打印(double tableWidth, double leftMargin, bool withSignLine, int pageNo, int pageCount,
                    double lineY)
{
    PrintTail(tableWidth, leftMargin, withSignLine, pageNo, pageCount, lineY);
}

void frmTest1::网格打印(FlexGrid *grid, int scaleMode, const QString &title, const QString &subTitle,
                    bool withSignLine, int skipLastCols)
{
    PrintGrid(grid, scaleMode, title, subTitle, withSignLine, skipLastCols);
}
