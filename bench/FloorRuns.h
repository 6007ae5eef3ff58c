#pragma once

// Runs of a workbook written by the program beside the floor writing the same package
// (SheetFloor.h), each floor's sheet checked to equal the program's byte for byte. Both sides
// write once untimed before the runs, so neither pays for its first allocations and page faults.
// The case is printed in the one line form with the medians of the runs, then the memory the
// program added at its peak.

#include "CaseLine.h"
#include "support/PeakMemory.h"
#include "SmokeRun.h"
#include "SheetFloor.h"
#include "Spread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace FloorRuns {

const int kRuns = timedRuns(5);

// `writeOurs` writes the workbook at the path `prepare` was given, which holds no file; `prepare`
// is not timed. `cells` are the data cells as UTF-8, row by row from `firstDataRow`.
template<typename Prepare, typename WriteOurs>
void compare(const char *what, const QTemporaryDir &dir, int firstDataRow, int columns,
             const std::vector<std::string> &cells, Prepare prepare, WriteOurs writeOurs)
{
    const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
    const std::string floorPath = dir.filePath(QStringLiteral("floor.xlsx")).toStdString();
    const int rows = int(cells.size()) / columns;
    const auto oursMs = [&] {
        QFile::remove(path);
        prepare(path);
        QElapsedTimer timer;
        timer.start();
        writeOurs();
        return timer.nsecsElapsed() / 1e6;
    };
    const auto floorMs = [&](const SheetFloor::Package &package) {
        QFile::remove(QString::fromStdString(floorPath));
        return SheetFloor::writeMs(package, cells, dir.path().toStdString(), floorPath);
    };
    oursMs();
    const SheetFloor::Package package = SheetFloor::fromSaved(path, firstDataRow);
    if (!package.valid)
        qFatal("no data rows in the %s", what);
    floorMs(package);
    const std::string sheet = SheetFloor::savedSheet(path);
    if (SheetFloor::savedSheet(QString::fromStdString(floorPath)) != sheet)
        qFatal("the floor's sheet differs from the %s's", what);

    QList<double> ours;
    QList<double> floor;
    for (int i = 0; i < kRuns; ++i) {
        ours.append(oursMs());
        floor.append(floorMs(package));
    }
    printCase(what, rows, spreadOf(ours).median, spreadOf(floor).median);

    // The memory apart from the timed runs: handing freed heap back first makes a run fault its pages in.
    QFile::remove(path);
    prepare(path);
    const long start = PeakMemory::start();
    writeOurs();
    const long addedKb = PeakMemory::addedKb(start);
    std::printf("%s N=%d added=%.1fMB = %.2f x the sheet XML (%.1f MB)\n", what, rows, addedKb / 1024.0,
                addedKb * 1024.0 / double(sheet.size()), sheet.size() / 1e6);
    std::fflush(stdout);
}

} // namespace FloorRuns
