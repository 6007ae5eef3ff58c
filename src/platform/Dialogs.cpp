#include "Dialogs.h"

#include "FileDialog.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStyle>
#include <QUrl>

#include <algorithm>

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

// The window a box speaks for as the user sees it: the frame of a child window inside the
// main window, else the window itself.
QWidget *frameOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w))
            return w;
    }
    return nullptr;
}

// How wide a box is at least, so that its frame shows the whole title.
int boxWidthForTitle(const QString &title, const QWidget *box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true); // desktops draw titles bold as often as not
    const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
    // The frame's icon and its three buttons, each about as wide as the bar is high, and a margin.
    return QFontMetrics(font).horizontalAdvance(title) + 5 * bar;
}

// A box centred on the window it speaks for, and wide enough for its whole title. Qt centres
// a box on the top-level window only, off to the side of a child window, and leaves room
// for a title narrower than the frame's icon and buttons take.
class Box : public QMessageBox
{
public:
    Box(const Message &m, QWidget *speaker)
        : QMessageBox(toQtIcon(m.icon), m.title, m.text, toQtButtons(m.buttons), speaker)
        , m_frame(frameOf(speaker))
    {}

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // sizes the box to its text
        if (event->spontaneous())
            return;
        widenForTitle();
        if (m_frame)
            centreOn(m_frame);
    }

    // The box sizes itself to its text again whenever its layout asks.
    bool event(QEvent *event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible())
            widenForTitle();
        return handled;
    }

private:
    void widenForTitle()
    {
        const int wanted = boxWidthForTitle(windowTitle(), this);
        if (width() < wanted)
            setFixedSize(wanted, height());
    }

    void centreOn(QWidget *frame)
    {
        const QRect on = frame->isWindow() ? frame->frameGeometry()
                                           : QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        QRect box(QPoint(0, 0), frameGeometry().size());
        box.moveCenter(on.center());
        if (const QScreen *screen = frame->screen()) {
            const QRect room = screen->availableGeometry();
            box.moveLeft(std::clamp(box.left(), room.left(), std::max(room.left(), room.x() + room.width() - box.width())));
            box.moveTop(std::clamp(box.top(), room.top(), std::max(room.top(), room.y() + room.height() - box.height())));
        }
        move(box.topLeft());
    }

    QPointer<QWidget> m_frame;
};

} // namespace

Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title,
               QWidget *parent)
{
    const Message m{text, buttons, icon, title.isEmpty() ? programTitle() : title};
    if (g_responder)
        return g_responder->answer(m);
    // A box given no window speaks for the one the user is working in.
    QWidget *speaker = parent ? parent : QApplication::focusWidget();
    Box box(m, speaker ? speaker : QApplication::activeWindow());
    return fromQt(box.exec());
}

void dismissBoxes(QWidget *speaker)
{
    if (!speaker)
        return;
    for (QMessageBox *box : speaker->findChildren<QMessageBox *>(Qt::FindDirectChildrenOnly)) {
        if (box->isVisible())
            box->done(QMessageBox::Cancel);
    }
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
