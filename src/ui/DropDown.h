#pragma once

#include <functional>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

// A list or tree that its window drops down from a box to pick an entry, and hides again. While
// it shows it has the keys: Return takes the highlighted entry through `take` (what a click on
// the entry does) and closes the list, Escape closes it and leaves the box as it was; the focus
// then goes back where it was. A list that drops down as the user types into `typedInto` leaves
// the focus in that box, which hands it the arrows, Return and Escape while it shows.
void takeKeysAsDropDown(QAbstractItemView *list, std::function<void()> take, QWidget *typedInto = nullptr);

// Alt+Down and F4 open a drop-down as they open a combo box's list: pressed in `box`, or on the
// button beside it that drops the list, they press that button. A disabled button answers nothing.
void openDropDownByKeys(QAbstractButton *dropButton, QWidget *box = nullptr);
