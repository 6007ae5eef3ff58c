#pragma once

class QStatusBar;
class QWidget;

// The status bar of the mapping windows: operator, department and post of the
// login, then an empty panel, the date and the time.
QStatusBar *makeLoginStatusBar(QWidget *parent);
