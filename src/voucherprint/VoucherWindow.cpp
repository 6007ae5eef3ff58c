/*
 * Builds the frame of a voucher window and runs its opening and closing, while the derived class
 * does the loading, the sheet moves and the printing. The constructor stacks the scrolling page,
 * the button bar and the status bar, and clicks are passed on to navigate, printSheet,
 * setUpPrinter or reject. One flag ties an opening together: prepareIfNeeded sets it, showEvent
 * tests it and done clears it. A derived class hands its page to showLayout or showPage, and the
 * view keeps only a pointer to it.
 */
#include "VoucherWindow.h"

#include "voucherprint/core/VoucherPage.h"
#include "VoucherPageView.h"
#include "common/LoginStatusBar.h"
#include "ui/Dialogs.h"
#include "ui/Printer.h"
#include "session/Presenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The page's viewport is a Tab stop, where the arrow and page keys scroll the page; its frame
// shows the focus, as a box's does, so that the keys never go where nothing shows them.
class PageViewport : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    bool event(QEvent *event) override
    {
        // The base class paints the frame first; the focus rectangle is drawn afterwards so that
        // it lies on top.
        const bool handled = QScrollArea::event(event);
        if (event->type() == QEvent::Paint && hasFocus()) {
            QPainter painter(this);
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.backgroundColor = palette().color(backgroundRole());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
        return handled;
    }
};

} // namespace

// prepare is pure virtual and cannot run during construction. It waits for showEvent or for a
// direct call of prepareIfNeeded.
VoucherWindow::VoucherWindow(const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1000, 700);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_viewport = new PageViewport(this);
    m_viewport->setObjectName(QStringLiteral("Picture1"));
    m_viewport->setAlignment(Qt::AlignCenter);
    m_viewport->setBackgroundRole(QPalette::Dark);
    m_viewport->horizontalScrollBar()->setObjectName(QStringLiteral("HScroll1"));
    m_viewport->verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it. The page and the navigation strip share this widget and so scroll together.
    auto *sheet = new QWidget;
    auto *sheetColumn = new QVBoxLayout(sheet);
    sheetColumn->setContentsMargins(0, 0, 0, 0);
    sheetColumn->setSpacing(0);
    m_pageView = new VoucherPageView(sheet);
    sheetColumn->addWidget(m_pageView);
    m_pageStrip = new QWidget(sheet);
    m_pageStrip->setObjectName(QStringLiteral("Picture4"));
    m_pageStrip->setAutoFillBackground(true);
    m_pageStrip->setBackgroundRole(QPalette::Window);
    sheetColumn->addWidget(m_pageStrip);
    m_viewport->setWidget(sheet);
    // The stretch of 1 gives the viewport all spare height; the two bars keep their own.
    column->addWidget(m_viewport, 1);
    buildNavigation();
    buildButtons();
    column->addWidget(m_buttonBar);
    m_statusBar = makeLoginStatusBar(this);
    column->addWidget(m_statusBar);
}

void VoucherWindow::buildNavigation()
{
    auto *stripRow = new QHBoxLayout(m_pageStrip);
    stripRow->setContentsMargins(0, 4, 0, 4);
    m_navigationGroup = new QWidget(m_pageStrip);
    m_navigationGroup->setObjectName(QStringLiteral("Picture5"));
    stripRow->addStretch();
    stripRow->addWidget(m_navigationGroup);
    stripRow->addStretch();
    auto *row = new QHBoxLayout(m_navigationGroup);
    row->setContentsMargins(0, 0, 0, 0);
    // The position in this array is the number navigate receives: 0 previous, 1 next, 2 first, 3
    // last. It differs from the order on screen, so reordering the captions would change what the
    // buttons do.
    const char *captions[] = {"<", ">", "|<", ">|"};
    for (int i = 0; i < 4; ++i) {
        m_navigationButtons[i] = new QPushButton(QString::fromLatin1(captions[i]), m_navigationGroup);
        m_navigationButtons[i]->setObjectName(QStringLiteral("Command4(%1)").arg(i));
        m_navigationButtons[i]->setFixedWidth(40);
        connect(m_navigationButtons[i], &QPushButton::clicked, this, [this, i] { navigate(i); });
    }
    m_counterLabel = new QLabel(QStringLiteral("第 0 张 共 0 张"), m_navigationGroup);
    m_counterLabel->setObjectName(QStringLiteral("Label1"));
    m_counterLabel->setAlignment(Qt::AlignCenter);
    m_counterLabel->setForegroundRole(QPalette::WindowText);
    // The minimum width keeps the buttons from shifting while the counter's text grows, for
    // example from 9 to 10 sheets.
    m_counterLabel->setMinimumWidth(130);
    // The row shows the buttons in the order 2, 0, counter, 1, 3. The casts give the list one
    // element type.
    for (QWidget *w : {static_cast<QWidget *>(m_navigationButtons[2]), static_cast<QWidget *>(m_navigationButtons[0]),
                       static_cast<QWidget *>(m_counterLabel), static_cast<QWidget *>(m_navigationButtons[1]),
                       static_cast<QWidget *>(m_navigationButtons[3])})
        row->addWidget(w);
    // Tab goes along the row as it shows: |< < > >|.
    QWidget::setTabOrder(m_navigationButtons[2], m_navigationButtons[0]);
    QWidget::setTabOrder(m_navigationButtons[0], m_navigationButtons[1]);
    QWidget::setTabOrder(m_navigationButtons[1], m_navigationButtons[3]);
}

void VoucherWindow::buildButtons()
{
    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("Picture3"));
    auto *row = new QHBoxLayout(m_buttonBar);
    row->addStretch();
    const QFont font(QStringLiteral("微软雅黑"), 10);
    const auto button = [&](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, m_buttonBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(font);
        // Push buttons in a QDialog are auto-default unless told otherwise; turning this off keeps
        // Enter from choosing one of these three as the dialog's default.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    m_printerSetupButton = button("Command2", QStringLiteral("打印机设置"));
    m_printButton = button("Command1", QStringLiteral("打印"));
    m_exitButton = button("Command3", QStringLiteral("退出"));
    connect(m_printerSetupButton, &QPushButton::clicked, this, [this] { setUpPrinter(); });
    connect(m_printButton, &QPushButton::clicked, this, [this] { printSheet(); });
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void VoucherWindow::prepareIfNeeded()
{
    if (m_preparationStarted)
        return;
    // Set before prepare runs, not after: a message box inside prepare runs an event loop, in
    // which a waiting timer from showEvent could otherwise start a second preparation.
    m_preparationStarted = true;
    prepare();
}

void VoucherWindow::showPage(const VoucherPage &page)
{
    // The order matters. The view takes its size from the page, the strip then copies that width,
    // and adjustSize last fits the scrolled widget around both, since the scroll area does not
    // resize it by itself.
    m_pageView->showPage(&page);
    m_pageStrip->setFixedWidth(m_pageView->width());
    m_viewport->widget()->adjustSize();
}

// On false the window has already been rejected, so the caller must stop preparing. The message
// comes before reject, while the window can still be its parent.
bool VoucherWindow::showLayout(const Outcome &loaded, const VoucherPage &page)
{
    if (!loaded.isDone()) {
        Presenter::show(loaded, this, Presenter::FailureForm::NumberedSystemHint);
        reject();
        return false;
    }
    showPage(page);
    // repaint draws at once; update would wait for the event loop, and the bare layout would not
    // show during the reading that follows in the same call.
    m_pageView->repaint();
    return true;
}

void VoucherWindow::setCounter(const QString &text)
{
    m_counterLabel->setText(text);
}

void VoucherWindow::hideCounter()
{
    m_counterLabel->hide();
}

void VoucherWindow::setNavigationEnabled(bool enabled)
{
    // All four buttons switch together, whichever sheet is current.
    for (QPushButton *b : m_navigationButtons)
        b->setEnabled(enabled);
}

void VoucherWindow::setUpPrinter()
{
    if (!Printer::instance().setUp())
        Dialogs::message(QStringLiteral("取消打印机设置!"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                         QStringLiteral("系统提示"), this);
}

// Show events can also come while the window stays open, for instance when it is restored from the
// task bar; the flag filters those out. Two events before the timer fires queue two calls, and
// prepareIfNeeded lets only the first one through.
void VoucherWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once per opening, after the bare page has painted; a box it shows brings no second run.
    if (!m_preparationStarted)
        QTimer::singleShot(0, this, [this] { prepareIfNeeded(); });
}

// The exit button, the title bar's close button and a failed layout all end here by way of reject.
// Clearing the flag lets the same window object prepare afresh when it is shown again.
void VoucherWindow::done(int result)
{
    m_preparationStarted = false;
    QDialog::done(result);
}
