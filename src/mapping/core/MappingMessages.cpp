#include "MappingMessages.h"

#include "base/Message.h"

namespace MappingMessages {

Outcome refusal(const QString &text)
{
    return Outcome::refused(text, Dialogs::Icon::Information, kTitle);
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace MappingMessages
