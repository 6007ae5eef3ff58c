#pragma once

#include <QSize>

class QWidget;

// What the working windows need of the main window, without knowing it: the
// main window implements this and registers itself while it exists.
class WindowHost
{
public:
    virtual ~WindowHost() = default;

    // Shows a window as a child of the main window, at its own size, in front.
    virtual void showChild(QWidget *window) = 0;
    // The size of the main window's client area, where windows are centred.
    virtual QSize clientAreaSize() const = 0;

    // The registered host, or nullptr while there is no main window.
    static WindowHost *current();
    static void setCurrent(WindowHost *host);
};

// Shows a window as a child of the main window when there is one, else on its own.
void showInHost(QWidget *window);
// Shows a window opened from another one as showInHost does; when it closes, the window it was
// last opened from comes back to the front, not the child the main window would pick.
void showInHostFor(QWidget *window, QWidget *owner);

// Maximises a child window of the main window when it first shows in its frame and each time it
// is about to become the active child. Call once when it is built, or from its showEvent.
void maximiseOnActivation(QWidget *window);
