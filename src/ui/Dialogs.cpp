#include "Dialogs.h"

#include "AnswerGuard.h"
#include "FileDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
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
#include <QVBoxLayout>

#include <algorithm>

namespace Dialogs {

namespace {

Responder *g_responder = nullptr;

// A list of more lines than this, headings and items, is too long for a box's text: the box says
// its first items and how many it holds, and shows the whole list in a part that scrolls.
constexpr int kMostLines = 20;
constexpr int kItemsSaid = 5;
constexpr int kScrolledLines = 12;
// A part that scrolls shrinks to no fewer lines than this to fit the screen.
constexpr int kFewestScrolledLines = 3;
// A box's text is wrapped no narrower than half the screen, at most this wide.
constexpr int kTextWidth = 500;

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

// What a box shows of its message: its text, the lines of the part that scrolls, and the words
// after that part, above the buttons.
struct Shown
{
    QString said;
    QStringList scrolled;
    QString after;
};

// The first group's heading and its first few items. A later group's heading stands in the part
// that scrolls alone, so that no heading shows twice.
QStringList firstLines(const Message &m)
{
    const ListedGroup &first = m.list.first();
    QStringList lines;
    if (!first.heading.isEmpty())
        lines << first.heading;
    return lines << first.items.mid(0, kItemsSaid);
}

// A short list stands whole in the text; a long one is said by its first items and its count, its
// words after it kept in sight below the part that scrolls. The first heading stands above the
// list, in the text, and not again as the list's first line.
Shown shownOf(const Message &m)
{
    QStringList listed = m.listLines();
    if (listed.size() <= kMostLines)
        return {m.wholeText(), {}, {}};
    QStringList said;
    if (!m.text.isEmpty())
        said << m.text;
    said << firstLines(m) << QStringLiteral("……共%1项").arg(m.itemCount());
    if (!m.list.first().heading.isEmpty())
        listed.removeFirst();
    return {said.join(u'\n'), listed, m.wordsAfterList()};
}

// How tall a text stands wrapped at this width; more than any screen when a word is wider and
// may not be broken.
int heightAt(const QFontMetrics &metrics, const QString &text, int width, bool breaksWords)
{
    if (text.isEmpty())
        return 0;
    const int flags = Qt::TextWordWrap | (breaksWords ? Qt::TextWrapAnywhere : 0);
    const QRect needed = metrics.boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), flags, text);
    return needed.width() > width ? QWIDGETSIZE_MAX : needed.height();
}

// A box centred on the window it speaks for, and wide enough for its whole title. Qt centres
// a box on the top-level window only, off to the side of a child window, and leaves room
// for a title narrower than the frame's icon and buttons take.
//
// The box's own layout holds the title's width, so the box sizes itself once, to its layout,
// and is never resized after: a desktop reports the size and place a window was created at
// after the box has sized itself, and a resize then would take that stale size or place.
//
// It stays within the screen: a long list scrolls, and a text too tall for the screen is shown
// whole in a part that scrolls.
class Box : public QMessageBox
{
public:
    Box(const Message &m, QWidget *speaker)
        : QMessageBox(toQtIcon(m.icon), m.title, QString(), toQtButtons(m.buttons), speaker)
        , m_speaker(speaker)
    {
        AnswerGuard::install(this);
        if (m.defaultAnswer)
            setDefaultButton(toQt(*m.defaultAnswer));
        auto *grid = qobject_cast<QGridLayout *>(layout());
        if (!grid) {
            setText(m.wholeText());
            return;
        }
        lay(grid, m);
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
    // Fills the box with what fits the screen: the text, the part that scrolls below it and the words
    // after that part; or, when those are too tall, the whole message in the part that scrolls.
    void lay(QGridLayout *grid, const Message &m)
    {
        const QScreen *screen = m_speaker ? m_speaker->screen() : QGuiApplication::primaryScreen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        const int textWidth = std::min(room.width() / 2, kTextWidth) - textIndent(grid);
        const int textRoom = room.height() - heightBesideText(grid);
        const QFontMetrics metrics = fontMetrics();
        const int fewest = kFewestScrolledLines * metrics.lineSpacing();
        Shown shown = shownOf(m);
        int textHeight = heightAt(metrics, shown.said, textWidth, true) + heightAt(metrics, shown.after, textWidth, false);
        if (textHeight > textRoom - (shown.scrolled.isEmpty() ? 0 : fewest)) {
            shown = {{}, {m.wholeText()}, {}};
            textHeight = 0;
        }
        setText(shown.said);
        if (shown.said.isEmpty())
            label()->hide(); // empty, it would still take a line's room
        if (!shown.scrolled.isEmpty())
            addScrolledPart(grid, shown, textWidth, std::max(fewest, textRoom - textHeight));
    }

    // The part that scrolls and the words after it, below the text, above the buttons.
    void addScrolledPart(QGridLayout *grid, const Shown &shown, int width, int most)
    {
        auto *part = new QWidget(this);
        auto *column = new QVBoxLayout(part);
        column->setContentsMargins(0, 0, 0, 0);
        auto *scrolled = new QPlainTextEdit(shown.scrolled.join(u'\n'), part);
        scrolled->setObjectName(shown.said.isEmpty() ? QStringLiteral("scrolledText") : QStringLiteral("listedItems"));
        scrolled->setReadOnly(true);
        scrolled->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        scrolled->setMinimumWidth(width);
        const QMargins frame = scrolled->contentsMargins();
        const int chrome = frame.top() + frame.bottom() + 2 * int(scrolled->document()->documentMargin());
        scrolled->setFixedHeight(std::min(kScrolledLines * scrolled->fontMetrics().lineSpacing(), most) + chrome);
        column->addWidget(scrolled);
        if (!shown.after.isEmpty()) {
            auto *after = new QLabel(shown.after, part);
            after->setObjectName(QStringLiteral("wordsAfterList"));
            after->setTextFormat(Qt::PlainText);
            after->setWordWrap(true);
            after->setTextInteractionFlags(label()->textInteractionFlags());
            column->addWidget(after);
        }
        int row = 0, col = 0, rows = 1, columns = 1;
        grid->getItemPosition(grid->indexOf(label()), &row, &col, &rows, &columns);
        grid->addWidget(part, row + rows, col, 1, columns);
    }

    QLabel *label() const { return findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); }

    // How far the text stands in from the box's edges: the margins, the icon and the gap beside it.
    int textIndent(const QGridLayout *grid) const
    {
        const QMargins margins = grid->contentsMargins();
        const int iconWidth = icon() == NoIcon ? 0 : style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        // The gap a message box keeps before its text, 15 pixels at most.
        return margins.left() + margins.right() + iconWidth + 3 * spacing(grid, Qt::Horizontal) + 15;
    }

    // The height of the box beside its text: its frame's title bar, margins, spacing and buttons.
    int heightBesideText(const QGridLayout *grid) const
    {
        const QMargins margins = grid->contentsMargins();
        const auto *buttons = findChild<QDialogButtonBox *>();
        const int bar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        // The title bar and the frame's borders, and a line to spare for what a window manager adds.
        return 2 * bar + fontMetrics().lineSpacing() + margins.top() + margins.bottom()
               + (buttons ? buttons->sizeHint().height() : 0) + 4 * spacing(grid, Qt::Vertical);
    }

    int spacing(const QGridLayout *grid, Qt::Orientation orientation) const
    {
        const int given = orientation == Qt::Horizontal ? grid->horizontalSpacing() : grid->verticalSpacing();
        if (given >= 0)
            return given;
        return style()->pixelMetric(orientation == Qt::Horizontal ? QStyle::PM_LayoutHorizontalSpacing
                                                                  : QStyle::PM_LayoutVerticalSpacing,
                                    nullptr, this);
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
