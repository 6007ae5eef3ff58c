#pragma once

#include <QCoreApplication>
#include <QString>

#include <optional>

// A message box as the program words it: what a document hands its window to
// show, and what the dialogs show.
namespace Dialogs {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Question, Warning, Critical };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct Message
{
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString title; // as shown: the program's title when the caller gave none
    // The answer Return gives; unset, the first button's. A question whose 是 destroys something
    // (replaces a file, deletes a row, abandons work) has 否.
    std::optional<Answer> defaultAnswer = std::nullopt;
};

// The program's title, used by boxes given no title of their own.
inline QString programTitle()
{
    return QCoreApplication::applicationName();
}

// What the user is told when a file was saved but no program could open it.
inline QString savedButNotOpened(const QString &what, const QString &path)
{
    return what + QStringLiteral("已保存，但无法用关联的程序打开: ") + path;
}

} // namespace Dialogs
