#pragma once

#include "base/Message.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// Every message box, file dialog, printer set-up and shell-open of the program
// goes through here, so tests can answer them through a Responder.
namespace Dialogs {

// A box takes no key or click before it has stood on the screen for a person's reaction time
// (ui/AnswerGuard.h). A long list (Message::list) is said by its first items and its count, and
// held whole in a part that scrolls, with the words after it below that part, above the buttons;
// a text too tall for the screen scrolls whole. So the box never grows past the screen.
Answer message(const QString &text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
               const QString &title = {}, QWidget *parent = nullptr);
Answer message(Message message, QWidget *parent = nullptr);

// Asks a question whose 是 destroys something: replaces a file, deletes a row, abandons work.
// 否 is its default, so Return alone never destroys. True when the user answered 是.
bool confirmDestroying(const QString &text, Icon icon = Icon::Question, const QString &title = {},
                       QWidget *parent = nullptr);

// Guards a modal window whose default button acts at once as every box is guarded: it takes no
// key or click before a person could have read it.
void guardAnswers(QWidget *window);

// Closes the boxes open over `speaker` as if cancelled, for a question that no longer stands: what
// it asked about ended while it was open.
void dismissBoxes(QWidget *speaker);

// Places a window that stands on its own (a box, an input box, a panel) over the window it
// speaks for: centred on that window's frame inside the main window, or on the window itself,
// and kept on the screen. Call it once the box is laid out, before it shows.
void placeOver(QWidget *box, QWidget *speaker);
// Places a dialog with placeOver each time it shows, once it is laid out. A dialog given no
// window speaks for the one the user is working in.
void placeOnShow(QWidget *dialog, QWidget *speaker);

// Empty text when the user cancels.
QString openFileName(const QString &caption, const QString &filter, const QString &folder = {},
                     QWidget *parent = nullptr);
QString saveFileName(const QString &caption, const QString &filter, const QString &folder = {},
                     QWidget *parent = nullptr);

// The printer set-up dialog on this printer; false when cancelled.
bool printerSetup(QPrinter *printer);

// Opens a file or web address with the program the desktop associates with it;
// false when no program took it.
bool openWithProgram(const QString &pathOrUrl);
// Starts a program by its path; false when it cannot be started.
bool startProgram(const QString &program, const QStringList &arguments = {});

// Tests install one; it sees and answers everything instead of the user and the desktop.
class Responder
{
public:
    virtual ~Responder() = default;
    virtual Answer answer(const Message &message) = 0;
    virtual QString fileName(const QString &caption, bool save) = 0;
    virtual bool open(const QString &pathOrUrl) = 0;
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
    virtual bool printerSetup(QPrinter *) { return true; }
};

void setResponder(Responder *responder); // nullptr restores the real dialogs
Responder *responder();

} // namespace Dialogs
