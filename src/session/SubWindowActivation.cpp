/*
 * Follows the QMdiSubWindow around a window and calls back when it turns active. windowEvent
 * notices a change of parent, and followSubWindow then moves the one signal connection from the
 * old frame to the new.
 */
#include "SubWindowActivation.h"

#include <QEvent>
#include <QMdiSubWindow>

SubWindowActivation::SubWindowActivation(QWidget *window, std::function<void()> activated)
    : m_window(window)
    , m_activated(std::move(activated))
{
}

// The window may outlive this member while it is being destroyed: no call may reach it then.
SubWindowActivation::~SubWindowActivation()
{
    QObject::disconnect(m_stateChanges);
}

void SubWindowActivation::windowEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        followSubWindow();
}

void SubWindowActivation::followSubWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(m_window->parentWidget());
    // For an unchanged frame the existing connection stays.
    if (sub == m_subWindow)
        return;
    QObject::disconnect(m_stateChanges);
    m_subWindow = sub;
    if (!sub)
        return;
    const auto stateChanged = [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
        // Only the step from inactive to active counts; maximising a frame that is already active
        // changes its state too, but makes no call.
        if (!(oldState & Qt::WindowActive) && (newState & Qt::WindowActive))
            m_activated();
    };
    m_stateChanges = QObject::connect(sub, &QMdiSubWindow::windowStateChanged, m_window, stateChanged);
}

QMdiSubWindow *SubWindowActivation::subWindow() const
{
    return m_subWindow;
}
