#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FlexGrid;
class QWidget;

// Grid pieces the salary and bonus windows share.
namespace PayrollGrids {

// A list grid named for its control, laid out from a format string, header cells centred.
FlexGrid *listGrid(QWidget *parent, const char *name, const QString &format);
// Replaces the rows below the header with these rows, hidden while it fills.
void fill(FlexGrid *grid, const QList<QStringList> &rows);

} // namespace PayrollGrids
