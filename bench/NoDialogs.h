#pragma once

#include "platform/Dialogs.h"

// Any box means the timed work did not run through.
class NoDialogs : public Dialogs::Responder
{
public:
    Dialogs::Answer answer(const Dialogs::Message &m) override { qFatal("unexpected box: %s", qPrintable(m.text)); }
    QString fileName(const QString &, bool) override { return {}; }
    bool open(const QString &) override { return false; }
    bool start(const QString &, const QStringList &) override { return false; }
};
