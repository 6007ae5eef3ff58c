#pragma once

class QStatusBar;
class QWidget;

// The status bar of the working windows: operator, department and post of the
// login, then an empty panel, the date and the time.
QStatusBar *makeLoginStatusBar(QWidget *parent);

// The two right-hand panels that show the current date and time.
void addClockPanels(QStatusBar *bar);
