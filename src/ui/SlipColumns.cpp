/*
 * Works out left to right where a line's texts go, measuring them in the canvas's font. Both
 * functions carry two positions along: `from`, where the search in the line goes on, and `end`,
 * the right edge of what is placed so far.
 */
#include "SlipColumns.h"

#include "Canvas.h"

#include <algorithm>

namespace SlipColumns {

namespace {

double gapOf(const Canvas &canvas)
{
    return canvas.textWidth(QStringLiteral("  "));
}

} // namespace

double Columns::x(const Canvas &canvas, int column, const QString &text) const
{
    // value() gives false past the list's end, so columns without an entry are left-aligned.
    return rightAligned.value(column) ? at[column] - canvas.textWidth(text) : at[column];
}

Columns place(const Canvas &canvas, const QString &heading, const QStringList &labels,
              const QList<bool> &rightAligned, const QList<QStringList> &rows)
{
    const double gap = gapOf(canvas);
    Columns columns;
    columns.rightAligned = rightAligned;
    // Cancels the gap added for the first column, which may then start at 0.
    double end = -gap;
    qsizetype from = 0;
    for (int i = 0; i < labels.size(); ++i) {
        const qsizetype found = heading.indexOf(labels[i], from);
        from = found + labels[i].size();
        double wide = canvas.textWidth(labels[i]);
        for (const QStringList &cells : rows)
            wide = std::max(wide, canvas.textWidth(cells.value(i)));
        if (rightAligned.value(i)) {
            // With `end` 100, a gap of 10 and a width of 50, a heading edge at 130 gives way to
            // 160, so the widest cell starts at 110.
            end = std::max(canvas.textWidth(heading.left(from)), end + gap + wide);
            columns.at << end;
        } else {
            columns.at << std::max(canvas.textWidth(heading.left(found)), end + gap);
            end = columns.at.last() + wide;
        }
    }
    columns.end = end;
    return columns;
}

QList<double> fields(const Canvas &canvas, const QString &line, const QStringList &labels,
                     const QStringList &values)
{
    const double gap = gapOf(canvas);
    QList<double> starts;
    double end = -gap;
    qsizetype from = 0;
    for (int i = 0; i < labels.size(); ++i) {
        const qsizetype found = line.indexOf(labels[i], from);
        from = found + labels[i].size();
        starts << std::max(canvas.textWidth(line.left(found)), end + gap);
        // Label and value are measured as one text, so the value is expected right after its
        // label.
        end = starts.last() + canvas.textWidth(labels[i] + values.value(i));
    }
    return starts;
}

} // namespace SlipColumns
