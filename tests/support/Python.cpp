#include "Python.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <memory>

namespace {

// A script that runs longer than this is taken as hung: the interpreter is ended and the
// next script starts a new one.
constexpr int kScriptLimitMs = 120000;

// Debian's python3-openpyxl lives with the system's interpreter, whatever else is on PATH.
QString interpreterProgram()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

std::unique_ptr<QProcess> &interpreter()
{
    static std::unique_ptr<QProcess> process;
    return process;
}

// Ends the interpreter while the application still stands: closing its input ends its loop.
void endInterpreter()
{
    std::unique_ptr<QProcess> &process = interpreter();
    if (!process)
        return;
    process->closeWriteChannel();
    if (!process->waitForFinished(5000))
        process->kill();
    process->waitForFinished(5000);
    process.reset();
}

QProcess *startedInterpreter()
{
    std::unique_ptr<QProcess> &process = interpreter();
    if (process && process->state() == QProcess::Running)
        return process.get();
    static const bool ends = (qAddPostRoutine(endInterpreter), true);
    Q_UNUSED(ends);
    process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(interpreterProgram(), {QStringLiteral(FINORA_SOURCE_DIR "/tests/support/scriptserver.py")});
    if (!process->waitForStarted(30000)) {
        qWarning("python3 does not start: %s", qPrintable(process->errorString()));
        process.reset();
    }
    return process.get();
}

// The interpreter's answer to one request; empty when it gave none in time.
QJsonObject ask(const QJsonObject &request)
{
    QProcess *process = startedInterpreter();
    if (!process)
        return {};
    process->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    const QDeadlineTimer deadline(kScriptLimitMs);
    while (!process->canReadLine()) {
        if (!process->waitForReadyRead(int(deadline.remainingTime()))) {
            qWarning("python3 gave no answer: %s", qPrintable(process->errorString()));
            endInterpreter();
            return {};
        }
    }
    return QJsonDocument::fromJson(process->readLine()).object();
}

} // namespace

namespace Python {

bool run(const QString &script, const QStringList &arguments, QByteArray *output)
{
    const QJsonObject answer = ask({{QStringLiteral("script"), script},
                                    {QStringLiteral("argv"), QJsonArray::fromStringList(arguments)}});
    if (output)
        *output = answer[QStringLiteral("out")].toString().toUtf8();
    const bool ok = answer[QStringLiteral("ok")].toBool();
    if (!ok)
        qWarning("python failed: %s", qPrintable(answer[QStringLiteral("err")].toString()));
    return ok;
}

bool hasOpenpyxl()
{
    static const bool available = run(QStringLiteral("import openpyxl"));
    return available;
}

} // namespace Python
