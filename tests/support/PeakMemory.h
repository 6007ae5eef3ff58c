#pragma once

// The memory a piece of work adds at its peak: the resident size's high-water mark, reset
// just before the work, less the resident size then. Freed heap is handed back first, so a
// run does not borrow what an earlier one left.

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PeakMemory {

// A field of /proc/self/status in kB, or -1.
inline long statusKb(const char *field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kb = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kb;
}

// Where the work starts from: the resident size, with the peak reset to it where the
// kernel allows (else getrusage's peak since the start of the process is all there is).
inline long start()
{
    malloc_trim(0);
    if (std::FILE *clear = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", clear);
        std::fclose(clear);
    }
    return statusKb("VmRSS");
}

// kB the work added at its peak since start() returned `startKb`.
inline long addedKb(long startKb)
{
    long peak = statusKb("VmHWM");
    if (peak < 0) {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        peak = usage.ru_maxrss;
    }
    return peak > startKb ? peak - startKb : 0;
}

} // namespace PeakMemory
