#include "ModifiedRelease.h"

#include "ui/FlexGrid.h"

#include <QMouseEvent>

#include <utility>

ModifiedRelease::ModifiedRelease(FlexGrid *grid, std::function<void()> released)
    : QObject(grid)
    , m_released(std::move(released))
{
    grid->viewport()->installEventFilter(this);
}

bool ModifiedRelease::swallowsClick()
{
    return std::exchange(m_ignoreClick, false);
}

bool ModifiedRelease::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
            m_ignoreClick = true;
            m_released();
        }
    }
    return false;
}
