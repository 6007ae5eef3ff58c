#include "EngineSteps.h"

#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

EngineSteps::EngineSteps(const TestDatabase &db, std::function<void()> step)
    : m_step(std::move(step))
{
    for (const QString &name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase connection = QSqlDatabase::database(name, false);
        if (!connection.isOpen() || connection.databaseName() != db.file())
            continue;
        const QVariant handle = connection.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_engine = *static_cast<sqlite3 *const *>(handle.constData());
    }
    if (m_engine)
        sqlite3_progress_handler(m_engine, 1, onStep, this);
}

EngineSteps::~EngineSteps()
{
    if (m_engine)
        sqlite3_progress_handler(m_engine, 0, nullptr, nullptr);
}

int EngineSteps::onStep(void *steps)
{
    static_cast<EngineSteps *>(steps)->m_step();
    return 0; // go on with the statement
}
