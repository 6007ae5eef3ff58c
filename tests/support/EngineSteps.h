#pragma once

#include <functional>

class TestDatabase;
struct sqlite3;

// Calls `step` at each step of every statement the engine runs on the test database while it
// lives, so that a test can look at a window in the middle of a read. Drop it before the
// connection closes.
class EngineSteps
{
public:
    EngineSteps(const TestDatabase &db, std::function<void()> step);
    ~EngineSteps();
    EngineSteps(const EngineSteps &) = delete;
    EngineSteps &operator=(const EngineSteps &) = delete;

private:
    static int onStep(void *steps);

    sqlite3 *m_engine = nullptr;
    std::function<void()> m_step;
};
