#pragma once

#include <QStringList>

class QStatusBar;

// Texts of the numbered panels panel1, panel2, … of a window's status bar.
QStringList statusPanelTexts(const QStatusBar *bar);
