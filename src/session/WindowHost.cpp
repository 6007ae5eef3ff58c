#include "WindowHost.h"

#include <QMdiSubWindow>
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

void maximiseOnActivation(QWidget *window)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!frame)
        return;
    static const char kFollowed[] = "maximisedOnActivation";
    if (!frame->property(kFollowed).toBool()) {
        frame->setProperty(kFollowed, true);
        QObject::connect(frame, &QMdiSubWindow::aboutToActivate, frame, [frame] { frame->showMaximized(); });
    }
    frame->showMaximized();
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
