#include "PanelFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool isPlain(const QKeyEvent *key)
{
    return !(key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
}

class PanelFocus : public QObject
{
public:
    PanelFocus(QWidget *panel, QWidget *first, QAbstractButton *close)
        : QObject(panel)
        , m_panel(panel)
        , m_first(first)
        , m_close(close)
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            return keyPressed(watched, static_cast<QKeyEvent *>(event));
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
        // Tab goes to the control that has the focus, which hands it up to the window at once:
        // the key is taken before it gets there.
        qApp->installEventFilter(this);
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_panel->isAncestorOf(focus))
            return;
        m_before = focus;
        m_first->setFocus(Qt::OtherFocusReason);
    }

    // Sent while the focus is still inside: Qt would hand it on to the next control.
    void hidden()
    {
        qApp->removeEventFilter(this);
        QWidget *focus = QApplication::focusWidget();
        if (focus && m_panel->isAncestorOf(focus) && m_before && m_before->isVisible() && m_before->isEnabled())
            m_before->setFocus(Qt::OtherFocusReason);
        m_before = nullptr;
    }

    bool keyPressed(QObject *receiver, const QKeyEvent *key)
    {
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (!widget || !isPlain(key))
            return false;
        // Passed up to the panel: none of its controls took it.
        if (widget == m_panel && key->key() == Qt::Key_Escape && !key->modifiers()) {
            m_close->click();
            return true;
        }
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) || !m_panel->isAncestorOf(widget))
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        if (QWidget *next = nextStop(widget, forward))
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

    // The next control of the panel in the window's Tab order, round from its last to its first.
    QWidget *nextStop(QWidget *from, bool forward) const
    {
        for (QWidget *w = step(from, forward); w != from; w = step(w, forward)) {
            if (m_panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
                && !w->focusProxy())
                return w;
        }
        return nullptr;
    }

    static QWidget *step(QWidget *w, bool forward)
    {
        return forward ? w->nextInFocusChain() : w->previousInFocusChain();
    }

    QWidget *m_panel;
    QWidget *m_first;
    QAbstractButton *m_close;
    QPointer<QWidget> m_before;
};

} // namespace

void takeFocusWhileShown(QWidget *panel, QWidget *first, QAbstractButton *close)
{
    new PanelFocus(panel, first, close);
}
