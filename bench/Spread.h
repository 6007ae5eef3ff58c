#pragma once

// What several runs of one side measured: the median and the least and most of them, since the
// machine is shared and a single run says little.

#include <QList>
#include <QString>

#include <algorithm>

template<typename T>
struct Spread
{
    T median{};
    T least{};
    T most{};

    QString text(int decimals = 0) const
    {
        return QStringLiteral("%1 (%2–%3)")
            .arg(double(median), 0, 'f', decimals)
            .arg(double(least), 0, 'f', decimals)
            .arg(double(most), 0, 'f', decimals);
    }
};

template<typename T>
Spread<T> spreadOf(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return {values.at(values.size() / 2), values.first(), values.last()};
}
