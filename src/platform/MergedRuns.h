#pragma once

#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

// A list read as runs already in order (one per group, as an index hands them out) put into one
// order by `before`, in n × log(runs) steps: the engine is spared sorting the whole list. Any list
// comes out in order; runs only make it fast. Rows neither of which comes before the other may
// come out in either order.
template<typename T, typename Before>
QList<T> mergedRuns(QList<T> rows, Before before)
{
    struct Run
    {
        qsizetype next;
        qsizetype end;
    };
    const QList<T> &read = rows;
    std::vector<Run> runs;
    for (qsizetype start = 0, i = 1; i <= read.size(); ++i) {
        if (i == read.size() || before(read[i], read[i - 1])) {
            runs.push_back({start, i});
            start = i;
        }
    }
    if (runs.size() < 2)
        return rows;
    // A heap of the runs with the run whose next row comes first on top.
    const auto later = [&](const Run &a, const Run &b) { return before(read[b.next], read[a.next]); };
    std::make_heap(runs.begin(), runs.end(), later);
    QList<T> merged;
    merged.reserve(read.size());
    while (!runs.empty()) {
        std::pop_heap(runs.begin(), runs.end(), later);
        Run &run = runs.back();
        merged.append(std::move(rows[run.next]));
        if (++run.next == run.end)
            runs.pop_back();
        else
            std::push_heap(runs.begin(), runs.end(), later);
    }
    return merged;
}
