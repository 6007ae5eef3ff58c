#include "MoneyOverflow.h"

QString MoneyOverflow::message()
{
    return QStringLiteral("金额超出允许的范围（-922,337,203,685,477.5808 至 922,337,203,685,477.5807）。");
}

QString MoneyOverflow::messageFor(const QString &record, const QString &number, qint64 id, const QString &consequence)
{
    return QStringLiteral("%1【%2】(ID：%3)的金额超出允许的范围，%4，请先核对它的金额！")
        .arg(record, number, QString::number(id), consequence);
}
