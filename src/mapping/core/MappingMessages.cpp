#include "MappingMessages.h"

#include "base/ColumnLengths.h"
#include "base/TextTooLong.h"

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

std::optional<QString> tooLong(QStringView table, QStringView column, const QString &text, const QString &label)
{
    if (const std::optional<TextTooLong> excess = ColumnLengths::excess(table, column, text, label))
        return excess->message();
    return std::nullopt;
}

} // namespace MappingMessages
