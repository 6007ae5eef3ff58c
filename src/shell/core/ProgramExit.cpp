/*
 * Raises a flag before running the hook or leaving the event loop, so code called from there
 * already sees the program ending.
 */
#include "ProgramExit.h"

#include <QCoreApplication>

namespace {
std::function<void()> g_hook;
bool g_ending = false;
}

void EndProgram()
{
    g_ending = true;
    if (g_hook) {
        g_hook();
        return;
    }
    QCoreApplication::exit(0);
}

bool ProgramEnding()
{
    return g_ending;
}

void setEndProgramHook(std::function<void()> hook)
{
    g_hook = std::move(hook);
    // A new hook starts with the flag down.
    g_ending = false;
}
