#include "WindowHost.h"

#include <QEvent>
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

void showInHost(QWidget *window)
{
    if (WindowHost *host = WindowHost::current()) {
        host->showChild(window);
        return;
    }
    window->show();
    window->raise();
}
