#include "DropDown.h"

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

// A Down with no entry highlighted highlights the first: the view would step past it from the
// entry it made current as it took the focus.
bool highlightFirstOnDown(QAbstractItemView *list, const QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isPlainKey(event, {Qt::Key_Down}) || !highlightsNothing(list))
        return false;
    const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
    if (first.isValid()) {
        list->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(first);
    }
    return true;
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
            if (highlightFirstOnDown(m_list, event))
                return true;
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
        if (highlightFirstOnDown(list, event))
            return true;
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

} // namespace

void startListAboveFirstEntry(QComboBox *box)
{
    new ComboListStart(box);
}

void openDropDownByKeys(QAbstractButton *dropButton, QWidget *box)
{
    new DropDownOpener(dropButton, box);
}

void takeKeysAsDropDown(QAbstractItemView *list, std::function<void()> take, QWidget *typedInto)
{
    new DropDown(list, std::move(take), typedInto);
}
