#pragma once

// The one form every bench prints a case in, so that runs can be compared by reader and script:
//   <case> N=<n> ours=<ms> floor=<ms> ratio=<r>
//   <case> growth10x=<time at 10 N / time at N>
//   <case> history10x=<time with 10 times the history / time with as much history as pending rows>
//   <case>-floor history10x=<the same of the floor>
//   <case> N=<n> first=<MB> second=<MB>   (memory a first and a second run added at their peaks)
//   <case> N=<n> MB=<MB>                  (the resident peak of a whole run)

#include <QByteArray>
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

// A case's and its floor's medians, in milliseconds.
struct Medians
{
    qint64 ours = 0;
    qint64 floor = 0;
};

// The history growth of our side and, beside it, of the floor (`<case>-floor`), so that a load burst
// that moved both is told from a slowdown of ours.
inline void printHistoryGrowths(const char *name, const Medians &withHistory, const Medians &withTenfold)
{
    printHistoryGrowth(name, double(withHistory.ours), double(withTenfold.ours));
    const QByteArray floorName = QByteArray(name) + "-floor";
    printHistoryGrowth(floorName.constData(), double(withHistory.floor), double(withTenfold.floor));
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
