#include "DropDown.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

class DropDown : public QObject
{
public:
    DropDown(QAbstractItemView *list, std::function<void()> take, QWidget *typedInto)
        : QObject(list)
        , m_list(list)
        , m_take(std::move(take))
        , m_typedInto(typedInto)
    {
        list->installEventFilter(this);
        if (typedInto)
            typedInto->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const int key = keyOf(event);
        if (watched == m_list) {
            if (event->type() == QEvent::Show)
                opened();
            else if (event->type() == QEvent::Hide)
                closed();
            else if (isClosingKey(key))
                return close(event);
        } else if (m_list->isVisible()) {
            if (isClosingKey(key))
                return close(event);
            if (event->type() == QEvent::KeyPress && isMovingKey(key)) {
                QKeyEvent moved(QEvent::KeyPress, key, static_cast<QKeyEvent *>(event)->modifiers());
                QApplication::sendEvent(m_list, &moved);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static int keyOf(const QEvent *event)
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return 0;
        return static_cast<const QKeyEvent *>(event)->key();
    }

    static bool isClosingKey(int key)
    {
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }

    static bool isMovingKey(int key)
    {
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    }

    void opened()
    {
        if (m_typedInto)
            return;
        m_focusBefore = QApplication::focusWidget();
        m_list->setFocus(Qt::PopupFocusReason);
    }

    // Sent before the hidden list would hand the focus on to the next control.
    void closed()
    {
        if (m_focusBefore && m_list->hasFocus())
            m_focusBefore->setFocus(Qt::PopupFocusReason);
        m_focusBefore = nullptr;
    }

    bool close(QEvent *event)
    {
        // Return and Escape belong to the list, not to a default button or a shortcut.
        event->accept();
        if (event->type() != QEvent::KeyPress)
            return true;
        const bool taken = keyOf(event) != Qt::Key_Escape && m_list->currentIndex().isValid();
        if (taken)
            m_take();
        m_list->hide();
        return true;
    }

    QAbstractItemView *m_list;
    std::function<void()> m_take;
    QWidget *m_typedInto;
    QPointer<QWidget> m_focusBefore;
};

class DropDownOpener : public QObject
{
public:
    DropDownOpener(QAbstractButton *dropButton, QWidget *box)
        : QObject(dropButton)
        , m_dropButton(dropButton)
    {
        dropButton->installEventFilter(this);
        if (box)
            box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isOpeningKey(static_cast<QKeyEvent *>(event)))
            return QObject::eventFilter(watched, event);
        m_dropButton->click();
        return true;
    }

private:
    static bool isOpeningKey(const QKeyEvent *event)
    {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        return (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
            || (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
    }

    QAbstractButton *m_dropButton;
};

} // namespace

void openDropDownByKeys(QAbstractButton *dropButton, QWidget *box)
{
    new DropDownOpener(dropButton, box);
}

void takeKeysAsDropDown(QAbstractItemView *list, std::function<void()> take, QWidget *typedInto)
{
    new DropDown(list, std::move(take), typedInto);
}
