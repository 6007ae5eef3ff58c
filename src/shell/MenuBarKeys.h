#pragma once

class QMenuBar;

// Alt pressed and let go alone, and F10, drop the first enabled menu of `bar` wherever the focus is
// in its window, every time: the bar keeps no keyboard mode of its own that a key could toggle off
// or leave on a disabled menu.
void answerMenuBarKeys(QMenuBar *bar);
