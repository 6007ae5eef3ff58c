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
    try {
        ColumnLengths::check(table, column, text, label);
    } catch (const TextTooLong &tooLong) {
        return tooLong.message();
    }
    return std::nullopt;
}

} // namespace MappingMessages
