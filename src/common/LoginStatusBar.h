#pragma once

#include <QStringList>

class QStatusBar;
class QWidget;

// The status bar of the working windows: operator, department and post of the
// login, then an empty panel, the date and the time.
QStatusBar *makeLoginStatusBar(QWidget *parent);

// A status bar of these texts in panels named panel1, panel2, …, then an empty
// panel, the date and the time.
QStatusBar *makePanelStatusBar(QWidget *parent, const QStringList &texts);

// The two right-hand panels that show the current date and time.
void addClockPanels(QStatusBar *bar);
