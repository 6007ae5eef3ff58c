#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A message box as the program words it: what a document hands its window to
// show, and what the dialogs show.
namespace Dialogs {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Icon { None, Information, Question, Warning, Critical };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// Part of the list a message names: the items under a heading of their own (the holder of the
// vouchers listed, say), and the words said about them after the list.
struct ListedGroup
{
    QString heading;
    QStringList items;
    QString wordsAfter = {};
};

struct Message
{
    QString text; // the words before the list; all of them in a message without one
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString title; // as shown: the program's title when the caller gave none
    // The answer Return gives; unset, the first button's. A question whose 是 destroys something
    // (replaces a file, deletes a row, abandons work) has 否.
    std::optional<Answer> defaultAnswer = std::nullopt;
    // The list, handed apart from the words, so that a box counts its items alone and keeps the
    // words after it in sight however long it is.
    QList<ListedGroup> list = {};
    QString wordsAfter = {};

    // The message as one text, a line for each heading and item: as it reads in full.
    QString wholeText() const;
    qsizetype itemCount() const;
    // The list's lines, each group's heading above its items.
    QStringList listLines() const;
    // What stands after the list: each group's words, then the message's own.
    QString wordsAfterList() const;
};

// A list of one group, without a heading of its own.
inline QList<ListedGroup> listOf(const QStringList &items)
{
    return {ListedGroup{{}, items, {}}};
}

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
