#pragma once

#include <functional>

// Ends the program at once, without asking and without the log-off signal.
void EndProgram();
bool ProgramEnding();

// Test hook: called instead of leaving the event loop.
void setEndProgramHook(std::function<void()> hook);
