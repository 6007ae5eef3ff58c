#include "PaymentFileActions.h"

#include "db/DbError.h"
#include "ui/Dialogs.h"
#include "session/Presenter.h"

#include <QFileInfo>

namespace PaymentFiles {

namespace {

bool askToReplace(const QString &path)
{
    return Dialogs::message(QStringLiteral("文件%1已存在，是否替换？").arg(QFileInfo(path).fileName()),
                            Dialogs::Buttons::YesNo, Dialogs::Icon::Question, QStringLiteral("系统提示"))
           == Dialogs::Answer::Yes;
}

} // namespace

Desktop desktop()
{
    return {askToReplace, [](const QString &path) { return Dialogs::openWithProgram(path); }};
}

QString writeLatestSlip(Connection &connection, PaymentPage page, const QString &slipNumber, const QDateTime &stamp)
{
    if (slipNumber.isEmpty())
        return {};
    Written written;
    try {
        written = latestSlipFile(connection, page, slipNumber, stamp, desktop());
    } catch (const DbError &e) {
        written.outcome = Outcome::failed(e);
    }
    Presenter::show(written.outcome, nullptr, Presenter::FailureForm::NumberAndDescription);
    return written.path;
}

} // namespace PaymentFiles
