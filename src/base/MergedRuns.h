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
    // The merged order as positions in `rows`, found on a heap of the runs with the run whose next
    // row comes first on top; the rows are then moved into place along the order's cycles, so the
    // list needs no second block.
    const auto later = [&](const Run &a, const Run &b) { return before(read[b.next], read[a.next]); };
    std::make_heap(runs.begin(), runs.end(), later);
    std::vector<qsizetype> order;
    order.reserve(size_t(read.size()));
    while (!runs.empty()) {
        std::pop_heap(runs.begin(), runs.end(), later);
        Run &run = runs.back();
        order.push_back(run.next);
        if (++run.next == run.end)
            runs.pop_back();
        else
            std::push_heap(runs.begin(), runs.end(), later);
    }
    T *at = rows.data();
    for (qsizetype start = 0; start < qsizetype(order.size()); ++start) {
        if (order[size_t(start)] == start)
            continue;
        T held = std::move(at[start]);
        qsizetype to = start;
        for (;;) {
            const qsizetype from = order[size_t(to)];
            order[size_t(to)] = to;
            if (from == start) {
                at[to] = std::move(held);
                break;
            }
            at[to] = std::move(at[from]);
            to = from;
        }
    }
    return rows;
}
