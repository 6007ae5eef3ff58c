#include "CalendarPopup.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

CalendarPopup::CalendarPopup(QCalendarWidget *calendar)
    : QObject(calendar)
    , m_calendar(calendar)
{
    calendar->setWindowFlags(Qt::Popup);
    calendar->installEventFilter(this);
    // The key goes to the part of the calendar that has the focus, which would walk its own parts with Tab.
    for (QWidget *part : calendar->findChildren<QWidget *>())
        part->installEventFilter(this);
}

void CalendarPopup::showBy(QWidget *box, QWidget *button, const QWidget *window, Qt::Edge aligned,
                           const QWidget *edgeOf)
{
    m_button = button;
    m_calendar->setAttribute(Qt::WA_NoMouseReplay, false);
    m_calendar->adjustSize();
    const QSize size = m_calendar->size();
    const QRect room(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect boxAt(box->mapToGlobal(QPoint(0, 0)), box->size());
    int top = boxAt.top() - size.height();
    if (top < room.top())
        top = boxAt.bottom() + 1;
    const QWidget *lined = edgeOf ? edgeOf : box;
    const QRect linedAt(lined->mapToGlobal(QPoint(0, 0)), lined->size());
    int left = aligned == Qt::RightEdge ? linedAt.right() + 1 - size.width() : linedAt.left();
    left = std::clamp(left, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    top = std::clamp(top, room.top(), std::max(room.top(), room.bottom() + 1 - size.height()));
    // Its own area, not its frame's, is what lines up with the box.
    m_calendar->setGeometry(QRect(QPoint(left, top), size));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason); // the arrows walk its days
}

bool CalendarPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            m_calendar->close();
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == m_calendar) {
        // The press that closes the calendar would reach the button under it, and open it again.
        const QPointF at = static_cast<QMouseEvent *>(event)->globalPosition();
        if (m_button && m_button->rect().contains(m_button->mapFromGlobal(at).toPoint()))
            m_calendar->setAttribute(Qt::WA_NoMouseReplay);
    }
    return false;
}
