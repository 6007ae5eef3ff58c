#include "AnswerGuard.h"

#include "KeyHolds.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace AnswerGuard {

namespace {

using Clock = KeyHolds::Clock;

// About what a person needs to notice a box at all; browsers' permission prompts hold for longer.
constexpr std::chrono::milliseconds kReactionTime{400};

std::chrono::milliseconds g_readingTime = kReactionTime;

bool isKey(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

bool isInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return isKey(event);
    }
}

enum class Hold { ReadingTime, TypedAhead };

class Guard;

// Sees every key of the program from its start, in whatever window it goes down, so that a box
// can tell a key held from before it showed; and asks each box on the screen whether to drop
// the input meant for it.
class Watch : public QObject
{
public:
    static Watch &instance()
    {
        if (!s_watch) {
            s_watch = new Watch(qApp);
            qApp->installEventFilter(s_watch);
        }
        return *s_watch;
    }
    // None once the application is gone.
    static Watch *running() { return s_watch; }

    void add(Guard *guard)
    {
        if (!m_guards.contains(guard))
            m_guards.append(guard);
    }
    void remove(Guard *guard) { m_guards.removeOne(guard); }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    using QObject::QObject;

    static inline QPointer<Watch> s_watch;
    KeyHolds m_holds;
    QList<Guard *> m_guards;
};

// Watches its window from each showing until it hides: input for it is dropped until it counts
// as read, and so are the keys held down from before then, repeats and all, until let go.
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

    ~Guard() override { stopGuarding(); }

    // Whether input for `receiver` is to be dropped: `began` is when the key's hold began, or
    // the arrival of a click.
    bool drops(QObject *receiver, Clock::time_point began) const
    {
        if (!isForWindow(receiver))
            return false;
        return !m_readAt || began < *m_readAt;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && !event->spontaneous()) {
            if (event->type() == QEvent::Show)
                startGuarding();
            else if (event->type() == QEvent::Hide)
                stopGuarding();
        } else if (event->type() == QEvent::Expose && watched == m_window->windowHandle()) {
            startReading();
        }
        return false;
    }

private:
    void startGuarding()
    {
        m_readAt.reset();
        // The window's own handle tells when the window system shows it.
        if (QWindow *handle = m_window->windowHandle())
            handle->installEventFilter(this);
        Watch::instance().add(this);
        if (m_hold == Hold::TypedAhead) {
            // Runs once the dialog's own event loop turns, after the events already waiting.
            QMetaObject::invokeMethod(this, [this] { awaitDelivery(); }, Qt::QueuedConnection);
        }
    }

    void stopGuarding()
    {
        if (Watch *watch = Watch::running())
            watch->remove(this);
    }

    void awaitDelivery()
    {
        const QPointer<Guard> alive(this);
        // Delivers the events waiting, asks the window system for a reply, which comes after every
        // event it sent before, and delivers those too: all that was typed until now.
        QGuiApplication::sync();
        if (alive && !m_readAt)
            m_readAt = Clock::now();
    }

    // Counts from when the window system first shows the window, not from when it was asked to.
    void startReading()
    {
        if (m_hold == Hold::ReadingTime && !m_readAt && m_window->windowHandle()->isExposed())
            m_readAt = Clock::now() + g_readingTime;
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
    // When the window counts as read; unset until it is on the screen.
    std::optional<Clock::time_point> m_readAt;
};

// A key that presses a button: Space as a click, Return on a default button, or its mnemonic. (A
// mnemonic's repeats would put off the one click its button makes, unless the program takes them
// only after that click, as a busy one does: then each would click again.) Space and Return on an
// item of a grid, list or tree tick or open it as a click does.
bool actsOnce(QObject *receiver, const QEvent *event)
{
    const bool button = qobject_cast<QAbstractButton *>(receiver);
    if (!button && !qobject_cast<QAbstractItemView *>(receiver))
        return false;
    if (event->type() == QEvent::Shortcut)
        return button;
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<const QKeyEvent *>(event)->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

bool Watch::eventFilter(QObject *receiver, QEvent *event)
{
    if (!isInput(event))
        return false;
    const Clock::time_point now = Clock::now();
    Clock::time_point began = now;
    if (isKey(event))
        began = m_holds.take(*static_cast<const QKeyEvent *>(event), now);
    else if (event->type() == QEvent::Shortcut)
        began = m_holds.lastPressBegan();
    for (const Guard *guard : std::as_const(m_guards)) {
        if (guard->drops(receiver, began))
            return true;
    }
    // A held key presses a button, or acts on a cell, once: its repeats neither press it again
    // nor, once the click moved the focus, what took it. A button not held down clicks on no release.
    return actsOnce(receiver, event) && m_holds.lastPressRepeats();
}

} // namespace

// Keys go down before any box shows: the watch starts with the program. Named by every program
// that links the library (KeptStartUps.cpp), so that its link keeps it.
extern "C" void finoraWatchKeysFromTheStart()
{
    Watch::instance();
}

Q_COREAPP_STARTUP_FUNCTION(finoraWatchKeysFromTheStart)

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
