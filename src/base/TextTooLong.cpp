#include "TextTooLong.h"

QString TextTooLong::message() const
{
    return QStringLiteral("%1最多只能有%2个字，这里有%3个字。本次没有保存任何数据，请缩短后再保存。")
        .arg(m_field)
        .arg(m_length)
        .arg(m_actual);
}
