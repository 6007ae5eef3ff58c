#include "PanelFocus.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class PanelFocus : public QObject
{
public:
    PanelFocus(QWidget *panel, QWidget *first)
        : QObject(panel)
        , m_panel(panel)
        , m_first(first)
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window shown again after it was minimised moves nothing.
        if (watched != m_panel || event->spontaneous())
            return false;
        if (event->type() == QEvent::Show)
            shown();
        else if (event->type() == QEvent::Hide)
            hidden();
        return false;
    }

private:
    void shown()
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_panel->isAncestorOf(focus))
            return;
        m_before = focus;
        m_first->setFocus(Qt::OtherFocusReason);
    }

    // Sent while the focus is still inside: Qt would hand it on to the next control.
    void hidden()
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_panel->isAncestorOf(focus) && m_before && m_before->isVisible() && m_before->isEnabled())
            m_before->setFocus(Qt::OtherFocusReason);
        m_before = nullptr;
    }

    QWidget *m_panel;
    QWidget *m_first;
    QPointer<QWidget> m_before;
};

} // namespace

void takeFocusWhileShown(QWidget *panel, QWidget *first)
{
    new PanelFocus(panel, first);
}
