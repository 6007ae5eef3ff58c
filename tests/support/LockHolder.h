#pragma once

#include <QProcess>
#include <QString>

// Another program working on the same database file: the sqlite3 shell inside a
// transaction that holds a lock on the file until it commits.
class LockHolder
{
public:
    enum class Lock {
        Write,     // BEGIN IMMEDIATE: others may still read
        WholeFile, // BEGIN EXCLUSIVE: others may not even read
    };

    // Returns once the lock is held; `sql` runs inside the transaction first.
    LockHolder(const QString &file, Lock lock, const QString &sql = {});
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool holds() const { return m_holds; }
    // Commits by itself after this long, while the test may be blocked waiting for the lock.
    void commitAfter(int milliseconds);
    // Commits now and waits for the shell to end.
    void commit();

private:
    void release(const QString &commands);

    QProcess m_shell;
    bool m_holds = false;
    bool m_released = false;
};
