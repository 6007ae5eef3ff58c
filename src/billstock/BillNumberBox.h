#pragma once

#include <QString>

class QLineEdit;

// Holds a box to a bill number however its text arrives (typed, pasted, dropped): the blanks a
// copy out of a sheet brings around the number are dropped, and any other character but digits
// is refused with a box naming the field. The stock-in checks again what it writes.
void limitToBillNumber(QLineEdit *box, const QString &field);
