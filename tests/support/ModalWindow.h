#pragma once

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs `open`, which shows a dialog of class W modally, and rejects that dialog once `look` has
// seen it; false when none opened.
template<class W>
bool seeModalWindow(const std::function<void()> &open, const std::function<void(W &)> &look)
{
    bool seen = false;
    QObject guard; // the check goes with this call when nothing opened
    QTimer::singleShot(0, &guard, [&] {
        if (auto *window = dynamic_cast<W *>(QApplication::activeModalWidget())) {
            seen = true;
            look(*window);
            window->reject();
        }
    });
    open();
    return seen;
}
