#include "JpegWarnings.h"

#include <QString>

#include <atomic>

namespace {

thread_local JpegWarnings *t_listening = nullptr;
std::atomic<QtMessageHandler> g_previous{nullptr};

// Every warning libjpeg gives: of data it could not decode (bad codes, a segment cut short, a missing
// marker, bytes it skipped) and of headers it does not know. It tells only a picture's first, so that
// one stands for all: stray bytes between segments, the only kind that costs no pixel, are cut before.
bool tellsDamage(const QString &message)
{
    static const QLatin1String kWarnings[] = {
        QLatin1String("Corrupt JPEG data"),
        QLatin1String("Premature end of JPEG file"),
        QLatin1String("Unknown Adobe color transform code"),
        QLatin1String("Inconsistent progression sequence"),
        QLatin1String("Warning: unknown JFIF revision number"),
        QLatin1String("Invalid SOS parameters for sequential JPEG"),
        QLatin1String("Application transferred too many scanlines"),
    };
    for (const QLatin1String &warning : kWarnings) {
        if (message.startsWith(warning))
            return true;
    }
    return false;
}

} // namespace

// Installed once, the first time it is needed, in front of the handler the program had.
JpegWarnings::JpegWarnings() : m_outer(t_listening)
{
    static const bool installed = [] {
        g_previous = qInstallMessageHandler(&JpegWarnings::handle);
        return true;
    }();
    Q_UNUSED(installed);
    t_listening = this;
}

JpegWarnings::~JpegWarnings()
{
    t_listening = m_outer;
}

void JpegWarnings::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (t_listening && type == QtWarningMsg && tellsDamage(message)) {
        t_listening->m_damage = true;
        return;
    }
    if (const QtMessageHandler previous = g_previous)
        previous(type, context, message);
}
