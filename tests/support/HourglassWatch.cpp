#include "HourglassWatch.h"

#include "TestDatabase.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

namespace {

int noteStep(void *watch)
{
    static_cast<HourglassWatch *>(watch)->note();
    return 0; // go on with the statement
}

} // namespace

HourglassWatch::HourglassWatch(const TestDatabase &db)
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
        sqlite3_progress_handler(m_engine, 1, noteStep, this);
}

HourglassWatch::~HourglassWatch()
{
    if (m_engine)
        sqlite3_progress_handler(m_engine, 0, nullptr, nullptr);
}

void HourglassWatch::note()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    ++m_noted;
    if (!cursor || cursor->shape() != Qt::WaitCursor)
        ++m_withoutHourglass;
}

QString HourglassWatch::summary() const
{
    return QStringLiteral("%1 of %2 moments without the hourglass").arg(m_withoutHourglass).arg(m_noted);
}
