#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QAbstractItemView;
class QWidget;

// Presses keys named as the test tables name them, separated by blanks: "down down return",
// "escape"; also "page down", "page up", "ctrl+end", "ctrl+home", "shift+down", "alt+down", "up", "left", "right",
// "enter", "f2", "f4", "space", "tab", "shift+tab". A null target sends each key where the keyboard
// would: to the widget that has the focus as it is pressed. "shift+up", "alt+up", "ctrl+up", "ctrl+down",
// "ctrl+tab", "ctrl+shift+tab", "alt" (pressed and let go alone), "alt+f", "f10", "ctrl+f4", "1", "2" and
// "3" are known too.
// False for a name it does not know, before any key is pressed.
bool pressKeys(QWidget *target, const QString &names);

// Plays a user's gesture on a list, written as the gesture tables write it: keys as pressKeys
// names them, "click 6", "right-click 6", "shift-click 6", or "drag 5 7" (pressed on row 5, moved over 7 and
// released there; more rows are passed over in turn, and "off" is the empty space under the
// rows, which "click off" clicks too); several in a row are separated by ", ". `at` is the middle of a row in the viewport.
// False for a gesture it does not know.
bool playGesture(QAbstractItemView *list, const QString &gestures, const std::function<QPoint(int row)> &at);

// The rows of a drop-down's key table, columns "keys" and "taken": `toEntry` (keys that highlight
// an entry) then Return takes it; then Escape leaves the box as it was.
void addDropDownKeyRows(const QString &toEntry);

// The rows of a drop-down's opening table, columns "keys" and "onButton" (else in the box):
// Alt+Down and F4 in the box, and F4 on the button that drops the list.
void addDropDownOpeningRows();

// A click on `target` while the pop-up `popup` shows: the window system hands it to the pop-up,
// outside its own rectangle, as it holds the mouse.
void clickPastPopup(QWidget *popup, const QWidget *target);

// The rows of the table of a text box's own calendar, columns "opening" (Space on the box's button,
// or the keys pressed in the box), "gesture" ("click" on the day after the box's, "click elsewhere",
// or the keys pressed in the calendar) and "taken" (that day; else the box keeps its own).
void addCalendarRows();
