#pragma once

#include <QString>
#include <QStringList>

// The months an item summary lists ("201501,201502,201503,") shown as runs:
// "[201501-201503]". Empty elements are skipped; consecutive months join,
// across a year end too; a lone month or any other text stands alone.

// One group starting at elements[index]; on return index is the last element
// the group took, so the caller goes on after it.
QString CompactMonths(const QStringList &elements, int &index);

// The whole summary as the item grids show it; a summary without a comma unchanged.
QString joinSummaryMonths(const QString &summary);
