#include "ModifiedRelease.h"

#include "ui/FlexGrid.h"

#include <QMouseEvent>

#include <utility>

ModifiedRelease::ModifiedRelease(FlexGrid *grid, std::function<void()> released)
    : QObject(grid)
    , m_released(std::move(released))
{
    grid->setSelectsRanges(true);
    grid->viewport()->installEventFilter(this);
}

bool ModifiedRelease::swallowsClick()
{
    return std::exchange(m_ignoreClick, false);
}

// A release that made no click (on the blank area, after a drag, another button) leaves the
// flag up; the next press takes it down, so that the click it starts toggles its row.
bool ModifiedRelease::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        m_ignoreClick = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
            m_ignoreClick = true;
            m_released();
        }
    }
    return false;
}
