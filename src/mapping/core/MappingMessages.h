#pragma once

#include "session/core/Outcome.h"

#include <QString>

#include <optional>
#include <utility>

// The boxes of the mapping windows: all titled "系统提示", with the information icon.
namespace MappingMessages {

inline const QString kTitle = QStringLiteral("系统提示");
inline const QString kNoPackage = QStringLiteral("第三方财务软件名称没有设置,请系统管理员设置!");

// A refusal in the windows' form, for the documents to return.
Outcome refusal(const QString &text);
// Why a typed text is longer than its column (base/ColumnLengths.h), naming its label; nothing
// when it fits.
std::optional<QString> tooLong(QStringView table, QStringView column, const QString &text, const QString &label);
// True when the text holds nothing but blanks.
bool isBlank(const QString &text);

// The field a document's last refusal points at, for its window to put the focus in, once.
template <class Field>
class RefusedField
{
public:
    Outcome refuse(const QString &text, Field field)
    {
        m_field = field;
        return refusal(text);
    }
    // A typed text longer than its column (base/ColumnLengths.h), refused naming its label.
    std::optional<Outcome> refuseTooLong(QStringView table, QStringView column, const QString &text,
                                         const QString &label, Field field)
    {
        if (const std::optional<QString> why = tooLong(table, column, text, label))
            return refuse(*why, field);
        return std::nullopt;
    }
    Field take() { return std::exchange(m_field, Field::None); }

private:
    Field m_field = Field::None;
};

} // namespace MappingMessages
