#include "TestResponder.h"

Dialogs::Answer TestResponder::answer(const Dialogs::Message &message)
{
    messages.append(message);
    if (whileShown)
        whileShown(message);
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (message.buttons) {
    case Dialogs::Buttons::YesNo:
    case Dialogs::Buttons::YesNoCancel: return Dialogs::Answer::Yes;
    case Dialogs::Buttons::RetryCancel: return Dialogs::Answer::Retry;
    default: return Dialogs::Answer::Ok;
    }
}

QString TestResponder::fileName(const QString &, bool save)
{
    fileDialogs.append(save ? QStringLiteral("save") : QStringLiteral("open"));
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

bool TestResponder::open(const QString &pathOrUrl)
{
    opened.append(pathOrUrl);
    return openSucceeds;
}

bool TestResponder::start(const QString &program, const QStringList &)
{
    started.append(program);
    return startSucceeds;
}

QStringList TestResponder::texts() const
{
    QStringList list;
    for (const Dialogs::Message &m : messages)
        list << m.wholeText();
    return list;
}
