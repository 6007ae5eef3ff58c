#pragma once

#include "session/core/Outcome.h"

#include <functional>

class QWidget;

// The hourglass from the object's making until the program next waits for the user, restored
// on every way out. A block holds one from its first step: the user sees the arrow for as long
// as none is made. The arrow comes back once the event loop runs again, not when the object
// goes, so the steps of one block (page after page read) show one hourglass, never the arrow
// between them.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

namespace Presenter {

// The standard forms in which a window shows a database failure.
enum class FailureForm {
    Description,          // the description alone
    InformedDescription,  // the description alone, information icon
    NumberedHint,         // "错误号：" n, line break, "错误描述：" text, titled "提示", information icon
    NumberAndDescription, // n, a blank, the description, titled with the program's name, information icon
    CodedSystemHint,      // "错误码: " n, " 错误描述: " text, titled "系统提示", information icon
    NumberedSystemHint,   // "错误号:" n, " 错误描述: " text, titled "系统提示", information icon
};

// Shows what the user is to see of an outcome: a refusal's box, or a database
// failure in the window's form; nothing when done. Returns whether it was done.
bool show(const Outcome &outcome, QWidget *parent = nullptr, FailureForm form = FailureForm::Description);

// Runs an operation under the hourglass, turns a DbError it throws into a
// failed outcome, and shows the outcome once the hourglass is gone.
bool run(const std::function<Outcome()> &operation, QWidget *parent = nullptr,
         FailureForm form = FailureForm::Description);

// Fills widgets that sum amounts: a sum beyond Money's range shows its refusal instead of
// escaping into the event loop. Returns whether the fill ran through.
bool fillSums(const std::function<void()> &fill, QWidget *parent = nullptr);

} // namespace Presenter

// How one window presents its document's outcomes: over the window, a database
// failure in the window's form. A window keeps one as a member.
struct WindowPresenter
{
    QWidget *window = nullptr;
    Presenter::FailureForm failureForm = Presenter::FailureForm::Description;

    // Runs a document operation under the hourglass and shows its outcome; true when done.
    bool run(const std::function<Outcome()> &operation) const
    {
        return Presenter::run(operation, window, failureForm);
    }

    bool show(const Outcome &outcome) const { return Presenter::show(outcome, window, failureForm); }

    // A read of the document, which fails only by throwing.
    bool read(const std::function<void()> &read) const
    {
        return run([&] {
            read();
            return Outcome::done();
        });
    }
};
