/*
 * Keeps a record per key and sorts its events into holds. take() needs the releases as well as the
 * presses, since continues() judges a press by the times stored from both. The two queries answer
 * for the key last passed to take() as a press or override.
 */
#include "KeyHolds.h"

#include <QKeyEvent>

quint64 KeyHolds::keyOf(const QKeyEvent &event)
{
    // The key on the keyboard where the window system names it: Shift turns 1 into !, not the key.
    if (event.nativeScanCode() != 0)
        return (quint64(1) << 32) | event.nativeScanCode();
    // Key codes fit in 32 bits, so bit 32, set above, keeps scan code 38 apart from key code 38.
    return quint64(uint(event.key()));
}

bool KeyHolds::continues(const Hold &hold, const QKeyEvent &event)
{
    if (event.isAutoRepeat())
        return true;
    if (!hold.pressed)
        return false;
    const quint64 stamp = event.timestamp();
    if (!hold.released)
        return stamp == hold.pressedAt;
    // Events made without a time (a test's, say) are never a pair.
    return stamp != 0 && hold.releasedAt != 0 && stamp >= hold.releasedAt && stamp - hold.releasedAt <= kRepeatPairMs;
}

KeyHolds::Clock::time_point KeyHolds::take(const QKeyEvent &event, Clock::time_point arrival)
{
    const quint64 key = keyOf(event);
    Hold &hold = m_holds[key];
    if (event.type() == QEvent::KeyRelease) {
        hold.released = true;
        hold.releasedAt = event.timestamp();
        return hold.began;
    }
    m_lastPressed = key;
    // Read before the fields below change: a press seen again leaves `repeating` alone, so a fresh
    // one stays fresh at a parent.
    const bool passedOn = hold.pressed && !hold.released && !event.isAutoRepeat();
    if (!continues(hold, event)) {
        hold.began = arrival;
        hold.repeating = false;
    } else if (!passedOn) {
        hold.repeating = true;
    }
    hold.pressed = true;
    hold.released = false;
    hold.pressedAt = event.timestamp();
    return hold.began;
}

KeyHolds::Clock::time_point KeyHolds::lastPressBegan() const
{
    // Before any press this finds no record and gives a default one, whose start is the earliest
    // time there is.
    return m_holds.value(m_lastPressed).began;
}

bool KeyHolds::lastPressRepeats() const
{
    return m_holds.value(m_lastPressed).repeating;
}
