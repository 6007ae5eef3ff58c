#include "JpegWarnings.h"

#include <QString>

#include <atomic>

namespace {

thread_local JpegWarnings *t_listening = nullptr;
std::atomic<QtMessageHandler> g_previous{nullptr};

// libjpeg's warnings of data it could not decode: bad codes, a segment cut short, a missing marker.
// Stray bytes it skipped between the picture's data and the next marker cost no pixel.
bool tellsDamage(const QString &message)
{
    if (message.contains(QLatin1String("extraneous bytes before marker")))
        return false;
    return message.startsWith(QLatin1String("Corrupt JPEG data"))
           || message.startsWith(QLatin1String("Premature end of JPEG file"));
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
