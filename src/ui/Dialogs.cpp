#include "Dialogs.h"

#include "AnswerGuard.h"
#include "FileDialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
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

// A message of more lines than this is a heading and a list too long for a box: the box says the
// list's first items and how many it holds, and shows the whole list in a part that scrolls.
constexpr int kMostLines = 20;
constexpr int kItemsSaid = 5;
constexpr int kScrolledLines = 12;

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

QMessageBox::StandardButton toQt(Answer answer)
{
    switch (answer) {
    case Answer::Ok: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
    case Answer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::NoButton;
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

// The window a box speaks for when given none: the one the user is working in.
QWidget *speakerFor(QWidget *given)
{
    if (given)
        return given;
    if (QWidget *focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

// Places its dialog over the window it speaks for as the dialog shows.
class PlacedOnShow : public QObject
{
public:
    PlacedOnShow(QWidget *dialog, QWidget *speaker)
        : QObject(dialog)
        , m_speaker(speaker)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous())
            placeOver(static_cast<QWidget *>(watched), m_speaker);
        return false;
    }

private:
    QPointer<QWidget> m_speaker;
};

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
//
// The box's own layout holds the title's width, so the box sizes itself once, to its layout,
// and is never resized after: a desktop reports the size and place a window was created at
// after the box has sized itself, and a resize then would take that stale size or place.
class Box : public QMessageBox
{
public:
    Box(const Message &m, QWidget *speaker)
        : QMessageBox(toQtIcon(m.icon), m.title, m.text, toQtButtons(m.buttons), speaker)
        , m_speaker(speaker)
    {
        AnswerGuard::install(this);
        if (m.defaultAnswer)
            setDefaultButton(toQt(*m.defaultAnswer));
        auto *grid = qobject_cast<QGridLayout *>(layout());
        if (!grid)
            return;
        const QStringList lines = m.text.split(u'\n');
        if (lines.size() > kMostLines)
            scrollLongList(grid, lines.first(), lines.mid(1));
        const QMargins margins = grid->contentsMargins();
        const int width = boxWidthForTitle(windowTitle(), this) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // lays the box out and fixes its size
        if (!event->spontaneous())
            placeOver(this, m_speaker);
    }

private:
    // The heading, the list's first items and its count in the text; the whole list below it.
    void scrollLongList(QGridLayout *grid, const QString &heading, const QStringList &items)
    {
        setText(QStringList{heading, items.mid(0, kItemsSaid).join(u'\n'), QStringLiteral("……共%1项").arg(items.size())}
                    .join(u'\n'));
        auto *list = new QPlainTextEdit(items.join(u'\n'), this);
        list->setObjectName(QStringLiteral("listedItems"));
        list->setReadOnly(true);
        list->setLineWrapMode(QPlainTextEdit::NoWrap);
        const QMargins frame = list->contentsMargins();
        list->setFixedHeight(kScrolledLines * list->fontMetrics().lineSpacing() + frame.top() + frame.bottom()
                             + 2 * int(list->document()->documentMargin()));
        // Below the text, above the buttons.
        const auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        grid->addWidget(list, row + rows, column, 1, columns);
    }

    QPointer<QWidget> m_speaker;
};

} // namespace

void placeOver(QWidget *box, QWidget *speaker)
{
    const QWidget *frame = frameOf(speaker);
    if (!frame || frame == box)
        return;
    const QRect on = frame->isWindow() ? frame->frameGeometry() : QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    QRect placed(QPoint(0, 0), box->frameGeometry().size());
    placed.moveCenter(on.center());
    if (const QScreen *screen = frame->screen()) {
        const QRect room = screen->availableGeometry();
        placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.x() + room.width() - placed.width())));
        placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.y() + room.height() - placed.height())));
    }
    box->move(placed.topLeft());
}

void placeOnShow(QWidget *dialog, QWidget *speaker)
{
    dialog->installEventFilter(new PlacedOnShow(dialog, speakerFor(speaker)));
}

Answer message(const QString &text, Buttons buttons, Icon icon, const QString &title,
               QWidget *parent)
{
    return message(Message{text, buttons, icon, title}, parent);
}

Answer message(Message m, QWidget *parent)
{
    if (m.title.isEmpty())
        m.title = programTitle();
    if (g_responder)
        return g_responder->answer(m);
    Box box(m, speakerFor(parent));
    return fromQt(box.exec());
}

bool confirmDestroying(const QString &text, Icon icon, const QString &title, QWidget *parent)
{
    return message(Message{text, Buttons::YesNo, icon, title, Answer::No}, parent) == Answer::Yes;
}

void guardAnswers(QWidget *window)
{
    AnswerGuard::install(window);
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
    placeOnShow(&dialog, nullptr);
    AnswerGuard::install(&dialog);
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
