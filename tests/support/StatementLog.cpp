#include "StatementLog.h"

#include <QFile>

QString statementsSentBy(const QString &folder, const std::function<void()> &work)
{
    const QString log = folder + QStringLiteral("/sql.log");
    QFile::remove(log);
    const QByteArray runLog = qgetenv("CORVANTA_SQL_LOG");
    qputenv("CORVANTA_SQL_LOG", log.toUtf8());
    work();
    if (runLog.isEmpty())
        qunsetenv("CORVANTA_SQL_LOG");
    else
        qputenv("CORVANTA_SQL_LOG", runLog);
    QFile f(log);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
