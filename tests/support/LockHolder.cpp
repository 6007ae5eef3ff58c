#include "LockHolder.h"

namespace {
const QByteArray kHeld = "lock held";
// Bounds only a shell that is stuck: a starved machine may take long to start one.
constexpr int kPatienceMs = 120000;
}

LockHolder::LockHolder(const QString &file, Lock lock, const QString &sql)
{
    m_shell.start(QStringLiteral("sqlite3"), {file});
    const QString begin = lock == Lock::Write ? QStringLiteral("BEGIN IMMEDIATE;") : QStringLiteral("BEGIN EXCLUSIVE;");
    // Its commit waits for the test's momentary locks rather than failing at once.
    m_shell.write((QStringLiteral(".timeout 10000\n") + begin + sql
                   + QStringLiteral("\nSELECT '%1';\n").arg(QLatin1String(kHeld))).toUtf8());
    QByteArray output;
    while (!output.contains(kHeld) && m_shell.waitForReadyRead(kPatienceMs))
        output += m_shell.readAllStandardOutput();
    m_holds = output.contains(kHeld);
    if (!m_holds)
        qWarning("sqlite3 did not take the lock: %s", m_shell.readAllStandardError().constData());
}

LockHolder::~LockHolder()
{
    commit();
}

void LockHolder::commitAfter(int milliseconds)
{
    release(QStringLiteral(".shell sleep %1\nCOMMIT;\n").arg(milliseconds / 1000.0));
}

void LockHolder::commit()
{
    release(QStringLiteral("COMMIT;\n"));
    m_shell.waitForFinished(kPatienceMs);
}

void LockHolder::release(const QString &commands)
{
    if (m_released || m_shell.state() == QProcess::NotRunning)
        return;
    m_released = true;
    m_shell.write(commands.toUtf8());
    // Sent now: the test may block next, and nothing would send them then.
    m_shell.waitForBytesWritten(kPatienceMs);
    m_shell.closeWriteChannel(); // the shell ends once it has run them
}
