#pragma once

class QWidget;

// Closes a window together with the main window's frame around it, so that no
// empty frame stays behind; a window that stands on its own just closes.
void closeWithFrame(QWidget *window);
