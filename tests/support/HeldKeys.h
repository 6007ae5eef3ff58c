#pragma once

#include <QEvent>
#include <QString>

class QWidget;

// A key as the user holds it down.
struct HeldKey
{
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// X begins to repeat a held key after this long, and repeats it this often.
constexpr int kRepeatDelayMs = 660;
constexpr int kRepeatMs = 40;

// A key event as X hands it to the widget holding the focus, with X's time: a press comes as a
// shortcut override first, and goes on as a key press when no shortcut took it.
void sendAsX(QWidget *to, QEvent::Type type, const HeldKey &held, quint64 stamp);

// `held` goes down at X's time `stamp` where the focus is, X repeats it there for 1.5 s as release
// and press pairs of one time, which Qt does not flag as repeats, and it is let go; each event goes
// where the focus is as it comes. A program busy for `busyMs` after the press takes the repeats
// only then. Gives the time of the release.
quint64 holdOnTheFocus(const HeldKey &held, quint64 stamp, int busyMs = 0);

// A mnemonic clicks its button a moment after its key, as the button shows itself pressed: waits
// that moment and some out, then delivers what came due, however late a busy machine woke the
// program from its wait.
void letDelayedClicksCome();
