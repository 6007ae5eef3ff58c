#pragma once

class QKeyEvent;

// The keys an account code box takes: digits, ".", "-" and Backspace (8).
namespace CodeKeyFilter {

// The character a key press types: 13 for Enter, 8 for Backspace, 0 for a key
// that types nothing (arrows, shortcuts), which no filter sees.
int typedKey(const QKeyEvent *event);

bool passes(int key);
// Shows the code message for any other key; returns the key to keep, or 0.
int filter(int key);

} // namespace CodeKeyFilter
