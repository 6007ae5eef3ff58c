/*
 * Keeps one preview window, in which another window draws a page and from which that window's own
 * print routine is run. A caller takes the window from open(), draws on page(), names itself with
 * setTag and calls showPreview. Layout runs as a chain: a resize of the window sizes the viewport
 * in fitViewport, and the viewport's own resize, seen through the event filter, makes placePage
 * centre the page and set the scroll bar.
 */
#include "frm打印预览.h"

#include "ui/Dialogs.h"
#include "ui/PagePicture.h"
#include "ui/Printer.h"
#include "ui/Twips.h"
#include "ui/WindowFrame.h"
#include "session/WindowHost.h"

#include <QAction>
#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>

namespace {

// The pointer turns null when the window is destroyed, so open() then builds a new one and
// existing() returns null.
QPointer<frm打印预览> g_preview;

constexpr int kPageWidth = 11906;  // an A4 sheet across, in twips
constexpr int kPageHeight = 16441;
constexpr int kViewportTop = 450;
constexpr int kEdge = 45;

} // namespace

// The page and its margins are renewed here. The tag, opener, print routine and state of the print
// button last from the previous page, so a caller sets them anew.
frm打印预览 *frm打印预览::open()
{
    if (!g_preview)
        g_preview = new frm打印预览;
    g_preview->m_page->clear(); // a new page never shows the last one beneath it
    // The page shows the sheet as the printer lays it out: both record windows print their
    // slips in portrait, drawn inside the printer's margins.
    g_preview->m_page->setMargins(Printer::instance().marginsTwips(QPageLayout::Portrait));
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

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    // The buttons say what they do beside their pictures, in the strip above the viewport.
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(16, 16));
    m_printButton = m_toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("打印"));
    m_printButton->setObjectName(QStringLiteral("打印"));
    m_closeButton = m_toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    m_closeButton->setObjectName(QStringLiteral("CLOSE"));
    for (QAction *command : m_toolbar->actions())
        m_toolbar->widgetForAction(command)->setFocusPolicy(Qt::TabFocus); // Tab reaches them, Space presses
    connect(m_printButton, &QAction::triggered, this, [this] { printPage(); });
    connect(m_closeButton, &QAction::triggered, this, [this] { closeWithFrame(this); });

    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("Picture1"));
    m_viewport->setGeometry(0, twipsToPixels(kViewportTop), twipsToPixels(10335), twipsToPixels(6765));
    m_viewport->setAutoFillBackground(true);
    m_viewport->setBackgroundRole(QPalette::Dark);
    // The filter is installed before the page and the bar exist. Qt holds back the resize event of
    // a widget not yet shown, so placePage first runs with both in place.
    m_viewport->installEventFilter(this);
    m_page = new PagePicture(kPageWidth, kPageHeight, m_viewport);
    m_page->setObjectName(QStringLiteral("Picture2"));
    m_verticalBar = new QScrollBar(Qt::Vertical, m_viewport);
    m_verticalBar->setObjectName(QStringLiteral("VScroll1"));
    m_verticalBar->setTracking(false); // the page follows the thumb when it is released
    m_verticalBar->setFocusPolicy(Qt::TabFocus); // the arrows and Page Down scroll the page too
    m_verticalBar->setSingleStep(twipsToPixels(300));
    connect(m_verticalBar, &QScrollBar::valueChanged, this, [this](int value) { m_page->move(m_page->x(), -value); });
}

void frm打印预览::setTag(const QString &tag, QWidget *opener, std::function<void()> print)
{
    m_tag = tag;
    m_opener = opener;
    m_print = std::move(print);
}

void frm打印预览::setPrintEnabled(bool enabled)
{
    m_printButton->setEnabled(enabled);
}

void frm打印预览::showPreview()
{
    showInHostFor(this, m_opener);
}

void frm打印预览::printPage()
{
    if (m_tag.isEmpty() || !m_print)
        return;
    // Checked before m_print is called, because the routine belongs to the opener and may use it.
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
    m_toolbar->setGeometry(0, 0, width(), top);
    // qMax keeps the size from going negative in a very small window.
    m_viewport->resize(qMax(0, width() - m_viewport->x() - edge), qMax(0, height() - top - edge));
}

bool frm打印预览::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        placePage();
    return QWidget::eventFilter(watched, event);
}

void frm打印预览::placePage()
{
    const QSize viewport = m_viewport->size();
    // A page wider than the viewport gets a negative x and is cut on both sides: 689 against 794
    // pixels gives -105 / 2 = -52. The y of 0 takes the page back to its top at each resize of the
    // viewport.
    m_page->move((viewport.width() - m_page->width()) / 2, 0);
    m_verticalBar->setGeometry(viewport.width() - m_verticalBar->sizeHint().width(), 0, m_verticalBar->sizeHint().width(),
                          viewport.height());
    if (m_page->height() > viewport.height()) {
        // Signals are blocked so that setting up the bar does not move the page. With a page of
        // 1096 pixels and a viewport of 451 the range is 0 to 645; at 645 the page stands at y
        // -645, its foot on the viewport's lower edge.
        m_verticalBar->blockSignals(true);
        m_verticalBar->setRange(0, m_page->height() - viewport.height());
        m_verticalBar->setValue(0);
        m_verticalBar->setPageStep(viewport.height());
        m_verticalBar->blockSignals(false);
        m_verticalBar->show();
        m_verticalBar->raise();
    } else {
        m_verticalBar->hide();
    }
}
