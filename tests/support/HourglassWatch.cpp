#include "HourglassWatch.h"

#include <QCursor>
#include <QGuiApplication>

HourglassWatch::HourglassWatch(const TestDatabase &db)
    : m_steps(db, [this] { note(); })
{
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
