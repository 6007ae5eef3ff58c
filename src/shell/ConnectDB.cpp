#include "ConnectDB.h"

#include "shell/core/SignIn.h"
#include "ui/Dialogs.h"

namespace SignIn {

bool ConnectDB()
{
    const Outcome opened = openConfiguredConnection();
    if (opened.isDone())
        return true;
    if (!opened.error()) {
        Dialogs::message(opened.message());
        return false;
    }
    Dialogs::message(QStringLiteral("错误信息：") + opened.error()->description(), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Information, QStringLiteral("信息文本"));
    Dialogs::message(QStringLiteral("数据库连接失败!"), Dialogs::Buttons::Ok, Dialogs::Icon::Information,
                     QStringLiteral("连接提示"));
    return false;
}

} // namespace SignIn
