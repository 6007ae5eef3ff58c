#pragma once

#include <QString>

class FlexGrid;
class QWidget;

// A list grid of the issue windows: one heading row laid out from a format string (a typed
// list's), headings centred, chosen by whole rows.
FlexGrid *issueListGrid(const QString &name, const QString &format, QWidget *parent);
