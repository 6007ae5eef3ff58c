/*
 * Closes the direct parent if it is a QMdiSubWindow, else the window.
 */
#include "WindowFrame.h"

#include <QMdiSubWindow>

void closeWithFrame(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->close();
    else
        window->close();
}
