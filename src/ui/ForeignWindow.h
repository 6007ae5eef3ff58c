#pragma once

#include <QString>

// Windows of other programs on the desktop (X11, best effort).
namespace ForeignWindow {

// Raises the window whose title is exactly this text, else one whose title begins
// with it. False when there is none or the desktop cannot be asked.
bool raiseByTitle(const QString &title);

// Test hook: records instead of asking the desktop.
using Raiser = bool (*)(const QString &title);
void setRaiser(Raiser raiser);

} // namespace ForeignWindow
