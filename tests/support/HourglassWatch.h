#pragma once

#include "EngineSteps.h"

#include <QString>

class TestDatabase;

// Notes whether the hourglass is up while the engine runs a statement on the test database
// (checked at each step of the statement), and at each moment the test calls note(). Drop it
// before the connection closes.
class HourglassWatch
{
public:
    explicit HourglassWatch(const TestDatabase &db);
    HourglassWatch(const HourglassWatch &) = delete;
    HourglassWatch &operator=(const HourglassWatch &) = delete;

    void note();
    int noted() const { return m_noted; }
    int withoutHourglass() const { return m_withoutHourglass; }
    // For a failure message: how many of the noted moments showed the arrow.
    QString summary() const;

private:
    int m_noted = 0;
    int m_withoutHourglass = 0;
    EngineSteps m_steps; // last: it notes into the counts above
};
