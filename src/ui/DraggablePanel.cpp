/*
 * An event filter owned by the panel it watches turns a press, the moves after it and the release
 * into moves of the panel itself.
 */
#include "DraggablePanel.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

class PanelDragger : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *panel = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_dragging = true;
            m_grab = static_cast<QMouseEvent *>(event)->position().toPoint();
            return true;
        case QEvent::MouseMove:
            // Positions are relative to the panel: grabbed at (10, 5) with the pointer now at (14,
            // 5), it moves 4 right, which puts the grabbed point back under the pointer.
            if (m_dragging)
                panel->move(panel->pos() + static_cast<QMouseEvent *>(event)->position().toPoint() - m_grab);
            return m_dragging;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            return false;
        }
    }

private:
    bool m_dragging = false;
    QPoint m_grab;
};

} // namespace

void makeDraggable(QWidget *panel)
{
    panel->installEventFilter(new PanelDragger(panel));
}
