#include "WindowHost.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace {

WindowHost *g_host = nullptr;

} // namespace

WindowHost *WindowHost::current()
{
    return g_host;
}

void WindowHost::setCurrent(WindowHost *host)
{
    g_host = host;
}

namespace {

// Maximises the frame a window stands in when the window first shows in it, and each time the
// frame is about to become the active child. A window also shows when the area restores it for
// another child, and every widget sees its top-level window activated: maximising on those
// would take the front from the child the user chose.
class ActivationMaximiser : public QObject
{
public:
    using QObject::QObject;

    void follow(QWidget *window)
    {
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        if (!frame || frame == m_frame)
            return;
        m_frame = frame;
        connect(frame, &QMdiSubWindow::aboutToActivate, frame, [frame] { frame->showMaximized(); });
        frame->showMaximized();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            follow(static_cast<QWidget *>(watched));
        return false;
    }

private:
    QPointer<QMdiSubWindow> m_frame;
};

ActivationMaximiser *maximiserOf(const QWidget *window)
{
    for (QObject *child : window->children()) {
        if (auto *maximiser = dynamic_cast<ActivationMaximiser *>(child))
            return maximiser;
    }
    return nullptr;
}

} // namespace

void maximiseOnActivation(QWidget *window)
{
    ActivationMaximiser *maximiser = maximiserOf(window);
    if (!maximiser) {
        maximiser = new ActivationMaximiser(window);
        window->installEventFilter(maximiser);
    }
    if (window->isVisible())
        maximiser->follow(window);
}

namespace {

// Brings a window back to the front: its frame becomes the main window's active child.
void bringBack(QWidget *window)
{
    if (!window || !window->isVisible())
        return;
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (QMdiArea *area = frame ? frame->mdiArea() : nullptr) {
        area->setActiveSubWindow(frame);
        return;
    }
    window->raise();
    window->activateWindow();
}

// Watches a window for its closing and then brings its owner back. The main window picks the
// next active child itself while the frame closes, so the owner is brought back after that,
// and only when the window did close.
class OwnerReturn : public QObject
{
public:
    using QObject::QObject;
    QPointer<QWidget> owner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && owner) {
            const QPointer<QWidget> window = static_cast<QWidget *>(watched);
            QMetaObject::invokeMethod(
                owner.data(),
                [window, owner = owner] {
                    if (!window || !window->isVisible())
                        bringBack(owner);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void showInHostFor(QWidget *window, QWidget *owner)
{
    OwnerReturn *watch = nullptr;
    for (QObject *child : window->children()) {
        if (auto *found = dynamic_cast<OwnerReturn *>(child))
            watch = found;
    }
    if (!watch) {
        watch = new OwnerReturn(window);
        window->installEventFilter(watch);
    }
    watch->owner = owner;
    showInHost(window);
}

void showInHost(QWidget *window)
{
    if (WindowHost *host = WindowHost::current()) {
        host->showChild(window);
        return;
    }
    window->show();
    window->raise();
}
