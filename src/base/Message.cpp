#include "Message.h"

namespace Dialogs {

namespace {

void addLine(QStringList &lines, const QString &line)
{
    if (!line.isEmpty())
        lines << line;
}

} // namespace

QString Message::wholeText() const
{
    QStringList lines;
    addLine(lines, text);
    for (const ListedGroup &group : list) {
        addLine(lines, group.heading);
        lines << group.items;
        addLine(lines, group.wordsAfter);
    }
    addLine(lines, wordsAfter);
    return lines.join(u'\n');
}

qsizetype Message::itemCount() const
{
    qsizetype count = 0;
    for (const ListedGroup &group : list)
        count += group.items.size();
    return count;
}

QStringList Message::listLines() const
{
    QStringList lines;
    for (const ListedGroup &group : list) {
        addLine(lines, group.heading);
        lines << group.items;
    }
    return lines;
}

QString Message::wordsAfterList() const
{
    QStringList words;
    for (const ListedGroup &group : list)
        addLine(words, group.wordsAfter);
    addLine(words, wordsAfter);
    return words.join(u'\n');
}

} // namespace Dialogs
