#pragma once

// A smoke run, as CI makes of every bench (FINORA_BENCH_SMOKE set): the smallest size, timed once,
// to show that the bench still runs to its end and prints its cases. Its figures mean nothing.

#include <QtGlobal>

inline bool isSmokeRun()
{
    return qEnvironmentVariableIsSet("FINORA_BENCH_SMOKE");
}

// The timed runs a case takes: `runs`, or one in a smoke run.
inline int timedRuns(int runs)
{
    return isSmokeRun() ? 1 : runs;
}
