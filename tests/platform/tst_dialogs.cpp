/*
 * Measures message boxes while they are on the screen, and checks the answer given when a file is
 * handed to another program. The box tests share a helper that reads and closes the modal box from
 * inside its own event loop. The opening tests depend on init(), which points PATH at an empty
 * temporary folder before each data row, so an opener is found there only once a test has
 * installed one; cleanup() puts the old PATH back.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Shows a real box over `parent` and gives its place on the screen, closing it at once.
QRect shownBox(const QString &text, const QString &title, QWidget *parent)
{
    QRect shown;
    // Queued before the call below because that call blocks until the box is closed. The timer
    // fires inside the box's event loop, while the local captured by reference is still alive. If
    // no QMessageBox is modal then, the rectangle stays null and its width is 0.
    QTimer::singleShot(0, qApp, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->frameGeometry();
            box->done(0);
        }
    });
    Dialogs::message(text, Dialogs::Buttons::Ok, Dialogs::Icon::None, title, parent);
    return shown;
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
    // Replaces PATH instead of adding to it, so an xdg-open installed on the machine cannot be
    // picked up. The script still runs, as it names /bin/sh in full and uses only shell built-ins.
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
    // Off centre on purpose: the frame's centre is near (190,160) and the main window's near
    // (395,295), some 340 apart by manhattanLength(), so a box centred on the wrong window misses
    // the limit of 4 by far.
    frame->setGeometry(10, 10, 360, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // A widget gets the application's focus only in the active window, and the row that passes no
    // parent finds its window through that focus.
    QApplication::setActiveWindow(&main);
    button->setFocus();

    // The button is passed, not its frame, so the box has to work out which child window encloses
    // the widget.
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
    // Two characters of text under a title of thirteen: a box sized by its text alone would cut
    // the title.
    QTest::newRow("title longer than the text") << "完成" << "凭证上传接口程序的系统提示";
}

void tst_Dialogs::boxShowsItsWholeTitle()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QWidget window;
    window.show();
    const QRect box = shownBox(text, title, &window);
    // Bold text usually runs wider than regular, so measuring in bold sets the stricter bound.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    // The frame's icon and its three buttons take about a bar's height each beside the title.
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const QString shownTitle = title.isEmpty() ? Dialogs::programTitle() : title;
    QVERIFY(box.width() >= QFontMetrics(bold).horizontalAdvance(shownTitle) + 4 * bar);
}

void tst_Dialogs::installOpener(int exitCode)
{
    QFile script(m_bin->filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" > \"${0%/*}/asked\"\nexit %1\n").arg(exitCode).toUtf8());
    // Closed before it is run: the text must be flushed, and Linux refuses to execute a file still
    // open for writing.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void tst_Dialogs::openingSaysWhetherAProgramTookTheFile_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("opened");
    // Of these codes only 0 counts as opened, so the answer has to come from how the opener ended
    // and not merely from its having started.
    QTest::newRow("a program took it") << 0 << true;
    QTest::newRow("no program for the file") << 3 << false;
    QTest::newRow("the program failed") << 4 << false;
}

void tst_Dialogs::openingSaysWhetherAProgramTookTheFile()
{
    QFETCH(int, exitCode);
    QFETCH(bool, opened);
    installOpener(exitCode);
    // The space and the Chinese characters must reach the opener as one unchanged argument. The
    // file itself is not created, since the script only records the name.
    const QString file = m_bin->filePath(QStringLiteral("付款文件 1.TXT"));
    QCOMPARE(Dialogs::openWithProgram(file), opened);
    QFile asked(m_bin->filePath(QStringLiteral("asked")));
    QVERIFY(asked.open(QIODevice::ReadOnly));
    // trimmed() drops the newline that echo adds.
    QCOMPARE(QString::fromUtf8(asked.readAll()).trimmed(), file);
}

void tst_Dialogs::openingWithoutXdgOpenFails()
{
    // No installOpener() here, so the folder on PATH is still empty and there is nothing to start.
    QVERIFY(!Dialogs::openWithProgram(m_bin->filePath(QStringLiteral("a.xlsx"))));
}

QTEST_MAIN(tst_Dialogs)
#include "tst_dialogs.moc"
