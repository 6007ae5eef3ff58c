#include "WaitingWriters.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

// How often a connection letting others in looks whether they have begun.
constexpr std::chrono::milliseconds kLookAgain{1};
constexpr std::chrono::milliseconds kLetInAtMost = WaitingWriters::kLetInAtMost;
constexpr std::chrono::milliseconds kFirstPassOver = WaitingWriters::kFirstPassOver;
constexpr std::chrono::milliseconds kLongestPassOver{1600};

// A lock held by the open file itself, not by the process: two connections of one program wait
// apart, as two programs do. A waiter locks the byte of what it waits to begin; another program's
// lock on the whole file counts as one write waiting.
struct flock lockOn(short type, WaitingWriters::Wait from, WaitingWriters::Wait to)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(from);
    lock.l_len = off_t(to) - off_t(from) + 1;
    return lock;
}

bool isPlainFile(int file)
{
    struct stat status;
    return ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
}

// Whether something other than a plain file stands at `path`: a link, a FIFO, a folder.
bool holdsOtherThanAFile(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

} // namespace

WaitingWriters::WaitingWriters(const QString &database, std::function<qint64()> writesByOthers)
    : m_database(database)
    , m_path(database + QStringLiteral("-waiting"))
    , m_writesByOthers(std::move(writesByOthers))
    , m_passOver(kFirstPassOver)
{}

WaitingWriters::~WaitingWriters()
{
    if (m_file >= 0)
        ::close(m_file);
}

unsigned WaitingWriters::databaseMode() const
{
    struct stat status;
    return ::stat(QFile::encodeName(m_database).constData(), &status) == 0 ? (status.st_mode & 0666) : 0600;
}

// A shared lock needs no more than reading, so any desk that reads the database can say it waits.
// Opened without following a link and without waiting for a FIFO's writer, and used only as a plain
// file: anything else at that name turns the hand-over off for this connection, so that nothing is
// made outside the database's folder and no write waits on it.
bool WaitingWriters::opened(bool create)
{
    if (m_file >= 0 || m_off)
        return m_file >= 0;
    const QByteArray path = QFile::encodeName(m_path);
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    const mode_t mode = databaseMode();
    int file = create ? ::open(path.constData(), flags | O_CREAT | O_EXCL, mode) : -1;
    // Made with the database's own mode, whatever this desk's umask: every account that may read
    // the database takes part in the hand-over.
    if (file >= 0)
        ::fchmod(file, mode);
    else
        file = ::open(path.constData(), flags);
    if (file >= 0 && isPlainFile(file)) {
        m_file = file;
        return true;
    }
    if (file >= 0)
        ::close(file);
    m_off = holdsOtherThanAFile(path);
    return false;
}

void WaitingWriters::startWaiting(Wait wait)
{
    struct flock lock = lockOn(F_RDLCK, wait, wait);
    m_waiting = opened(true) && ::fcntl(m_file, F_OFD_SETLK, &lock) == 0;
}

void WaitingWriters::stopWaiting()
{
    if (!m_waiting)
        return;
    struct flock lock = lockOn(F_UNLCK, Wait::OneWrite, Wait::NextSlice);
    ::fcntl(m_file, F_OFD_SETLK, &lock);
    m_waiting = false;
}

// Nobody has waited while there is no file.
bool WaitingWriters::waiting(Wait from, Wait to)
{
    if (std::chrono::steady_clock::now() < m_passOverUntil || !opened(false))
        return false;
    struct flock probe = lockOn(F_WRLCK, from, to);
    const bool waits = ::fcntl(m_file, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (waits && !m_seenAt)
        m_seenAt = m_writesByOthers();
    return waits;
}

bool WaitingWriters::othersWait()
{
    return waiting(Wait::OneWrite, Wait::OneWrite);
}

void WaitingWriters::passOver()
{
    m_passOverUntil = std::chrono::steady_clock::now() + m_passOver;
    m_passOver = std::min(2 * m_passOver, kLongestPassOver);
    m_seenAt.reset();
}

// A waiter's lock going away says only that it stopped waiting; that it began is seen once it has
// written, by the next hand-over, as its write kept this connection's next transaction waiting.
void WaitingWriters::letIn()
{
    if (m_letInAt) {
        const bool wrote = m_writesByOthers() != *std::exchange(m_letInAt, std::nullopt);
        if (wrote)
            m_passOver = kFirstPassOver;
        else
            passOver();
    }
    const auto until = std::chrono::steady_clock::now() + kLetInAtMost;
    while (waiting(Wait::OneWrite, Wait::NextSlice)) {
        if (std::chrono::steady_clock::now() >= until) {
            passOver();
            return;
        }
        std::this_thread::sleep_for(kLookAgain);
    }
    m_letInAt = std::exchange(m_seenAt, std::nullopt);
}
