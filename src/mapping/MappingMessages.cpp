#include "MappingMessages.h"

#include "platform/DbError.h"
#include "platform/Dialogs.h"

#include <QLineEdit>

namespace MappingMessages {

namespace {
const QString kTitle = QStringLiteral("系统提示");
}

bool refuse(const QString &text, QWidget *focus)
{
    inform(text);
    focus->setFocus();
    return false;
}

bool isBlank(const QLineEdit *box)
{
    return box->text().trimmed().isEmpty();
}

void inform(const QString &text)
{
    Dialogs::message(text, Dialogs::Buttons::Ok, Dialogs::Icon::Information, kTitle);
}

bool confirm(const QString &text)
{
    return Dialogs::message(text, Dialogs::Buttons::YesNo, Dialogs::Icon::Question, kTitle) == Dialogs::Answer::Yes;
}

void showDatabaseError(const DbError &error)
{
    Dialogs::message(QStringLiteral("错误码: %1 错误描述: %2").arg(error.number()).arg(error.description()),
                     Dialogs::Buttons::Ok, Dialogs::Icon::Information, kTitle);
}

} // namespace MappingMessages
