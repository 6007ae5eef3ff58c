#pragma once

#include <chrono>

class QWidget;

// A dialog takes no input before it could be meant for it. From each showing, the keys and clicks
// meant for it are dropped, not kept, until it counts as read; a key that went down before then,
// in any window, stays dropped until it is truly let go, so its repeats answer nothing either
// (ui/KeyHolds.h tells them). The keys are watched from the program's start, and the same watch
// lets a held key press a button or a check box, or tick or open an item of a grid, list or tree,
// once: its repeats act on nothing, what it pressed nor what the focus moved to.
namespace AnswerGuard {

// How long a box stands exposed on the screen before it counts as read: a person's reaction time.
std::chrono::milliseconds readingTime();
// For tests only, which drive boxes faster than a person reads them.
void setReadingTime(std::chrono::milliseconds time);

// A box, or a modal window whose default button acts at once, counts as read once it has stood
// for the reading time: a Return typed ahead, or pressed at once after the click that asked,
// answers nothing.
void install(QWidget *window);

// A file dialog counts as read once the window system has handed over the input it held at the
// showing: a Return typed while the program was busy chooses nothing, and a name typed at once
// once it shows is taken, as typing one is how the dialog is used.
void dropTypedAhead(QWidget *dialog);

} // namespace AnswerGuard
