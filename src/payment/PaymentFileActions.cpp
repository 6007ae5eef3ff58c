#include "PaymentFileActions.h"

#include "ui/Dialogs.h"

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

} // namespace PaymentFiles
