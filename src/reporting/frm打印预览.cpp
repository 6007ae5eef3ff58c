#include "frm打印预览.h"

#include "platform/Dialogs.h"
#include "platform/PagePicture.h"
#include "platform/Printer.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "session/WindowHost.h"

#include <QAction>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

namespace {

QPointer<frm打印预览> g_preview;

constexpr int kPageWidth = 11906;  // an A4 sheet across, in twips
constexpr int kPageHeight = 16441;
constexpr int kViewportTop = 450;
constexpr int kEdge = 45;

} // namespace

frm打印预览 *frm打印预览::open()
{
    if (!g_preview)
        g_preview = new frm打印预览;
    g_preview->Picture2->clear(); // a new page never shows the last one beneath it
    return g_preview;
}

frm打印预览 *frm打印预览::existing()
{
    return g_preview;
}

frm打印预览::frm打印预览()
{
    setObjectName(QStringLiteral("frm打印预览"));
    setWindowTitle(QStringLiteral("打印预览"));
    resize(twipsToPixels(11910), twipsToPixels(8250));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    printButton = Toolbar1->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("打印"));
    printButton->setObjectName(QStringLiteral("打印"));
    closeButton = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    closeButton->setObjectName(QStringLiteral("CLOSE"));
    connect(printButton, &QAction::triggered, this, [this] { printPage(); });
    connect(closeButton, &QAction::triggered, this, [this] { closeWithFrame(this); });

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, twipsToPixels(kViewportTop), twipsToPixels(10335), twipsToPixels(6765));
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Dark);
    Picture1->installEventFilter(this);
    Picture2 = new PagePicture(kPageWidth, kPageHeight, Picture1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    VScroll1 = new QScrollBar(Qt::Vertical, Picture1);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setTracking(false); // the page follows the thumb when it is released
    VScroll1->setSingleStep(twipsToPixels(300));
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) { Picture2->move(Picture2->x(), -value); });
}

void frm打印预览::setTag(const QString &tag, QWidget *opener, std::function<void()> print)
{
    m_tag = tag;
    m_opener = opener;
    m_print = std::move(print);
}

void frm打印预览::showPreview()
{
    showInHost(this);
}

void frm打印预览::printPage()
{
    if (m_tag.isEmpty() || !m_print)
        return;
    if (!m_opener) {
        Dialogs::message(QStringLiteral("显示这一页的窗口已经关闭，不能打印。请重新打开该窗口再预览。"),
                         Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return;
    }
    try {
        m_print();
    } catch (const PrintError &e) {
        Printer::instance().killDoc();
        Dialogs::message(QStringLiteral("打印失败：") + e.description(), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Information);
    }
}

void frm打印预览::resizeEvent(QResizeEvent *)
{
    fitViewport();
}

void frm打印预览::fitViewport()
{
    const int top = twipsToPixels(kViewportTop);
    const int edge = twipsToPixels(kEdge);
    Picture1->resize(qMax(0, width() - Picture1->x() - edge), qMax(0, height() - top - edge));
}

bool frm打印预览::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::Resize)
        placePage();
    return QWidget::eventFilter(watched, event);
}

void frm打印预览::placePage()
{
    const QSize viewport = Picture1->size();
    Picture2->move((viewport.width() - Picture2->width()) / 2, 0);
    VScroll1->setGeometry(viewport.width() - VScroll1->sizeHint().width(), 0, VScroll1->sizeHint().width(),
                          viewport.height());
    if (Picture2->height() > viewport.height()) {
        VScroll1->blockSignals(true);
        VScroll1->setRange(0, Picture2->height() - viewport.height());
        VScroll1->setValue(0);
        VScroll1->setPageStep(viewport.height());
        VScroll1->blockSignals(false);
        VScroll1->show();
        VScroll1->raise();
    } else {
        VScroll1->hide();
    }
}
