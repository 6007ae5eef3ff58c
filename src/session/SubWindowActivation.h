#pragma once

#include <QMetaObject>
#include <QPointer>

#include <functional>

class QEvent;
class QMdiSubWindow;
class QWidget;

// Calls a window back each time its frame in the main window becomes the active
// sub-window, not whenever the program's top-level window gains the focus. The
// window passes its events in; the frame is followed when the window is moved to
// another one.
class SubWindowActivation
{
public:
    SubWindowActivation(QWidget *window, std::function<void()> activated);
    ~SubWindowActivation();
    Q_DISABLE_COPY_MOVE(SubWindowActivation)

    // Call from the window's event().
    void windowEvent(QEvent *event);
    // The frame the window stands in; null while it stands on its own.
    QMdiSubWindow *subWindow() const;

private:
    void followSubWindow();

    QWidget *m_window;
    std::function<void()> m_activated;
    QPointer<QMdiSubWindow> m_subWindow;
    QMetaObject::Connection m_stateChanges;
};
