#pragma once

#include "base/Message.h"

#include <QRect>
#include <QString>

class QWidget;

// A box as the user sees it, shown by the real dialogs and closed at once: where it stood, the
// room its screen had, its text, the parts that scroll and the words after the list.
struct ShownBox
{
    QRect frame;
    QRect room;
    QString said;
    QString listed;       // the list in the part that scrolls
    QString scrolledText; // a text too tall for the screen, shown whole in a part that scrolls
    QString after;        // the words after the list
    bool afterInSight = false;  // whole, below the list and above the buttons
    bool listScrollsSideways = false;
};

// Shows the message over `parent`, whatever responder the test installed.
ShownBox showBox(const Dialogs::Message &message, QWidget *parent);
