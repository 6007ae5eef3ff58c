#include "WaitingWriters.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

namespace {

// How often a connection letting others in looks whether they have begun.
constexpr std::chrono::milliseconds kLookAgain{1};

// A lock on the whole file held by the open file itself, not by the process: two connections of
// one program wait apart, as two programs do.
struct flock wholeFile(short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

WaitingWriters::WaitingWriters(const QString &database)
    : m_path(database + QStringLiteral("-waiting"))
{}

WaitingWriters::~WaitingWriters()
{
    if (m_file >= 0)
        ::close(m_file);
}

// A shared lock needs no more than reading, so any desk that reads the database can say it waits.
bool WaitingWriters::opened(bool create)
{
    if (m_file < 0)
        m_file = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    return m_file >= 0;
}

void WaitingWriters::startWaiting()
{
    struct flock lock = wholeFile(F_RDLCK);
    m_waiting = opened(true) && ::fcntl(m_file, F_OFD_SETLK, &lock) == 0;
}

void WaitingWriters::stopWaiting()
{
    if (!m_waiting)
        return;
    struct flock lock = wholeFile(F_UNLCK);
    ::fcntl(m_file, F_OFD_SETLK, &lock);
    m_waiting = false;
}

// Nobody has waited while there is no file.
bool WaitingWriters::othersWait()
{
    if (!opened(false))
        return false;
    struct flock probe = wholeFile(F_WRLCK);
    return ::fcntl(m_file, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

void WaitingWriters::letIn(std::chrono::milliseconds most)
{
    const auto until = std::chrono::steady_clock::now() + most;
    while (othersWait() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kLookAgain);
}
