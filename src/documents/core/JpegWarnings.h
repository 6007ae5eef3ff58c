#pragma once

#include <QtGlobal>

// The JPEG decoder reads past a hole in the scan data, fills it with grey and says so only in a
// warning, printing a picture's first warning and no other. While one of these lives, the decoder's
// warnings on its thread are taken as the picture's damage instead of being printed.
class JpegWarnings
{
public:
    JpegWarnings();
    ~JpegWarnings();
    JpegWarnings(const JpegWarnings &) = delete;
    JpegWarnings &operator=(const JpegWarnings &) = delete;

    bool sawDamage() const { return m_damage; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    JpegWarnings *m_outer;
    bool m_damage = false;
};
