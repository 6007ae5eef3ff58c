#pragma once

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QComboBox;
class QKeyEvent;
class QWidget;

// A list or tree that its window drops down from a box to pick an entry, and hides again. While
// it shows it has the keys: Return takes the highlighted entry through `take` (what a click on
// the entry does) and closes the list, Escape closes it and leaves the box as it was; the focus
// then goes back where it was. With no entry highlighted, the first Down highlights the first
// entry and Return takes nothing. A list that drops down as the user types into `typedInto` leaves
// the focus in that box, which hands it the arrows, Return and Escape while it shows.
void takeKeysAsDropDown(QAbstractItemView *list, std::function<void()> take, QWidget *typedInto = nullptr);

// Alt+Down and F4 open a drop-down as they open a combo box's list: pressed in `box`, or on the
// button beside it that drops the list, they press that button. A disabled button answers nothing.
void openDropDownByKeys(QAbstractButton *dropButton, QWidget *box = nullptr);

// Alt+Down or F4: the keys that open a drop-down, a combo box's list or a date box's calendar.
bool opensDropDown(const QKeyEvent *event);

// Every list, tree and combo box's list of the program, without a call, takes the first Down as the
// lists above: with no entry highlighted (none chosen, or the one a view frames unhighlighted as it
// takes the focus) it highlights, and so chooses, the first entry. A combo box's list closes on Return
// with none highlighted, choosing nothing. Left alone, a view would frame its first entry without
// highlighting it, Down would go to the second, and Return would take the first unseen.
