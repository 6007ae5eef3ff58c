#pragma once

class QLineEdit;

// A box that holds a proposal: entering it selects its whole text, so that typing replaces the
// proposal whether the user clicks into the box or tabs to it. A click that drags over part of
// the text keeps that part; coming back to the window leaves the cursor where it was.
void selectOnEntry(QLineEdit *box);
