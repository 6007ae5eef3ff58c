#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>

class QThread;

// A change to one file of a copy: <after> appended, or put in place of <before>; or, with
// <linkTo>, the file made a symbolic link to it.
struct Edit
{
    QString file;
    QString before;
    QString after;
    QString linkTo = {};
};

// What one build of a copy said.
struct BuildResult
{
    bool passed = false;
    QString output;
};

// One change tried on a copy: the build before it and the build with it in place.
struct Tried
{
    // What kept the change from being tried: the copy not made, configured or built clean, or a
    // file not edited or restored.
    QString mishap;
    // The build that switched the copy to the change's kind of libraries, when it had the other.
    BuildResult switched;
    BuildResult before;
    BuildResult after;
    // The files the change edited: the only ones whose objects its builds have cause to compile.
    QStringList touched;
};

using Trial = std::shared_future<Tried>;

// A copy of the source tree with a build folder of its own, configured once, its libraries static
// or shared, and <builtFirst> built before any change. It tries the changes it is given one after
// another, on a thread of its own: copies work side by side, and a change never reaches another
// copy. A change is undone without building: its files get back their text and times, and the
// build folder is put back as it was kept before the change, so the next change starts from a
// tree its build finds up to date. A change may ask for the other kind of libraries: the copy is
// configured again for it and built, the first time, without compiling anything again; the
// folder of either kind is kept.
class TreeCopy
{
public:
    TreeCopy(const QStringList &files, bool shared, const QStringList &builtFirst);
    ~TreeCopy();

    QString path() const;
    // Builds <target>, makes the edits, builds <target> again and restores the files.
    Trial change(const QList<Edit> &edits, const QString &target);
    // The same with the libraries <shared> or static, whichever the copy was made with.
    Trial change(const QList<Edit> &edits, const QString &target, bool shared);

private:
    struct Job
    {
        QList<Edit> edits;
        QString target;
        bool shared = false;
        std::promise<Tried> done;
    };

    void work();
    QString setUp();
    QString configure(bool shared);
    QString switchTo(const Job &job, BuildResult &built);
    Tried tryChange(const Job &job);
    BuildResult build(const QString &target);
    BuildResult run(const QString &program, const QStringList &arguments);
    QString keepBuild(bool shared);
    QString putBackBuild(bool shared);
    QString applyEdits(const QList<Edit> &edits);
    QString restore(const QList<Edit> &edits, const QList<QDateTime> &written);

    const QStringList m_files;
    const bool m_shared;
    const QStringList m_builtFirst;
    QTemporaryDir m_copy;
    QString m_build;
    QString m_ninja;
    QString m_setUpFault;
    // The kind of libraries the build folder is configured for now; the worker's alone.
    bool m_configuredShared = false;
    // Whether the build folder of static or shared libraries was kept, to be put back.
    bool m_kept[2] = {false, false};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_closing = false;
    qint64 m_running = 0;
    std::unique_ptr<QThread> m_worker;
};
