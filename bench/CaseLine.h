#pragma once

// The one form every bench prints a case in, so that runs can be compared by reader and script:
//   <case> N=<n> ours=<ms> floor=<ms> ratio=<r>
//   <case> growth10x=<time at 10 N / time at N>
//   <case> history10x=<time with 10 times the history / time with as much history as pending rows>
//   <case> N=<n> first=<MB> second=<MB>   (memory a first and a second run added at their peaks)
//   <case> N=<n> MB=<MB>                  (the resident peak of a whole run)

#include <QtGlobal>

#include <cstdio>

inline void printCase(const char *name, qint64 n, double oursMs, double floorMs)
{
    std::printf("%s N=%lld ours=%.1f floor=%.1f ratio=%.2f\n", name, static_cast<long long>(n), oursMs, floorMs,
                oursMs / qMax(floorMs, 0.001));
    std::fflush(stdout);
}

inline void printGrowth(const char *name, double atN, double atTenN)
{
    std::printf("%s growth10x=%.2f\n", name, atTenN / qMax(atN, 0.001));
    std::fflush(stdout);
}

inline void printHistoryGrowth(const char *name, double withHistory, double withTenfold)
{
    std::printf("%s history10x=%.2f\n", name, withTenfold / qMax(withHistory, 0.001));
    std::fflush(stdout);
}

inline void printPeak(const char *name, qint64 n, double mb)
{
    std::printf("%s N=%lld MB=%.1f\n", name, static_cast<long long>(n), mb);
    std::fflush(stdout);
}

inline void printPeaks(const char *name, qint64 n, double firstMb, double secondMb)
{
    std::printf("%s N=%lld first=%.1f second=%.1f\n", name, static_cast<long long>(n), firstMb, secondMb);
    std::fflush(stdout);
}
