#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The connections waiting to begin a write on an SQLite file, in this program or another: each holds
// a shared lock on a file beside the database while it waits. The engine's own locks tell nothing of
// a waiter, and a waiter only tries again now and then, so work that commits and begins again at once
// would keep it out for as long as the work lasts.
class WaitingWriters
{
public:
    // What a waiter waits to begin: one write, which cuts a slice of long work short, or the next
    // slice of long work, which waits for the slice being written as that one waited for it.
    enum class Wait { OneWrite, NextSlice };

    // A waiter tries again every few milliseconds, so one let in has begun long before this; one
    // that has not is stopped, or is no waiter but another program's lock on the file.
    static constexpr std::chrono::milliseconds kLetInAtMost{50};
    // How long such a waiter is passed over at first, twice as long each time in a row: work letting
    // waiters in pays for it ever more seldom, while a real waiter beside it still gets in well within
    // its busy time-out.
    static constexpr std::chrono::milliseconds kFirstPassOver{200};

    // `writesByOthers` changes whenever another connection has committed a write to the database.
    WaitingWriters(const QString &database, std::function<qint64()> writesByOthers);
    ~WaitingWriters();
    WaitingWriters(const WaitingWriters &) = delete;
    WaitingWriters &operator=(const WaitingWriters &) = delete;

    // This connection waits, until it stops. Where the file cannot be made, nobody sees it wait.
    void startWaiting(Wait wait);
    void stopWaiting();
    // Whether another connection waits for one write; not while waiters are passed over.
    bool othersWait();
    // Returns once no other connection waits, each having begun its write or given up, or after a
    // short while. One seen waiting that then did not write (it gave up, was stopped, or was no
    // waiter but another program's lock) is passed over for a while, longer each time in a row.
    void letIn();

private:
    bool opened(bool create);
    // The permission bits of the database file, which the waiting file is made with.
    unsigned databaseMode() const;
    bool waiting(Wait from, Wait to);
    void passOver();

    QString m_database;
    QString m_path;
    std::function<qint64()> m_writesByOthers;
    int m_file = -1;
    bool m_off = false;
    bool m_waiting = false;
    std::chrono::milliseconds m_passOver;
    std::chrono::steady_clock::time_point m_passOverUntil;
    // The writes by others when a waiter was first seen, and when the last one let in was seen:
    // a waiter let in has written by the next hand-over, or it never began.
    std::optional<qint64> m_seenAt;
    std::optional<qint64> m_letInAt;
};
