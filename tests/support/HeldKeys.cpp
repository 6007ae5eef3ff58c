#include "HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

void sendAsX(QWidget *to, QEvent::Type type, const HeldKey &held, quint64 stamp)
{
    if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(to, stamp, held.key, held.modifiers, held.text))
        return;
    QKeyEvent event(type, held.key, held.modifiers, held.text);
    event.setTimestamp(stamp);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(to, &event);
}

quint64 holdOnTheFocus(const HeldKey &held, quint64 stamp, int busyMs)
{
    sendAsX(QApplication::focusWidget(), QEvent::KeyPress, held, stamp);
    QTest::qWait(busyMs);
    stamp += kRepeatDelayMs;
    for (int repeated = 0; repeated < 1500; repeated += kRepeatMs, stamp += kRepeatMs) {
        sendAsX(QApplication::focusWidget(), QEvent::KeyRelease, held, stamp);
        sendAsX(QApplication::focusWidget(), QEvent::KeyPress, held, stamp);
        QTest::qWait(1);
    }
    sendAsX(QApplication::focusWidget(), QEvent::KeyRelease, held, stamp);
    return stamp;
}

void letDelayedClicksCome()
{
    QTest::qWait(300);
    QCoreApplication::processEvents();
}
