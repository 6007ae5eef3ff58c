#pragma once

#include <QString>

#include <chrono>

// The connections waiting to begin a write on an SQLite file, in this program or another: each holds
// a shared lock on a file beside the database while it waits. The engine's own locks tell nothing of
// a waiter, and a waiter only tries again now and then, so work that commits and begins again at once
// would keep it out for as long as the work lasts.
class WaitingWriters
{
public:
    explicit WaitingWriters(const QString &database);
    ~WaitingWriters();
    WaitingWriters(const WaitingWriters &) = delete;
    WaitingWriters &operator=(const WaitingWriters &) = delete;

    // This connection waits, until it stops. Where the file cannot be made, nobody sees it wait.
    void startWaiting();
    void stopWaiting();
    // Whether another connection waits; not while one that was let in and did not begin is passed over.
    bool othersWait();
    // Returns once no other connection waits, each having begun its write or given up, or after a
    // short while; a waiter still there then is passed over for a while, longer each time in a row.
    void letIn();

private:
    bool opened(bool create);

    QString m_path;
    int m_file = -1;
    bool m_off = false;
    bool m_waiting = false;
    std::chrono::milliseconds m_passOver;
    std::chrono::steady_clock::time_point m_passOverUntil;
};
