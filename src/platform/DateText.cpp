#include "DateText.h"

#include <QDate>

QString shortDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}
