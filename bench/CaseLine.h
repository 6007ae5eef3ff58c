#pragma once

// The one form every bench prints a case in, so that runs can be compared by reader and script:
//   <case> N=<n> ours=<ms> floor=<ms> ratio=<r>
//   <case> growth10x=<time at 10 N / time at N>
//   <case>-floor growth10x=<the same of the floor>   (beside every growth of a case with a floor)
//   <case> history10x=<time with 10 times the history / time with as much history as pending rows>
//   <case>-floor history10x=<the same of the floor>
//   <case> N=<n> first=<MB> second=<MB>   (memory a first and a second run added at their peaks)
//   <case> N=<n> MB=<MB>                  (the resident peak of a whole run)
//   <case> N=<n> statements=<count>       (what one run of the action sent, each a round trip to SQL Server)

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

inline void printCase(const char *name, qint64 n, double oursMs, double floorMs)
{
    std::printf("%s N=%lld ours=%.1f floor=%.1f ratio=%.2f\n", name, static_cast<long long>(n), oursMs, floorMs,
                oursMs / qMax(floorMs, 0.001));
    std::fflush(stdout);
}

// A case's and its floor's medians, in milliseconds.
struct Medians
{
    double ours = 0;
    double floor = 0;
};

// One side's growth: `<case> <what>=<atTenfold / atOne>`.
inline void printGrowthLine(const char *name, const char *what, double atOne, double atTenfold)
{
    std::printf("%s %s=%.2f\n", name, what, atTenfold / qMax(atOne, 0.001));
    std::fflush(stdout);
}

// Our growth and, beside it, the floor's (`<case>-floor`), so that a load burst that moved both is
// told from a slowdown of ours.
inline void printBothGrowths(const char *name, const char *what, const Medians &atOne, const Medians &atTenfold)
{
    printGrowthLine(name, what, atOne.ours, atTenfold.ours);
    const QByteArray floorName = QByteArray(name) + "-floor";
    printGrowthLine(floorName.constData(), what, atOne.floor, atTenfold.floor);
}

// The growth from N to 10 N, ours and the floor's.
inline void printGrowths(const char *name, const Medians &atN, const Medians &atTenN)
{
    printBothGrowths(name, "growth10x", atN, atTenN);
}

// The growth of a case measured without a floor.
inline void printFloorlessGrowth(const char *name, double atN, double atTenN)
{
    printGrowthLine(name, "growth10x", atN, atTenN);
}

// The growth with ten times the history, ours and the floor's.
inline void printHistoryGrowths(const char *name, const Medians &withHistory, const Medians &withTenfold)
{
    printBothGrowths(name, "history10x", withHistory, withTenfold);
}

inline void printPeak(const char *name, qint64 n, double mb)
{
    std::printf("%s N=%lld MB=%.1f\n", name, static_cast<long long>(n), mb);
    std::fflush(stdout);
}

inline void printStatements(const char *name, qint64 n, qint64 statements)
{
    std::printf("%s N=%lld statements=%lld\n", name, static_cast<long long>(n), static_cast<long long>(statements));
    std::fflush(stdout);
}

inline void printPeaks(const char *name, qint64 n, double firstMb, double secondMb)
{
    std::printf("%s N=%lld first=%.1f second=%.1f\n", name, static_cast<long long>(n), firstMb, secondMb);
    std::fflush(stdout);
}
