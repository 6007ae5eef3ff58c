#pragma once

#include "session/Presenter.h"

#include <functional>

// How a payroll window presents its document's outcomes: over the window, a database
// failure as its number and description.
struct PayrollPresenter
{
    QWidget *window = nullptr;
    Presenter::FailureForm failureForm = Presenter::FailureForm::NumberAndDescription;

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
