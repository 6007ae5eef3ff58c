#include "MappingBoxes.h"

#include "ui/Dialogs.h"

namespace MappingMessages {

void inform(const QString &text)
{
    Dialogs::message(text, Dialogs::Buttons::Ok, Dialogs::Icon::Information, kTitle);
}

bool confirm(const QString &text)
{
    return Dialogs::confirmDestroying(text, Dialogs::Icon::Question, kTitle);
}

} // namespace MappingMessages
