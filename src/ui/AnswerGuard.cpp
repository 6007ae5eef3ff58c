#include "AnswerGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace AnswerGuard {

namespace {

// About what a person needs to notice a box at all; browsers' permission prompts hold for longer.
constexpr std::chrono::milliseconds kReactionTime{400};

std::chrono::milliseconds g_readingTime = kReactionTime;

bool isInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

enum class Hold { ReadingTime, TypedAhead };

// Watches its window from each showing until the window counts as read and no key pressed
// before then is still held.
class Guard : public QObject
{
public:
    Guard(QWidget *window, Hold hold)
        : QObject(window)
        , m_window(window)
        , m_hold(hold)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
            startGuarding();
        else if (m_guarding && event->type() == QEvent::Expose && watched == m_window->windowHandle())
            startReading();
        if (!m_guarding || !isInput(event) || !isForWindow(watched))
            return false;
        const bool held = isHeldKey(event);
        if (!read())
            return true;
        if (m_heldKeys.isEmpty())
            stopGuarding();
        return held;
    }

private:
    // A key reaches the window first, then its focus widget, and a click the widget under it:
    // the application sees them all.
    void startGuarding()
    {
        m_exposed.invalidate();
        m_delivered = false;
        m_heldKeys.clear();
        if (!m_guarding)
            qApp->installEventFilter(this);
        m_guarding = true;
        if (m_hold == Hold::TypedAhead) {
            // Runs once the dialog's own event loop turns, after the events already waiting.
            QMetaObject::invokeMethod(this, [this] { awaitDelivery(); }, Qt::QueuedConnection);
        }
    }

    void stopGuarding()
    {
        m_guarding = false;
        qApp->removeEventFilter(this);
    }

    void awaitDelivery()
    {
        const QPointer<Guard> alive(this);
        // Delivers the events waiting, asks the window system for a reply, which comes after every
        // event it sent before, and delivers those too: all that was typed until now.
        QGuiApplication::sync();
        if (alive)
            m_delivered = true;
    }

    // Counts from when the window system first shows the window, not from when it was asked to.
    void startReading()
    {
        if (!m_exposed.isValid() && m_window->windowHandle()->isExposed())
            m_exposed.start();
    }

    bool read() const
    {
        if (m_hold == Hold::TypedAhead)
            return m_delivered;
        return m_exposed.isValid() && std::chrono::milliseconds(m_exposed.elapsed()) >= g_readingTime;
    }

    // Remembers the keys pressed while the window was unread, and drops them, repeats and all,
    // until they are let go.
    bool isHeldKey(const QEvent *event)
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!read() && event->type() == QEvent::KeyPress)
            m_heldKeys.insert(key->key());
        if (!m_heldKeys.contains(key->key()))
            return false;
        if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
            m_heldKeys.remove(key->key());
        return true;
    }

    bool isForWindow(QObject *receiver) const
    {
        if (auto *widget = qobject_cast<QWidget *>(receiver))
            return widget == m_window || m_window->isAncestorOf(widget);
        if (auto *window = qobject_cast<QWindow *>(receiver))
            return window == m_window->windowHandle();
        return false;
    }

    QWidget *m_window;
    Hold m_hold;
    bool m_guarding = false;
    bool m_delivered = false;
    QElapsedTimer m_exposed;
    QSet<int> m_heldKeys;
};

} // namespace

std::chrono::milliseconds readingTime()
{
    return g_readingTime;
}

void setReadingTime(std::chrono::milliseconds time)
{
    g_readingTime = time;
}

void install(QWidget *window)
{
    new Guard(window, Hold::ReadingTime);
}

void dropTypedAhead(QWidget *dialog)
{
    new Guard(dialog, Hold::TypedAhead);
}

} // namespace AnswerGuard
