#include "WindowHost.h"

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

void showInHost(QWidget *window)
{
    if (WindowHost *host = WindowHost::current()) {
        host->showChild(window);
        return;
    }
    window->show();
    window->raise();
}
