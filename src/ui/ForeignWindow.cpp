/*
 * Brings another program's window to the front by its title, through the wmctrl tool. raiseByTitle
 * finds the tool, lists the windows, picks one and runs the tool again with its id. A raiser set
 * through setRaiser takes over the whole request before any of that.
 */
#include "ForeignWindow.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace ForeignWindow {

namespace {

ForeignWindow::Raiser g_raiser = nullptr;

struct WindowEntry
{
    QString id;
    QString title;
};

// wmctrl -l prints: id desktop host title...
QList<WindowEntry> listWindows(const QString &wmctrl)
{
    QProcess p;
    p.start(wmctrl, {QStringLiteral("-l")});
    if (!p.waitForFinished(3000) || p.exitCode() != 0)
        return {};
    QList<WindowEntry> windows;
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() < 4)
            continue;
        // Cutting the line after the host keeps runs of spaces inside the title: in "0x1 0 pc A
        // B" the host is at 6, so the title starts at 6 + 2 + 1 = 9.
        const qsizetype titleStart = line.indexOf(parts[2], line.indexOf(parts[1]) + parts[1].size())
                                     + parts[2].size() + 1;
        windows.append({parts[0], line.mid(titleStart)});
    }
    return windows;
}

} // namespace

bool raiseByTitle(const QString &title)
{
    if (g_raiser)
        return g_raiser(title);
    const QString wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    if (wmctrl.isEmpty())
        return false;
    const QList<WindowEntry> windows = listWindows(wmctrl);
    const WindowEntry *match = nullptr;
    for (const WindowEntry &w : windows) {
        if (w.title == title) {
            match = &w;
            break;
        }
    }
    // Takes the first prefix match in listing order, and only when no title matched exactly.
    for (const WindowEntry &w : windows) {
        if (!match && w.title.startsWith(title))
            match = &w;
    }
    if (!match)
        return false;
    return QProcess::execute(wmctrl, {QStringLiteral("-i"), QStringLiteral("-a"), match->id}) == 0;
}

void setRaiser(Raiser raiser)
{
    g_raiser = raiser;
}

} // namespace ForeignWindow
