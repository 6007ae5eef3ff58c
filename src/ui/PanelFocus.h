#pragma once

class QWidget;

// A pop-up panel opened by the keys (or a click) takes the focus as it shows, on `first`, so the
// keys work in it at once; as it hides with the focus inside, the focus goes back where it was.
void takeFocusWhileShown(QWidget *panel, QWidget *first);
