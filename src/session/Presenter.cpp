/*
 * Runs operations for windows and tells the user how they ended. run calls the operation under a
 * WaitCursor, has outcomeOf turn it into an Outcome and passes that to show. show reports success
 * silently, a refusal in the refusal's own box and a database failure in the form the window
 * chose. fillSums takes the same path without the hourglass.
 */
#include "Presenter.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>

WaitCursor::WaitCursor()
{
    // Qt stacks override cursors, so nested objects are fine as long as each one made is matched
    // by one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    // The call is queued on qApp and captures nothing, so it can run after this object is gone.
    QMetaObject::invokeMethod(qApp, [] { QApplication::restoreOverrideCursor(); }, Qt::QueuedConnection);
}

namespace Presenter {

namespace {

void showFailure(const DbError &error, QWidget *parent, FailureForm form)
{
    using Dialogs::Buttons;
    using Dialogs::Icon;
    switch (form) {
    case FailureForm::Description:
        Dialogs::message(error.description(), Buttons::Ok, Icon::None, {}, parent);
        return;
    case FailureForm::InformedDescription:
        Dialogs::message(error.description(), Buttons::Ok, Icon::Information, {}, parent);
        return;
    case FailureForm::NumberedHint:
        Dialogs::message(QStringLiteral("错误号：%1\n错误描述：%2").arg(error.number()).arg(error.description()),
                         Buttons::Ok, Icon::Information, QStringLiteral("提示"), parent);
        return;
    case FailureForm::NumberAndDescription:
        // The title is the executable's file name up to its last dot.
        Dialogs::message(QString::number(error.number()) + u' ' + error.description(), Buttons::Ok, Icon::Information,
                         QFileInfo(QApplication::applicationFilePath()).completeBaseName(), parent);
        return;
    case FailureForm::NumberedSystemHint:
        Dialogs::message(QStringLiteral("错误号:%1 错误描述: %2").arg(error.number()).arg(error.description()),
                         Buttons::Ok, Icon::Information, QStringLiteral("系统提示"), parent);
        return;
    case FailureForm::CodedSystemHint:
        Dialogs::message(QStringLiteral("错误码: %1 错误描述: %2").arg(error.number()).arg(error.description()),
                         Buttons::Ok, Icon::Information, QStringLiteral("系统提示"), parent);
        return;
    }
}

} // namespace

bool show(const Outcome &outcome, QWidget *parent, FailureForm form)
{
    switch (outcome.kind()) {
    case Outcome::Kind::Done:
        return true;
    case Outcome::Kind::Refused: {
        // The message is passed on as the refusal made it; form matters for database failures
        // only.
        Dialogs::message(outcome.message(), parent);
        return false;
    }
    case Outcome::Kind::Failed:
        // A Failed outcome must hold its error, which is dereferenced here unchecked.
        showFailure(*outcome.error(), parent, form);
        return false;
    }
    return false;
}

bool run(const std::function<Outcome()> &operation, QWidget *parent, FailureForm form)
{
    Outcome outcome = Outcome::done();
    {
        // This scope has to close before show: the cursor's restore is then already queued when a
        // box opens.
        WaitCursor wait;
        outcome = outcomeOf(operation);
    }
    return show(outcome, parent, form);
}

bool fillSums(const std::function<void()> &fill, QWidget *parent)
{
    return show(outcomeOf([&] {
                    fill();
                    return Outcome::done();
                }),
                parent);
}

} // namespace Presenter
