#pragma once

class QAbstractButton;
class QWidget;

// A pop-up panel opened by the keys (or a click) takes the focus as it shows, on `first`, so the
// keys work in it at once; as it hides with the focus inside, the focus goes back where it was.
// While it shows, Tab and Shift+Tab go round its own controls, and Escape, where no control of
// it takes the key, presses `close` as a click does.
void takeFocusWhileShown(QWidget *panel, QWidget *first, QAbstractButton *close);
