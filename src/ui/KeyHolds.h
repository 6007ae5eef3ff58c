#pragma once

#include <QHash>

#include <chrono>

class QKeyEvent;

// Tells a key's fresh press from the repeats of a key held down, whatever window the keys went to.
// X repeats a held key as a release and a press that carry the same time, and Qt flags only
// some of those pairs as repeats: a press that comes at once after its key's release continues
// the hold, as does one Qt flags. A press that follows a press of a new time without a release
// between is fresh: its release went to a window that took no keys (one a box blocks).
class KeyHolds
{
public:
    using Clock = std::chrono::steady_clock;

    // How far apart a release and the next press of the same key may be, by the events' own
    // times, and still be one held key. X gives a repeat's pair one time; a person lets go and
    // presses again in no less than some tens of milliseconds.
    static constexpr quint64 kRepeatPairMs = 2;

    // Takes a key press, release or shortcut override as it arrives at `arrival`, and says when
    // the hold it belongs to began: its fresh press's arrival. The same event passed on to a
    // parent, and the shortcut override that comes before its key press, are one press.
    Clock::time_point take(const QKeyEvent &event, Clock::time_point arrival);

    // When the hold of the key pressed last began: the key a shortcut comes from.
    Clock::time_point lastPressBegan() const;
    // Whether the key pressed last is held from an earlier press: a repeat, not its fresh press
    // nor that press passed on.
    bool lastPressRepeats() const;

private:
    struct Hold
    {
        Clock::time_point began = Clock::time_point::min();
        quint64 pressedAt = 0;  // the window system's time, 0 when an event carries none
        quint64 releasedAt = 0;
        bool pressed = false;
        bool released = false;
        bool repeating = false;
    };

    static bool continues(const Hold &hold, const QKeyEvent &event);
    static quint64 keyOf(const QKeyEvent &event);

    QHash<quint64, Hold> m_holds; // by key
    quint64 m_lastPressed = 0;
};
