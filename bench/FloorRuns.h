#pragma once

// Three runs of a workbook written by the program beside the floor writing the same package
// (SheetFloor.h), each floor's sheet checked to equal the program's byte for byte; each run
// printed with the ratio and the memory the program added, then the median ratio.

#include "PeakMemory.h"
#include "SheetFloor.h"
#include "Spread.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace FloorRuns {

// `writeOurs` writes the workbook at the path `prepare` was given, which holds no file; `prepare`
// is not timed. `cells` are the data cells as UTF-8, row by row from `firstDataRow`.
template<typename Prepare, typename WriteOurs>
void compare(const char *what, const QTemporaryDir &dir, int firstDataRow, int columns,
             const std::vector<std::string> &cells, Prepare prepare, WriteOurs writeOurs)
{
    const QString path = dir.filePath(QStringLiteral("ours.xlsx"));
    const std::string floorPath = dir.filePath(QStringLiteral("floor.xlsx")).toStdString();
    const int rows = int(cells.size()) / columns;
    QList<double> ratios;
    for (int i = 0; i < 3; ++i) {
        QFile::remove(path);
        prepare(path);
        const long start = PeakMemory::start();
        QElapsedTimer timer;
        timer.start();
        writeOurs();
        const double ours = timer.nsecsElapsed() / 1e6;
        const long addedKb = PeakMemory::addedKb(start);
        const SheetFloor::Package package = SheetFloor::fromSaved(path, firstDataRow);
        if (!package.valid)
            qFatal("no data rows in the %s", what);
        QFile::remove(QString::fromStdString(floorPath));
        const double floor = SheetFloor::writeMs(package, cells, dir.path().toStdString(), floorPath);
        const std::string sheet = SheetFloor::savedSheet(path);
        if (SheetFloor::savedSheet(QString::fromStdString(floorPath)) != sheet)
            qFatal("the floor's sheet differs from the %s's", what);
        ratios.append(ours / floor);
        std::printf("  N %6d x %d  run %d: ours %7.1f ms, floor %7.1f ms, ratio %.2f;"
                    " added %6.1f MB = %.2f x the sheet XML (%.1f MB)\n",
                    rows, columns, i + 1, ours, floor, ours / floor, addedKb / 1024.0,
                    addedKb * 1024.0 / double(sheet.size()), sheet.size() / 1e6);
    }
    std::printf("%s of %6d rows x %d: ratio median %.2f\n", what, rows, columns, spreadOf(ratios).median);
}

} // namespace FloorRuns
