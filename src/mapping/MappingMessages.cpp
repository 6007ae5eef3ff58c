#include "MappingMessages.h"

#include "platform/Dialogs.h"

namespace MappingMessages {

Outcome refusal(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, kTitle);
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

void inform(const QString &text)
{
    Dialogs::message(text, Dialogs::Buttons::Ok, Dialogs::Icon::Information, kTitle);
}

bool confirm(const QString &text)
{
    return Dialogs::message(text, Dialogs::Buttons::YesNo, Dialogs::Icon::Question, kTitle) == Dialogs::Answer::Yes;
}

} // namespace MappingMessages
