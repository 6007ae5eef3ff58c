#include "DropDown.h"

#include "FlexGrid.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>

namespace {

// None is current, or only the entry a view makes current, unhighlighted, as it takes the focus.
bool highlightsNothing(const QAbstractItemView *list)
{
    const QModelIndex current = list->currentIndex();
    return !current.isValid() || !list->selectionModel()->isSelected(current);
}

// One of `keys` without modifiers, pressed or announced: a combo box's list takes Return as it is announced.
bool isPlainKey(const QEvent *event, std::initializer_list<int> keys)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && std::count(keys.begin(), keys.end(), key->key());
}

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
        const bool taken = keyOf(event) != Qt::Key_Escape && !highlightsNothing(m_list);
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
        if (event->type() != QEvent::KeyPress || !opensDropDown(static_cast<QKeyEvent *>(event)))
            return QObject::eventFilter(watched, event);
        m_dropButton->click();
        return true;
    }

private:
    QAbstractButton *m_dropButton;
};

class ComboListStart : public QObject
{
public:
    explicit ComboListStart(QComboBox *box)
        : QObject(box)
        , m_box(box)
    {
        box->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        QAbstractItemView *list = m_box->view();
        if (watched != list)
            return QObject::eventFilter(watched, event);
        if (isPlainKey(event, {Qt::Key_Return, Qt::Key_Enter}) && highlightsNothing(list)) {
            event->accept();
            m_box->hidePopup();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox *m_box;
};

// Every list, tree and combo box of the program takes the keys so from its start: no window has to
// remember it. A Down in a view that highlights nothing lets go of the entry the view framed as it
// took the focus, so that the view's own Down goes to the first entry and chooses it as any
// key's move does; it would step past it otherwise. A grid keeps its own rows.
class FirstDowns : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A widget is polished once, before it first shows.
        if (event->type() == QEvent::Polish) {
            if (auto *box = qobject_cast<QComboBox *>(watched))
                new ComboListStart(box);
        } else if (event->type() == QEvent::KeyPress && isPlainKey(event, {Qt::Key_Down})) {
            auto *list = qobject_cast<QAbstractItemView *>(watched);
            if (list && !qobject_cast<FlexGrid *>(list) && list->selectionModel()
                && list->selectionMode() != QAbstractItemView::NoSelection && highlightsNothing(list))
                list->selectionModel()->clearCurrentIndex();
        }
        return false;
    }
};

} // namespace

// Named by every program that links the library (KeptStartUps.cpp), so that its link keeps it.
extern "C" void finoraStartEveryListAboveItsFirstEntry()
{
    qApp->installEventFilter(new FirstDowns(qApp));
}

Q_COREAPP_STARTUP_FUNCTION(finoraStartEveryListAboveItsFirstEntry)

bool opensDropDown(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)
        || (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}

void openDropDownByKeys(QAbstractButton *dropButton, QWidget *box)
{
    new DropDownOpener(dropButton, box);
}

void takeKeysAsDropDown(QAbstractItemView *list, std::function<void()> take, QWidget *typedInto)
{
    new DropDown(list, std::move(take), typedInto);
}
