#include "StaleKeyFilter.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

bool isKey(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

} // namespace

StaleKeyFilter::StaleKeyFilter(QWidget *dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
    dialog->installEventFilter(this);
}

bool StaleKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && event->type() == QEvent::Show && !event->spontaneous())
        startDropping();
    return m_dropping && isKey(event) && isForDialog(watched);
}

// A key reaches the dialog's window first, then its focus widget: the application sees both.
void StaleKeyFilter::startDropping()
{
    if (m_dropping)
        return;
    m_dropping = true;
    qApp->installEventFilter(this);
    // Runs once the dialog's own event loop turns, after the events already waiting.
    QMetaObject::invokeMethod(this, [this] { stopDroppingOnceDelivered(); }, Qt::QueuedConnection);
}

void StaleKeyFilter::stopDroppingOnceDelivered()
{
    const QPointer<StaleKeyFilter> alive(this);
    // Delivers the events waiting, asks the window system for a reply, which comes after every
    // event it sent before, and delivers those too: all that was typed until now.
    QGuiApplication::sync();
    if (!alive)
        return;
    m_dropping = false;
    qApp->removeEventFilter(this);
}

bool StaleKeyFilter::isForDialog(QObject *receiver) const
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget == m_dialog || m_dialog->isAncestorOf(widget);
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return window == m_dialog->windowHandle();
    return false;
}
