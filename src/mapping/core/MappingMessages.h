#pragma once

#include "session/core/Outcome.h"

#include <QString>

#include <utility>

// The boxes of the mapping windows: all titled "系统提示", with the information icon.
namespace MappingMessages {

inline const QString kTitle = QStringLiteral("系统提示");
inline const QString kNoPackage = QStringLiteral("第三方财务软件名称没有设置,请系统管理员设置!");

// A refusal in the windows' form, for the documents to return.
Outcome refusal(const QString &text);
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
    Field take() { return std::exchange(m_field, Field::None); }

private:
    Field m_field = Field::None;
};

} // namespace MappingMessages
