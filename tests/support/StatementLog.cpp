#include "StatementLog.h"
#include "db/SqlTranslator.h"
#include "db/SqliteFunctions.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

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

QStringList planOf(const QString &file, const QString &tsql)
{
    QStringList steps;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plan"));
        db.setDatabaseName(file);
        [&] { QVERIFY(db.open() && Sql::registerSqliteFunctions(db)); }();
        const QString sql = Sql::toSqlite(tsql);
        QSqlQuery query(db);
        [&] { QVERIFY2(query.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql), qPrintable(sql)); }();
        for (qsizetype i = sql.count(u'?'); i > 0; --i)
            query.addBindValue(QVariant());
        [&] { QVERIFY2(query.exec(), qPrintable(sql)); }();
        while (query.next())
            steps << query.value(3).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plan"));
    return steps;
}

QString partialIndexCondition(const QString &file, const QString &step)
{
    static const QRegularExpression through(QStringLiteral("USING (?:COVERING )?INDEX (\\S+)"));
    const QRegularExpressionMatch index = through.match(step);
    if (!index.hasMatch())
        return {};
    QString definition;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("index"));
        db.setDatabaseName(file);
        [&] { QVERIFY(db.open()); }();
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT [sql] FROM [sqlite_master] WHERE [type] = 'index' AND [name] = ?"));
        query.addBindValue(index.captured(1));
        if (query.exec() && query.next())
            definition = query.value(0).toString().simplified();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("index"));
    const qsizetype where = definition.indexOf(QStringLiteral(" WHERE "));
    return where < 0 ? QString() : definition.mid(where + 7);
}
