#pragma once

#include "ui/Dialogs.h"

// Any box but the one that says the work is done means the timed work did not run through.
class NoDialogs : public Dialogs::Responder
{
public:
    explicit NoDialogs(QString doneText = {}) : m_doneText(std::move(doneText)) {}
    Dialogs::Answer answer(const Dialogs::Message &m) override
    {
        if (m_doneText.isEmpty() || !m.text.startsWith(m_doneText))
            qFatal("unexpected box: %s", qPrintable(m.text));
        return Dialogs::Answer::Ok;
    }
    QString fileName(const QString &, bool) override { return {}; }
    bool open(const QString &) override { return false; }
    bool start(const QString &, const QStringList &) override { return false; }

private:
    QString m_doneText;
};
