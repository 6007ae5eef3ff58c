#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

// Answers every box and dialog instead of a user, and records what was shown.
class TestResponder : public Dialogs::Responder
{
public:
    TestResponder() { Dialogs::setResponder(this); }
    ~TestResponder() override { Dialogs::setResponder(nullptr); }

    Dialogs::Answer answer(const Dialogs::Message &message) override;
    QString fileName(const QString &caption, bool save) override;
    bool open(const QString &pathOrUrl) override;
    bool start(const QString &program, const QStringList &arguments) override;

    // Texts of the boxes shown, in order, each whole: its list and the words after it too.
    QStringList texts() const;
    void clear() { messages.clear(); fileDialogs.clear(); opened.clear(); started.clear(); }

    QList<Dialogs::Message> messages;
    QQueue<Dialogs::Answer> answers;  // next answers; the first button when empty
    QQueue<QString> fileNames;        // next file dialog results; empty = cancelled
    QStringList fileDialogs;          // per file dialog shown: "open" or "save"
    QStringList opened;
    QStringList started;
    // Runs as each box is shown, to see what the window shows behind it.
    std::function<void(const Dialogs::Message &)> whileShown;
    bool openSucceeds = true;
    bool startSucceeds = true;
};
