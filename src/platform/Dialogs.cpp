#include "Dialogs.h"

#include "FileDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Dialogs {

namespace {

Responder *g_responder = nullptr;

// xdg-open tells by its exit code whether a program took the file. Desktops hand the file
// on and it returns at once; on a bare one it runs the program itself and stays.
constexpr int kOpenerWaitMs = 5000;

QMessageBox::Icon toQtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

Answer fromQt(int button)
{
    switch (button) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Retry: return Answer::Retry;
    default: return Answer::Ok;
    }
}

} // namespace

Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title,
               QWidget *parent)
{
    const Message m{text, buttons, icon, title.isEmpty() ? programTitle() : title};
    if (g_responder)
        return g_responder->answer(m);
    QMessageBox box(toQtIcon(icon), m.title, text, toQtButtons(buttons),
                    parent ? parent : QApplication::activeWindow());
    return fromQt(box.exec());
}

QString openFileName(const QString &caption, const QString &filter, const QString &folder,
                     QWidget *parent)
{
    if (g_responder)
        return g_responder->fileName(caption, false);
    return FileDialog::openFileName(parent, caption, folder, filter);
}

QString saveFileName(const QString &caption, const QString &filter, const QString &folder,
                     QWidget *parent)
{
    if (g_responder)
        return g_responder->fileName(caption, true);
    // The typed path is used as typed: no suffix is added behind the user's back.
    return FileDialog::saveFileName(parent, caption, folder, filter, QFileDialog::DontConfirmOverwrite);
}

bool printerSetup(QPrinter *printer)
{
    if (g_responder)
        return g_responder->printerSetup(printer);
    QPageSetupDialog dialog(printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

bool openWithProgram(const QString &pathOrUrl)
{
    if (g_responder)
        return g_responder->open(pathOrUrl);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    auto *process = new QProcess(qApp);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(opener, {pathOrUrl});
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(kOpenerWaitMs))
        return true; // still running the program it found
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

bool startProgram(const QString &program, const QStringList &arguments)
{
    if (g_responder)
        return g_responder->start(program, arguments);
    return QProcess::startDetached(program, arguments);
}

void setResponder(Responder *r)
{
    g_responder = r;
}

Responder *responder()
{
    return g_responder;
}

} // namespace Dialogs
