#pragma once

#include <QString>

// Shows the bill detail window of the book modally and waits until it closes; nothing for no book.
void showBillDetail(const QString &bookNumber);
