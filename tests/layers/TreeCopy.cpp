#include "TreeCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

// The build program configuring chose, as CMake's cache names it.
QString makeProgram(const QString &build)
{
    QFile cache(build + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith("CMAKE_MAKE_PROGRAM:"))
            return QString::fromUtf8(line.mid(line.indexOf('=') + 1));
    }
    return {};
}

// The jobs of one copy's build: one copy compiles, the others run one step at a time.
QString buildJobs()
{
    return QString::number(QThread::idealThreadCount());
}

QStringList filesOf(const QList<Edit> &edits)
{
    QStringList files;
    for (const Edit &edit : edits)
        files.append(edit.file);
    return files;
}

// When each file of <top> the edits name was last written; invalid for one not there.
QList<QDateTime> writtenTimes(const QString &top, const QList<Edit> &edits)
{
    QList<QDateTime> times;
    for (const Edit &edit : edits)
        times.append(QFileInfo(top + u'/' + edit.file).lastModified());
    return times;
}

// Where the build folder <build> of <shared> or static libraries is kept.
QString keptFolder(const QString &build, bool shared)
{
    return build + (shared ? QStringLiteral("-shared") : QStringLiteral("-static"));
}

} // namespace

TreeCopy::TreeCopy(const QStringList &files, bool shared, const QStringList &builtFirst)
    : m_files(files)
    , m_shared(shared)
    , m_builtFirst(builtFirst)
    , m_build(m_copy.filePath(QStringLiteral("build")))
{
    m_worker.reset(QThread::create([this] { work(); }));
    m_worker->start();
}

// Drops the changes no one waits for any more and stops the build under way: Ninja stops the
// commands it runs.
TreeCopy::~TreeCopy()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
        if (m_running)
            ::kill(pid_t(m_running), SIGTERM);
    }
    m_wake.notify_one();
    m_worker->wait();
}

QString TreeCopy::path() const
{
    return m_copy.path();
}

Trial TreeCopy::change(const QList<Edit> &edits, const QString &target)
{
    return change(edits, target, m_shared);
}

Trial TreeCopy::change(const QList<Edit> &edits, const QString &target, bool shared)
{
    Job job{edits, target, shared, {}};
    Trial trial = job.done.get_future().share();
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return trial;
}

void TreeCopy::work()
{
    m_setUpFault = setUp();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
            if (m_closing)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job.done.set_value(tryChange(job));
    }
}

// Copies the files, configures the copy and builds what its changes build, so that each change
// costs only what it changes. Empty when all of it passed.
QString TreeCopy::setUp()
{
    if (!m_copy.isValid())
        return QStringLiteral("no folder for the copy: %1").arg(m_copy.errorString());
    const QString top = QStringLiteral(FINORA_SOURCE_DIR "/");
    for (const QString &name : m_files) {
        const QString target = m_copy.filePath(name);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(top + name, target))
            return QStringLiteral("%1 was not copied").arg(name);
    }
    const QString fault = configure(m_shared);
    if (!fault.isEmpty())
        return fault;
    m_ninja = makeProgram(m_build);
    for (const QString &target : m_builtFirst) {
        const BuildResult built = build(target);
        if (!built.passed)
            return built.output;
    }
    return keepBuild(m_shared);
}

// Configures the copy with Ninja as scripts/build does, but without the optimisation and debug
// information no check reads. A static build names the -fPIC a shared one adds for its libraries
// (Qt's own adds it to both), so that an object's command is the same in either and switching
// compiles nothing. Empty when it passed.
QString TreeCopy::configure(bool shared)
{
    m_configuredShared = shared;
    const BuildResult configured = run(
        QStringLiteral(FINORA_CMAKE),
        {QStringLiteral("-S"), m_copy.path(), QStringLiteral("-B"), m_build, QStringLiteral("-G"), QStringLiteral("Ninja"),
         shared ? QStringLiteral("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -DNDEBUG")
                : QStringLiteral("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -DNDEBUG -fPIC"),
         shared ? QStringLiteral("-DFINORA_SHARED_LIBS=ON") : QStringLiteral("-DFINORA_SHARED_LIBS=OFF")});
    return configured.passed ? QString() : configured.output;
}

// Gives the copy <job>'s kind of libraries, when it has the other: the build folder kept of that
// kind, or else one configured again and its target built into <built>, then kept. Empty when it
// passed or was not needed.
QString TreeCopy::switchTo(const Job &job, BuildResult &built)
{
    if (job.shared == m_configuredShared)
        return {};
    if (m_kept[job.shared]) {
        m_configuredShared = job.shared;
        return putBackBuild(job.shared);
    }
    const QString fault = configure(job.shared);
    if (!fault.isEmpty())
        return QStringLiteral("the copy was not configured again: %1").arg(fault);
    built = build(job.target);
    if (!built.passed)
        return QStringLiteral("the copy was not built after switching: %1").arg(built.output);
    return keepBuild(job.shared);
}

// Keeps the build folder, as of <shared> libraries, beside it with every file's time, to put back
// after each change. Empty when it was kept.
QString TreeCopy::keepBuild(bool shared)
{
    const BuildResult copied = run(QStringLiteral("cp"), {QStringLiteral("-a"), m_build, keptFolder(m_build, shared)});
    m_kept[shared] = copied.passed;
    return copied.passed ? QString() : QStringLiteral("the build folder was not kept: %1").arg(copied.output);
}

// Puts back the build folder kept of <shared> libraries. Empty when it was.
QString TreeCopy::putBackBuild(bool shared)
{
    if (!QDir(m_build).removeRecursively())
        return QStringLiteral("the build folder was not removed\n");
    const BuildResult copied = run(QStringLiteral("cp"), {QStringLiteral("-a"), keptFolder(m_build, shared), m_build});
    return copied.passed ? QString() : QStringLiteral("the build folder was not put back: %1\n").arg(copied.output);
}

Tried TreeCopy::tryChange(const Job &job)
{
    Tried tried;
    tried.touched = filesOf(job.edits);
    if (!m_setUpFault.isEmpty()) {
        tried.mishap = QStringLiteral("the copy was not set up: %1").arg(m_setUpFault);
        return tried;
    }
    tried.mishap = switchTo(job, tried.switched);
    if (!tried.mishap.isEmpty())
        return tried;
    // Built clean before the edit, as a developer's tree is before a change.
    tried.before = build(job.target);
    const QList<QDateTime> written = writtenTimes(m_copy.path(), job.edits);
    tried.mishap = applyEdits(job.edits);
    if (tried.mishap.isEmpty())
        tried.after = build(job.target);
    tried.mishap += restore(job.edits, written);
    tried.mishap += putBackBuild(m_configuredShared);
    return tried;
}

// Builds <target> as a developer's next build would, configuring again first when a file
// configuring read changed.
BuildResult TreeCopy::build(const QString &target)
{
    return run(m_ninja, {QStringLiteral("-C"), m_build, QStringLiteral("-j"), buildJobs(), target});
}

// Runs <program>: whether it passed, and what it said. A copy no longer needed runs nothing more.
// The test's own time limit stops a build that hangs: a loaded machine may take long over one.
BuildResult TreeCopy::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {false, QStringLiteral("%1 did not start").arg(program)};
    {
        std::lock_guard lock(m_mutex);
        if (m_closing)
            process.terminate();
        m_running = process.processId();
    }
    process.waitForFinished(-1);
    {
        std::lock_guard lock(m_mutex);
        m_running = 0;
    }
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, QString::fromUtf8(process.readAll())};
}

// Appends <after> to each file, or puts it in place of <before>; empty when all were edited.
QString TreeCopy::applyEdits(const QList<Edit> &edits)
{
    for (const Edit &edit : edits) {
        if (!edit.linkTo.isEmpty()) {
            QFile::remove(m_copy.filePath(edit.file));
            if (!QFile::link(edit.linkTo, m_copy.filePath(edit.file)))
                return QStringLiteral("%1 was not made a link").arg(edit.file);
            continue;
        }
        QFile edited(m_copy.filePath(edit.file));
        if (!edited.open(QIODevice::ReadWrite))
            return QStringLiteral("%1 was not opened").arg(edit.file);
        QByteArray text = edited.readAll();
        if (edit.before.isEmpty())
            text += '\n' + edit.after.toUtf8() + '\n';
        else if (text.contains(edit.before.toUtf8()))
            text.replace(edit.before.toUtf8(), edit.after.toUtf8());
        else
            return QStringLiteral("%1 does not hold %2").arg(edit.file, edit.before);
        edited.resize(0);
        edited.write(text);
    }
    return {};
}

// Puts back each file as the source tree has it, last written when the copy's was (<written>), or
// removes it when the tree has none; empty when all were. The build finds nothing newer than what
// it made before the change.
QString TreeCopy::restore(const QList<Edit> &edits, const QList<QDateTime> &written)
{
    QString fault;
    for (qsizetype i = 0; i < edits.size(); ++i) {
        const QString file = edits.at(i).file;
        QFile::remove(m_copy.filePath(file));
        const QString original = QStringLiteral(FINORA_SOURCE_DIR "/") + file;
        if (!QFile::exists(original))
            continue;
        QFile restored(m_copy.filePath(file));
        if (!QFile::copy(original, restored.fileName()) || !restored.open(QIODevice::ReadWrite)
            || !restored.setFileTime(written.at(i), QFileDevice::FileModificationTime))
            fault += QStringLiteral("%1 was not restored\n").arg(file);
    }
    return fault;
}
