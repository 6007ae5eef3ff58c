#include "SqlLog.h"

#include <QFile>

namespace SqlLog {

bool isOn()
{
    // Asked without building a string: a bulk insert passes here for every row.
    return !qEnvironmentVariableIsEmpty("CORVANTA_SQL_LOG");
}

void append(const QString &tsql)
{
    if (!isOn())
        return;
    const QString path = qEnvironmentVariable("CORVANTA_SQL_LOG");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QString line = tsql.simplified();
    file.write(line.toUtf8() + '\n');
}

} // namespace SqlLog
