#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn rather than stored: plain, and always at the
// sizes the windows lay out around.
namespace Artwork {

QPixmap loginBackground();               // 340 x 227: title strip and the two field labels
QPixmap loginButton(const QString &text); // the picture of a login button
QPixmap banner();                        // 1028 x 54: the main window's top strip, stretched by repeating a slice
QPixmap aboutBanner();                   // 576 x 54: the about box's top strip, shown as it is
QImage workspaceBackground(const QSize &size); // what MDI.BMP holds in a fresh installation
QIcon programIcon();                     // every window's title bar and the task bar

} // namespace Artwork
