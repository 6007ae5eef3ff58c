#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Canvas;

// Texts of a printed slip placed where the blanks of a line of labels put them. Where a text is
// wider than its room (a font whose blanks are narrow, a long name), what follows it moves right
// to two blanks after it, so nothing is printed over anything else.
namespace SlipColumns {

struct Columns
{
    QList<double> at; // left edge; right edge of a right-aligned column
    QList<bool> rightAligned;
    double end = 0; // right edge of the last column

    // Where `text` starts in `column`.
    double x(const Canvas &canvas, int column, const QString &text) const;
};

// The columns of `labels` as `heading` places them (each label searched after the one before),
// each wide enough for its label and for the cell of every row.
Columns place(const Canvas &canvas, const QString &heading, const QStringList &labels,
              const QList<bool> &rightAligned, const QList<QStringList> &rows);

// Where each label of `line` starts when each is followed by its value.
QList<double> fields(const Canvas &canvas, const QString &line, const QStringList &labels,
                     const QStringList &values);

} // namespace SlipColumns
