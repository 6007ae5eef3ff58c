/*
 * Supplies the two callbacks the payment file code needs from the desktop, so the replace question
 * and the opening of files stay on this side.
 */
#include "PaymentFileActions.h"

#include "ui/Dialogs.h"

#include <QFileInfo>

namespace PaymentFiles {

namespace {

bool askToReplace(const QString &path)
{
    return Dialogs::confirmDestroying(QStringLiteral("文件%1已存在，是否替换？").arg(QFileInfo(path).fileName()),
                                      Dialogs::Icon::Question, QStringLiteral("系统提示"));
}

} // namespace

Desktop desktop()
{
    return {askToReplace, [](const QString &path) { return Dialogs::openWithProgram(path); }};
}

} // namespace PaymentFiles
