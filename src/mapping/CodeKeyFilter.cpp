#include "CodeKeyFilter.h"

#include "MappingBoxes.h"
#include "mapping/core/MappingMessages.h"

#include <QKeyEvent>

namespace CodeKeyFilter {

int typedKey(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return 13;
    if (event->key() == Qt::Key_Backspace)
        return 8;
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).unicode() < 32)
        return 0;
    return text.at(0).unicode();
}

bool passes(int key)
{
    return (key >= '0' && key <= '9') || key == '.' || key == '-' || key == 8;
}

int filter(int key)
{
    if (passes(key))
        return key;
    MappingMessages::inform(QStringLiteral("输入的科目代号非法！\n科目代号只能输入英文数字和小数点！"));
    return 0;
}

} // namespace CodeKeyFilter
