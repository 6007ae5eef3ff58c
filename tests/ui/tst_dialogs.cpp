#include "ui/AnswerGuard.h"
#include "support/HeldKeys.h"
#include "support/ShownBox.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Shows a real box over `parent` and gives its place on the screen, closing it at once.
QRect shownBox(const QString &text, const QString &title, QWidget *parent)
{
    QRect shown;
    QTimer::singleShot(0, qApp, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->frameGeometry();
            box->done(0);
        }
    });
    Dialogs::message(text, Dialogs::Buttons::Ok, Dialogs::Icon::None, title, parent);
    return shown;
}

// A message's list as a box holds it in the part that scrolls: each heading above its items, but
// the first, which stands above the list, in the text.
QString listedLines(const Dialogs::Message &message)
{
    QStringList lines;
    for (const Dialogs::ListedGroup &group : message.list) {
        if (!group.heading.isEmpty() && &group != &message.list.first())
            lines << group.heading;
        lines << group.items;
    }
    return lines.join(u'\n');
}

// The ways the program asks, each with what Return answers.
enum class Asked { Notice, Question, Destroying };

Dialogs::Answer ask(Asked asked, QWidget *parent)
{
    using namespace Dialogs;
    switch (asked) {
    case Asked::Notice: return message(QStringLiteral("保存成功"), Buttons::Ok, Icon::Information, {}, parent);
    case Asked::Question:
        return message(QStringLiteral("是否要生成凭证编号？"), Buttons::YesNo, Icon::Warning, {}, parent);
    case Asked::Destroying:
        return confirmDestroying(QStringLiteral("文件现金_20240314093012.TXT已存在，是否替换？"), Icon::Question,
                                 QStringLiteral("系统提示"), parent)
                   ? Answer::Yes
                   : Answer::No;
    }
    return Answer::Cancel;
}

// Return as the window system hands it over: to the widget holding the focus in the window on top.
void typeReturn(QWidget *box)
{
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
}

// The button Return presses: the one given, else the one the box chose as it showed.
QPushButton *defaultButton(const QMessageBox *box)
{
    for (QAbstractButton *button : box->buttons()) {
        auto *push = qobject_cast<QPushButton *>(button);
        if (push && push->isDefault())
            return push;
    }
    return nullptr;
}

// When a Return or a click comes before the box could be read.
enum class Early { TypedAhead, AtOnce, QuickPress };

// Faster than anyone reads a question: a Return this long after the box is on the screen comes
// from a hand already moving.
constexpr int kQuickPressMs = 250;

// How often a row whose early answer came too late on a busy machine is asked again.
constexpr int kTries = 5;

// How long a box may take to do what it will do at once: long, for a starved machine; it bounds
// only a box that never does.
constexpr int kPatienceMs = 60000;

// Return and a click on the default button as soon as the box is on the screen, through the
// window system as the user's come; false if the box never showed.
bool returnAndClickAtOnce(QMessageBox *box)
{
    QPushButton *byDefault = defaultButton(box);
    if (!byDefault || !QTest::qWaitForWindowExposed(box))
        return false;
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, byDefault->mapTo(box, byDefault->rect().center()));
    return true;
}

// The test program run again in a desktop with a window manager opens boxes there.
const char *const kOpenBoxes = "--open-boxes";

// An X server of its own, on the first free display, with openbox managing its windows.
class Desktop
{
public:
    // `path` is where the server and the window manager find the programs they run.
    Desktop(const QString &xvfb, const QString &openbox, const QString &path)
        : m_path(path)
    {
        m_server.setProcessEnvironment(environment());
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(kPatienceMs))
            number += m_server.readAllStandardOutput();
        if (number.trimmed().isEmpty())
            return;
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        const QString started = m_dir.filePath(QStringLiteral("started"));
        m_manager.setProcessEnvironment(environment());
        m_manager.start(openbox, {QStringLiteral("--startup"), QStringLiteral("touch ") + started});
        m_ready = QTest::qWaitFor([&] { return QFile::exists(started); }, kPatienceMs);
    }

    ~Desktop()
    {
        for (QProcess *p : {&m_manager, &m_server}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }

    bool ready() const { return m_ready; }

    // What a program needs to show its windows on this desktop.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), m_path);
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

private:
    QString m_path;
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    bool m_ready = false;
};

// Whether a box shows at the size its layout gives it and over the window it speaks for, with
// its title bar on the screen. Read from the box's client area: Qt's idea of the frame around
// it may lag behind the window manager.
bool shownWhole(const QMessageBox *box, const QWidget *frame)
{
    const QSize laidOut = box->sizeHint();
    const QPoint centre = frame->mapToGlobal(frame->rect().center());
    const QRect shown = box->geometry();
    return shown.width() >= laidOut.width() && shown.height() >= laidOut.height()
           && (shown.center() - centre).manhattanLength() <= 40 && shown.top() > 0;
}

// Has a box's layout ask again each time the window manager reports the box's size, as a
// layout may at any moment: a box must keep its laid-out size and place whatever the report.
class LayoutAsker : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && event->spontaneous()
            && qobject_cast<QMessageBox *>(watched))
            QCoreApplication::postEvent(watched, new QEvent(QEvent::LayoutRequest));
        return false;
    }
};

// Opens boxes over a child window again and again, each as the user sees it once the window
// manager has shown it: the unsealing question and a box narrower than its title. Stops at the
// first box not shown whole, printing it, and returns how many were not, or were not seen at all.
int openBoxes(int times)
{
    QCoreApplication::setApplicationName(QStringLiteral("Finora"));
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    auto *window = new QWidget;
    auto *button = new QPushButton(QStringLiteral("解帐"), window);
    QMdiSubWindow *frame = area->addSubWindow(window);
    frame->setGeometry(20, 20, 500, 360);
    main.resize(1000, 700);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main, kPatienceMs))
        return times;
    const QStringList texts = {QStringLiteral("确定【02 物业一部 202610】解帐吗？"), QStringLiteral("请输入组名称")};
    LayoutAsker asker;
    qApp->installEventFilter(&asker);
    int seen = 0;
    int wrong = 0;
    for (int i = 0; i < times && !wrong; ++i) {
        QTimer::singleShot(0, qApp, [&, i] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++seen;
            // The window manager's reports of the box's place and size come in after it shows.
            if (!QTest::qWaitForWindowExposed(box, kPatienceMs)
                || !QTest::qWaitFor([&] { return shownWhole(box, frame); }, kPatienceMs)) {
                ++wrong;
                const QRect shown = box->geometry();
                std::printf("opening %d: %dx%d at %d,%d, laid out %dx%d\n", i, box->width(), box->height(), shown.x(),
                            shown.y(), box->sizeHint().width(), box->sizeHint().height());
            }
            box->done(0);
        });
        Dialogs::message(texts[i % 2], Dialogs::Buttons::YesNo, Dialogs::Icon::Question, {}, button);
    }
    std::fflush(stdout);
    return wrong + times - seen;
}

} // namespace

// The boxes as the user sees them, and opening with the desktop's program through a stand-in
// xdg-open found on PATH.
class tst_Dialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void boxStandsOverTheChildWindowItSpeaksFor_data();
    void boxStandsOverTheChildWindowItSpeaksFor();
    void boxShowsItsWholeTitle_data();
    void boxShowsItsWholeTitle();
    void boxShowsAtItsLaidOutSizeUnderAWindowManager();
    void boxTakesNoAnswerBeforeItCouldBeRead_data();
    void boxTakesNoAnswerBeforeItCouldBeRead();
    void keyHeldFromBeforeTheBoxDoesNotAnswer();
    void keyHeldAsTheWindowSystemRepeatsItAnswersNothing_data();
    void keyHeldAsTheWindowSystemRepeatsItAnswersNothing();
    void keyHeldOnAButtonPressesItOnce_data();
    void keyHeldOnAButtonPressesItOnce();
    void keyHeldOnAnItemActsOnce_data();
    void keyHeldOnAnItemActsOnce();
    void longListScrollsInsideTheScreen_data();
    void longListScrollsInsideTheScreen();
    void listIsCountedApartFromItsWords_data();
    void listIsCountedApartFromItsWords();
    void listSaysEachSentenceOnce_data();
    void listSaysEachSentenceOnce();
    void longLinesWrapInsideTheScreen_data();
    void longLinesWrapInsideTheScreen();
    void openingSaysWhetherAProgramTookTheFile_data();
    void openingSaysWhetherAProgramTookTheFile();
    void openingWithoutXdgOpenFails();

private:
    void installOpener(int exitCode);

    std::unique_ptr<QTemporaryDir> m_bin;
    QByteArray m_path;
};

void tst_Dialogs::init()
{
    m_bin = std::make_unique<QTemporaryDir>();
    m_path = qgetenv("PATH");
    qputenv("PATH", m_bin->path().toLocal8Bit());
}

void tst_Dialogs::cleanup()
{
    qputenv("PATH", m_path);
    m_bin.reset();
}

void tst_Dialogs::boxStandsOverTheChildWindowItSpeaksFor_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("the child window given") << true;
    QTest::newRow("no window given: the one holding the focus") << false;
}

// Qt centres a box on the top-level window, off to the side of a child window inside it.
void tst_Dialogs::boxStandsOverTheChildWindowItSpeaksFor()
{
    QFETCH(bool, given);
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.setGeometry(0, 0, 790, 590);
    auto *window = new QWidget;
    auto *button = new QPushButton(QStringLiteral("删除部门"), window);
    QMdiSubWindow *frame = area->addSubWindow(window);
    frame->setGeometry(10, 10, 360, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QApplication::setActiveWindow(&main);
    button->setFocus();

    const QRect box = shownBox(QStringLiteral("确认要删除 03 物业二部 这个部门"), {}, given ? button : nullptr);
    const QPoint centre(frame->mapToGlobal(frame->rect().center()));
    QVERIFY2((box.center() - centre).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box centre %1,%2, window centre %3,%4")
                            .arg(box.center().x()).arg(box.center().y()).arg(centre.x()).arg(centre.y())));
}

void tst_Dialogs::boxShowsItsWholeTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("short text, the program's title") << "只能输入数字" << "";
    QTest::newRow("title longer than the text") << "完成" << "凭证上传接口程序的系统提示";
}

void tst_Dialogs::boxShowsItsWholeTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QWidget window;
    window.show();
    const QRect box = shownBox(text, title, &window);
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    // The frame's icon and its three buttons take about a bar's height each beside the title.
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QString shownTitle = title.isEmpty() ? Dialogs::programTitle() : title;
    QVERIFY(box.width() >= QFontMetrics(bold).horizontalAdvance(shownTitle) + 4 * bar);
}

// A window manager reports the size and place a box's window was created at after the box has
// sized and placed itself; the box keeps both, opening after opening.
void tst_Dialogs::boxShowsAtItsLaidOutSizeUnderAWindowManager()
{
    const QString path = QString::fromLocal8Bit(m_path);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"), path.split(u':'));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"), path.split(u':'));
    if (xvfb.isEmpty() || openbox.isEmpty())
        QSKIP("needs Xvfb and openbox");
    const Desktop desktop(xvfb, openbox, path);
    QVERIFY2(desktop.ready(), "the X server or openbox did not start");
    QProcess boxes;
    boxes.setProcessEnvironment(desktop.environment());
    boxes.start(QCoreApplication::applicationFilePath(), {QLatin1String(kOpenBoxes), QStringLiteral("120")});
    QVERIFY(boxes.waitForFinished(kPatienceMs * 10));
    QVERIFY2(boxes.exitStatus() == QProcess::NormalExit && boxes.exitCode() == 0,
             boxes.readAllStandardOutput() + boxes.readAllStandardError());
}

void tst_Dialogs::boxTakesNoAnswerBeforeItCouldBeRead_data()
{
    QTest::addColumn<Asked>("asked");
    QTest::addColumn<Early>("early");
    QTest::addColumn<Dialogs::Answer>("onReturn");
    const QList<std::pair<const char *, Early>> earlies = {
        {"typed ahead", Early::TypedAhead}, {"at once", Early::AtOnce}, {"a quarter second after", Early::QuickPress}};
    for (const auto &[name, early] : earlies) {
        QTest::addRow("a notice, %s", name) << Asked::Notice << early << Dialogs::Answer::Ok;
        QTest::addRow("a question, %s", name) << Asked::Question << early << Dialogs::Answer::Yes;
        QTest::addRow("a question whose 是 destroys, %s", name) << Asked::Destroying << early << Dialogs::Answer::No;
    }
}

// A Return typed while the program was busy after a click waits in the queue and reaches the box
// shown meanwhile; a Return and a click on the default button a moment after the box is on the
// screen, as when the user clicks the button that asks and presses Return at once, go through the
// window system to it. Neither answers, nor does a Return a quarter second after the box showed,
// with the program's own reading time. Once the box has stood for the reading time, Return
// answers its default. The time is measured from before the box was asked for: an early answer
// that came after the reading time on a busy machine tells nothing, and the row is asked again.
void tst_Dialogs::boxTakesNoAnswerBeforeItCouldBeRead()
{
    QFETCH(Asked, asked);
    QFETCH(Early, early);
    QFETCH(Dialogs::Answer, onReturn);
    QWidget window;
    window.show();
    for (int tries = 0; tries < kTries; ++tries) {
        bool answeredUnread = true;
        bool answeredRead = false;
        bool inTime = false;
        QElapsedTimer sinceAsked;
        // Queued before the box shows, so it runs first when the box's event loop turns.
        QMetaObject::invokeMethod(qApp, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            if (early == Early::TypedAhead) {
                typeReturn(box);
            } else if (early == Early::AtOnce) {
                QVERIFY(returnAndClickAtOnce(box));
            } else {
                QVERIFY(QTest::qWaitForWindowExposed(box, kPatienceMs));
                QTest::qWait(kQuickPressMs);
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            }
            inTime = sinceAsked.elapsed() < AnswerGuard::readingTime().count();
            answeredUnread = !box->isVisible();
            if (!answeredUnread)
                answeredRead = QTest::qWaitFor([box] {
                    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
                    return !box->isVisible();
                }, kPatienceMs);
            if (box->isVisible())
                box->done(QMessageBox::Cancel); // not answered: the comparison below says so
        }, Qt::QueuedConnection);
        sinceAsked.start();
        const Dialogs::Answer answer = ask(asked, &window);
        if (QTest::currentTestFailed())
            return;
        if (!inTime)
            continue;
        QVERIFY(!answeredUnread);
        QVERIFY(answeredRead);
        QCOMPARE(answer, onReturn);
        return;
    }
    QSKIP("the machine was too busy to answer within the reading time");
}

// A Return pressed as the box shows and held repeats after the reading time: its repeats answer
// nothing until it is let go, and the next Return answers.
void tst_Dialogs::keyHeldFromBeforeTheBoxDoesNotAnswer()
{
    QWidget window;
    window.show();
    bool answeredByRepeat = true;
    QMetaObject::invokeMethod(qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box && QTest::qWaitForWindowExposed(box));
        QWindow *shown = box->windowHandle();
        QTest::keyPress(shown, Qt::Key_Return);
        QTest::qWait(int(AnswerGuard::readingTime().count()) + 100);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(shown, &repeat);
        answeredByRepeat = !box->isVisible();
        QTest::keyRelease(shown, Qt::Key_Return);
        QTest::qWait(50); // as a person lets go and presses again
        QTest::keyClick(shown, Qt::Key_Return);
        if (box->isVisible())
            box->done(QMessageBox::Cancel); // not answered: the comparison below says so
    }, Qt::QueuedConnection);
    const Dialogs::Answer answer = ask(Asked::Question, &window);
    QVERIFY(!answeredByRepeat);
    QCOMPARE(answer, Dialogs::Answer::Yes);
}

void tst_Dialogs::keyHeldAsTheWindowSystemRepeatsItAnswersNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << QStringLiteral("\r");
    QTest::newRow("Space on the button holding the focus") << int(Qt::Key_Space) << Qt::KeyboardModifiers()
                                                           << QStringLiteral(" ");
    QTest::newRow("the 是 button's mnemonic") << int(Qt::Key_Y) << Qt::KeyboardModifiers(Qt::AltModifier)
                                             << QStringLiteral("y");
}

// A key goes down in the main window, and the box that a click there opens shows while it is
// held. X then repeats the key to the box as release and press pairs of one time, which Qt does
// not flag as repeats. Through 1.5 s of them the box stays, read long since; let go and pressed
// afresh, the key answers.
void tst_Dialogs::keyHeldAsTheWindowSystemRepeatsItAnswersNothing()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    const HeldKey held{key, modifiers, text};
    QWidget window;
    auto *edit = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    quint64 stamp = 1000000;
    sendAsX(edit, QEvent::KeyPress, held, stamp);
    QElapsedTimer sinceDown;
    sinceDown.start();
    bool answeredWhileHeld = true;
    QMetaObject::invokeMethod(qApp, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Not answered when the test stops early: the comparison below says so.
        const auto unanswered = qScopeGuard([box] {
            if (box->isVisible())
                box->done(QMessageBox::Cancel);
        });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // As the window manager activates it; the box gives its default button the focus.
        QApplication::setActiveWindow(box);
        QWidget *focus = defaultButton(box);
        QVERIFY(focus);
        focus->setFocus();
        QTest::qWait(std::max(0, kRepeatDelayMs - int(sinceDown.elapsed())));
        stamp += kRepeatDelayMs;
        for (int repeated = 0; repeated < 1500 && box->isVisible(); repeated += kRepeatMs) {
            sendAsX(focus, QEvent::KeyRelease, held, stamp);
            sendAsX(focus, QEvent::KeyPress, held, stamp);
            QTest::qWait(kRepeatMs);
            stamp += kRepeatMs;
        }
        answeredWhileHeld = !box->isVisible();
        if (answeredWhileHeld)
            return;
        sendAsX(focus, QEvent::KeyRelease, held, stamp);
        QTest::qWait(150);
        sendAsX(focus, QEvent::KeyPress, held, stamp + 150);
        if (box->isVisible())
            sendAsX(focus, QEvent::KeyRelease, held, stamp + 230);
        // A mnemonic clicks its button a moment later, as the button shows itself pressed.
        static_cast<void>(QTest::qWaitFor([box] { return !box->isVisible(); }, kPatienceMs));
    }, Qt::QueuedConnection);
    const Dialogs::Answer answer = ask(Asked::Question, &window);
    QVERIFY(!answeredWhileHeld);
    QCOMPARE(answer, Dialogs::Answer::Yes);
}

void tst_Dialogs::keyHeldOnAButtonPressesItOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focusMoves"); // the click gives the focus to 退出
    QTest::addColumn<int>("busyMs"); // the program takes the repeats only after the click
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << QStringLiteral(" ") << false << 0;
    QTest::newRow("Space, the focus moved") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << QStringLiteral(" ")
                                            << true << 0;
    QTest::newRow("the mnemonic") << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::AltModifier) << QStringLiteral("p")
                                  << false << 0;
    QTest::newRow("the mnemonic, the focus moved") << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::AltModifier)
                                                   << QStringLiteral("p") << true << 0;
    QTest::newRow("the mnemonic, repeats taken after its click")
        << int(Qt::Key_P) << Qt::KeyboardModifiers(Qt::AltModifier) << QStringLiteral("p") << false << 300;
}

// A key held on a window's button, as X repeats it for 1.5 s in pairs Qt does not flag, clicks it
// once and, when that click gave another button the focus, presses nothing there; let go and
// pressed afresh, it presses again.
void tst_Dialogs::keyHeldOnAButtonPressesItOnce()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, focusMoves);
    QFETCH(int, busyMs);
    const HeldKey held{key, modifiers, text};
    QWidget window;
    auto *print = new QPushButton(QStringLiteral("清单打印(&P)"), &window);
    auto *exit = new QPushButton(QStringLiteral("退出"), &window);
    exit->move(0, 40);
    int printed = 0;
    int exited = 0;
    QObject::connect(print, &QPushButton::clicked, [&] {
        ++printed;
        if (focusMoves)
            exit->setFocus();
    });
    QObject::connect(exit, &QPushButton::clicked, [&] { ++exited; });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    print->setFocus();
    quint64 stamp = holdOnTheFocus(held, 1000000, busyMs);
    letDelayedClicksCome();
    QCOMPARE(printed, 1);
    QCOMPARE(exited, 0);

    stamp += 150;
    sendAsX(QApplication::focusWidget(), QEvent::KeyPress, held, stamp);
    sendAsX(QApplication::focusWidget(), QEvent::KeyRelease, held, stamp + 80);
    letDelayedClicksCome();
    QCOMPARE(printed + exited, 2);
}

enum class Acting { ListOpens, TreeTicks, CheckBoxTicks };
Q_DECLARE_METATYPE(Acting)

void tst_Dialogs::keyHeldOnAnItemActsOnce_data()
{
    QTest::addColumn<Acting>("acting");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("Return on a list's picture") << Acting::ListOpens << int(Qt::Key_Return) << QStringLiteral("\r");
    QTest::newRow("Space on a tree's sheet") << Acting::TreeTicks << int(Qt::Key_Space) << QStringLiteral(" ");
    QTest::newRow("Space on a check box") << Acting::CheckBoxTicks << int(Qt::Key_Space) << QStringLiteral(" ");
}

// A key held on a list's or a tree's item, or on a check box, as X repeats it for 1.5 s, opens or
// ticks it once, whatever time it is held; let go and pressed afresh, it acts again.
void tst_Dialogs::keyHeldOnAnItemActsOnce()
{
    QFETCH(Acting, acting);
    QFETCH(int, key);
    QFETCH(QString, text);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    int acted = 0;
    QWidget *control = nullptr;
    if (acting == Acting::ListOpens) {
        auto *list = new QListWidget(&window);
        list->addItems({QStringLiteral("发票1.jpg"), QStringLiteral("发票2.jpg")});
        list->setCurrentRow(0);
        connect(list, &QListWidget::itemActivated, this, [&] { ++acted; });
        control = list;
    } else if (acting == Acting::TreeTicks) {
        auto *tree = new QTreeWidget(&window);
        auto *sheet = new QTreeWidgetItem(tree, {QStringLiteral("2026年12月奖金")});
        sheet->setFlags(sheet->flags() | Qt::ItemIsUserCheckable);
        sheet->setCheckState(0, Qt::Unchecked);
        tree->setCurrentItem(sheet);
        connect(tree, &QTreeWidget::itemChanged, this, [&] { ++acted; });
        control = tree;
    } else {
        auto *box = new QCheckBox(QStringLiteral("全选"), &window);
        connect(box, &QCheckBox::toggled, this, [&] { ++acted; });
        control = box;
    }
    column->addWidget(control);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    control->setFocus();
    const HeldKey held{key, Qt::NoModifier, text};

    const quint64 released = holdOnTheFocus(held, 1000000);
    QCOMPARE(acted, 1);
    holdOnTheFocus(held, released + 300);
    QCOMPARE(acted, 2);
}

void tst_Dialogs::longListScrollsInsideTheScreen_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("a few books, in the text") << 19 << false;
    QTest::newRow("14 999 books, scrolled") << 14999 << true;
}

// A box lists the numbers of the books a stopped run kept: however many, it stays inside the
// screen with its button, says the first numbers and how many, and holds every one in a part
// that scrolls.
void tst_Dialogs::longListScrollsInsideTheScreen()
{
    QFETCH(int, items);
    QFETCH(bool, scrolled);
    QStringList books;
    for (int i = 1; i <= items; ++i)
        books << QStringLiteral("SJ%1").arg(i, 6, 10, QLatin1Char('0'));
    const QString heading = QStringLiteral("已生成下列票据本：");
    QWidget window;
    window.show();
    const ShownBox shown = showBox({heading, Dialogs::Buttons::Ok, Dialogs::Icon::None, QStringLiteral("提示"),
                                    std::nullopt, Dialogs::listOf(books)},
                                   &window);
    QVERIFY(shown.room.contains(shown.frame));
    QVERIFY(shown.said.startsWith(heading + u'\n' + books.first() + u'\n'));
    if (scrolled) {
        QVERIFY(shown.said.endsWith(QStringLiteral("……共14999项")));
        QVERIFY(!shown.said.contains(books.last()));
        QCOMPARE(shown.listed, books.join(u'\n'));
    } else {
        QCOMPARE(shown.said, heading + u'\n' + books.join(u'\n'));
        QVERIFY(shown.listed.isEmpty());
    }
}

void tst_Dialogs::listIsCountedApartFromItsWords_data()
{
    QTest::addColumn<Dialogs::Message>("message");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("after");
    QStringList vouchers;
    for (int i = 1; i <= 40; ++i)
        vouchers << QStringLiteral("收入凭证 SZ%1").arg(i);
    const QString question = QStringLiteral("请先在第三方财务软件中核对。确认其中没有这些凭证，要重新上传吗?");
    QTest::newRow("a question after 40 vouchers")
        << Dialogs::Message{QStringLiteral("以下凭证上次上传时没有收到接口程序的保存结果，第三方财务软件中可能已有这些凭证："),
                            Dialogs::Buttons::YesNo, Dialogs::Icon::Question, {}, Dialogs::Answer::No,
                            Dialogs::listOf(vouchers), question}
        << "……共40项" << question;
    // Each group under its heading, the words about each group and the closing words after the whole list.
    const QString send = QStringLiteral("本次没有发送任何凭证，请重新列出凭证后再上传！");
    const QString ask = QStringLiteral("第三方财务软件中可能已有这些凭证。");
    QTest::newRow("two groups of 12 and 11, words after each")
        << Dialogs::Message{{}, Dialogs::Buttons::Ok, Dialogs::Icon::Information, {}, std::nullopt,
                            {{QStringLiteral("以下凭证已由用户 1001 张敏 上传："), vouchers.mid(0, 12), {}},
                             {QStringLiteral("用户 1003 王芳 上传以下凭证时没有收到接口程序的保存结果："), vouchers.mid(12, 11), ask}},
                            send}
        << "……共23项" << ask + u'\n' + send;
}

// The words after a long list stand below the part that scrolls, above the buttons, and the count
// counts the items alone: neither a group's heading nor those words.
void tst_Dialogs::listIsCountedApartFromItsWords()
{
    QFETCH(Dialogs::Message, message);
    QFETCH(QString, count);
    QFETCH(QString, after);
    QWidget window;
    window.show();
    const ShownBox shown = showBox(message, &window);
    QVERIFY(shown.room.contains(shown.frame));
    QVERIFY2(shown.said.endsWith(u'\n' + count), qPrintable(shown.said));
    QVERIFY(shown.said.startsWith(message.text.isEmpty() ? message.list.first().heading : message.text));
    QCOMPARE(shown.after, after);
    QVERIFY(shown.afterInSight);
    QCOMPARE(shown.listed, listedLines(message));
}

void tst_Dialogs::listSaysEachSentenceOnce_data()
{
    QTest::addColumn<Dialogs::Message>("message");
    QStringList vouchers;
    for (int i = 1; i <= 40; ++i)
        vouchers << QStringLiteral("收入凭证 SZ%1").arg(i);
    const QString held = QStringLiteral("以下凭证正由用户 1003 王芳 上传：");
    const QString unknown =
        QStringLiteral("您此前上传以下凭证时还没有收到接口程序的保存结果，上传结果未知，本次没有列出：");
    const QString relist = QStringLiteral("那次上传结束后，请重新列出凭证。");
    const QString send = QStringLiteral("本次没有发送任何凭证，请重新列出凭证后再上传！");
    const auto message = [](const QString &text, const QList<Dialogs::ListedGroup> &list, const QString &after) {
        return Dialogs::Message{text, Dialogs::Buttons::Ok, Dialogs::Icon::Information, {}, std::nullopt, list, after};
    };
    QTest::newRow("one group under its heading") << message({}, {{held, vouchers, {}}}, send);
    QTest::newRow("two groups")
        << message({}, {{held, vouchers.mid(0, 12), {}}, {unknown, vouchers.mid(12), relist}}, {});
    QTest::newRow("a first group shorter than the items said")
        << message({}, {{held, vouchers.mid(0, 2), {}}, {unknown, vouchers.mid(2), relist}}, send);
    QTest::newRow("words before a group's heading")
        << message(QStringLiteral("以下凭证没有列出。"), {{unknown, vouchers, relist}}, {});
}

// A long list's box says each of its sentences once: the words before the list and each heading
// stand above the items they head, and the words after the list below it; the part that scrolls
// holds every item.
void tst_Dialogs::listSaysEachSentenceOnce()
{
    QFETCH(Dialogs::Message, message);
    QWidget window;
    window.show();
    const ShownBox shown = showBox(message, &window);
    QVERIFY(!shown.listed.isEmpty());
    const QString seen = QStringList{shown.said, shown.listed, shown.after}.join(u'\n');
    QStringList sentences{message.text, message.wordsAfter};
    for (const Dialogs::ListedGroup &group : message.list)
        sentences << group.heading << group.wordsAfter;
    sentences.removeAll(QString());
    for (const QString &sentence : std::as_const(sentences)) {
        const qsizetype times = seen.count(sentence);
        QVERIFY2(times == 1, qPrintable(sentence + QStringLiteral(" shown %1 times").arg(times)));
    }
    const QString first = message.list.first().heading;
    QVERIFY(shown.said.startsWith(message.text.isEmpty() ? first : message.text + u'\n' + first));
    for (const Dialogs::ListedGroup &group : message.list) {
        for (const QString &item : group.items)
            QVERIFY(shown.listed.split(u'\n').contains(item));
    }
}

void tst_Dialogs::longLinesWrapInsideTheScreen_data()
{
    QTest::addColumn<Dialogs::Message>("message");
    const QString digits = QStringLiteral("1234567890").repeated(300);
    const QString words = QStringLiteral("凭证").repeated(1500);
    QTest::newRow("three lines of 3 000 characters without spaces")
        << Dialogs::Message{QStringList{digits, digits, digits}.join(u'\n'), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}};
    QTest::newRow("three lines of 3 000 Chinese characters")
        << Dialogs::Message{QStringList{words, words, words}.join(u'\n'), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}};
    QStringList vouchers;
    for (int i = 1; i <= 40; ++i)
        vouchers << QStringLiteral("收入凭证 SZ%1").arg(i);
    vouchers[30] += digits;
    QTest::newRow("a long list with an item of 3 000 characters")
        << Dialogs::Message{QStringLiteral("以下凭证："), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, std::nullopt,
                            Dialogs::listOf(vouchers), QStringLiteral("请核对！")};
    QTest::newRow("a short list of items of 3 000 characters")
        << Dialogs::Message{QStringLiteral("以下凭证："), Dialogs::Buttons::Ok, Dialogs::Icon::None, {}, std::nullopt,
                            Dialogs::listOf({digits, words, digits}), QStringLiteral("请核对！")};
}

// However long its lines, a box stays inside the screen: a line wraps, in the text and in the
// list, and a text too tall for the screen scrolls. Nothing of the message is lost.
void tst_Dialogs::longLinesWrapInsideTheScreen()
{
    QFETCH(Dialogs::Message, message);
    QWidget window;
    window.show();
    const ShownBox shown = showBox(message, &window);
    QVERIFY2(shown.room.contains(shown.frame), qPrintable(QStringLiteral("%1x%2 box on a %3x%4 screen")
                                                              .arg(shown.frame.width()).arg(shown.frame.height())
                                                              .arg(shown.room.width()).arg(shown.room.height())));
    QVERIFY(!shown.listScrollsSideways);
    if (!shown.listed.isEmpty()) {
        QCOMPARE(shown.listed, listedLines(message));
        QCOMPARE(shown.after, message.wordsAfter);
    } else {
        QCOMPARE(shown.said + shown.scrolledText, message.wholeText());
    }
}

void tst_Dialogs::installOpener(int exitCode)
{
    QFile script(m_bin->filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"${0%/*}/asked\"\nexit %1\n").arg(exitCode).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void tst_Dialogs::openingSaysWhetherAProgramTookTheFile_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a program took it") << 0 << true;
    QTest::newRow("no program for the file") << 3 << false;
    QTest::newRow("the program failed") << 4 << false;
}

void tst_Dialogs::openingSaysWhetherAProgramTookTheFile()
{
    QFETCH(int, exitCode);
    QFETCH(bool, opened);
    installOpener(exitCode);
    const QString file = m_bin->filePath(QStringLiteral("付款文件 1.TXT"));
    QCOMPARE(Dialogs::openWithProgram(file), opened);
    QFile asked(m_bin->filePath(QStringLiteral("asked")));
    QVERIFY(asked.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(asked.readAll()).trimmed(), file);
}

void tst_Dialogs::openingWithoutXdgOpenFails()
{
    QVERIFY(!Dialogs::openWithProgram(m_bin->filePath(QStringLiteral("a.xlsx"))));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String(kOpenBoxes))
        return openBoxes(app.arguments().value(2).toInt());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_Dialogs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dialogs.moc"
