// A clerk's whole session on the demo database grown to years of work (bench/grow-demo.sql):
// the windows of a day opened in turn through their own classes, offscreen, as children of one
// main window's workspace as the client shows them (the bill detail a dialog of its own), each
// listing what the user lists (the slip browser a year), and kept open as the user keeps them.
// Prints the resident peak of the whole session (VmHWM, reset once the fixture is built), and
// where it rose, window by window.

#include "billwriteoff/frm票据核销.h"
#include "common/frm票据详细.h"
#include "income/frm收入凭证审核.h"
#include "payment/frm报销支付确认.h"
#include "payment/frm报销支付确认单.h"
#include "sealing/frm封帐处理.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "session/WindowHost.h"
#include "shell/core/SignInDocument.h"
#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "upload/frm财务凭证上传New.h"

#include "BenchDatabase.h"
#include "CaseLine.h"
#include "SmokeRun.h"
#include "support/PeakMemory.h"
#include "support/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>

namespace {

const QString kBigBook = QStringLiteral("2026-00000006");
const QString kDepartment = QStringLiteral("物业一部");

// A box the session brings up is answered as the user would, and named in the output.
class AnswerAll : public Dialogs::Responder
{
public:
    Dialogs::Answer answer(const Dialogs::Message &m) override
    {
        std::printf("  box: %s\n", qPrintable(m.text.left(80).replace(u'\n', u' ')));
        return m.buttons == Dialogs::Buttons::YesNo ? Dialogs::Answer::No : Dialogs::Answer::Ok;
    }
    QString fileName(const QString &, bool) override { return {}; }
    bool open(const QString &) override { return false; }
    bool start(const QString &, const QStringList &) override { return false; }
};

void runScript(sqlite3 *db, const QString &path)
{
    QFile script(path);
    if (!script.open(QIODevice::ReadOnly))
        qFatal("no %s", qPrintable(path));
    BenchDatabase::exec(db, QString::fromUtf8(script.readAll()));
}

// The demo database, grown as bench/grow-demo.sql says; a smoke run takes the demo as it is, its
// smallest size, on which every window of the session still opens and lists.
void buildFixture(const QString &file)
{
    sqlite3 *db = BenchDatabase::createWithSchema(file);
    runScript(db, QStringLiteral(FINORA_SOURCE_DIR "/schema/demo-data.sql"));
    if (!isSmokeRun())
        runScript(db, QStringLiteral(FINORA_SOURCE_DIR "/bench/grow-demo.sql"));
    sqlite3_close(db);
}

void signIn(const QString &user)
{
    SignInDocument signIn;
    if (!signIn.signIn(DBConnection(), user, QStringLiteral("123456")).isDone() || !signIn.choosePost(0))
        qFatal("cannot sign in as %s", qPrintable(user));
    LoginRecord = signIn.record();
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The step's name, the rows it listed, its time, and the resident size and peak after it.
void report(const char *step, qint64 rows, const QElapsedTimer &timer)
{
    std::printf("  %-30s %7lld rows %6lld ms  rss %6.1f MB  peak %6.1f MB\n", step, static_cast<long long>(rows),
                static_cast<long long>(timer.elapsed()), PeakMemory::statusKb("VmRSS") / 1024.0,
                PeakMemory::statusKb("VmHWM") / 1024.0);
    std::fflush(stdout);
}

// The rows a grid lists below its headings.
int listed(const QWidget *window, const char *grid)
{
    const FlexGrid *shown = control<FlexGrid>(window, QLatin1String(grid));
    return shown->rows() - shown->fixedRows();
}

// The main window's workspace: each window a child of one area, drawn into the one window's store.
class Workspace : public WindowHost
{
public:
    Workspace()
        : m_area(new QMdiArea(&m_frame))
    {
        m_frame.setCentralWidget(m_area);
        m_frame.resize(1600, 1000);
        m_frame.show();
        WindowHost::setCurrent(this);
    }
    ~Workspace() override { WindowHost::setCurrent(nullptr); }

    void showChild(QWidget *window) override
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        if (!sub)
            sub = m_area->addSubWindow(window);
        window->show();
        m_area->setActiveSubWindow(sub);
        ++m_opened;
        settle();
    }
    QSize clientAreaSize() const override { return m_area->viewport()->size(); }
    int opened() const { return m_opened; }

private:
    QMainWindow m_frame;
    QMdiArea *m_area;
    int m_opened = 0;
};

template<class Window>
Window *shown(Workspace &workspace, Window *window)
{
    workspace.showChild(window);
    return window;
}

QTreeWidgetItem *nodeNamed(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text || (*it)->text(0).endsWith(u' ' + text))
            return *it;
    }
    qFatal("no node %s", qPrintable(text));
}

// The department chosen in the window's tree, as a click chooses it.
QTreeWidgetItem *clickDepartment(QWidget *window)
{
    auto *tree = control<QTreeWidget>(window, QStringLiteral("TreeView1"));
    QTreeWidgetItem *department = nodeNamed(tree, kDepartment);
    tree->setCurrentItem(department);
    emit tree->itemClicked(department, 0);
    settle();
    return department;
}

void tickAll(QTreeWidget *tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setCheckState(0, Qt::Checked);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchDatabase::Folder folder;
    AnswerAll answers;
    Dialogs::setResponder(&answers);

    buildFixture(folder.fixture());
    BenchDatabase::connectToCopy(folder.fixture(), folder.copy());
    signIn(QStringLiteral("9000")); // the manager: every window of the day is his to open
    PeakMemory::start();
    std::printf("  fixture built; session as %s\n", qPrintable(LoginRecord.LoginUserName));

    Workspace workspace;
    QElapsedTimer timer;

    timer.start();
    auto *upload = shown(workspace, new frm财务凭证上传New);
    tickAll(control<QTreeWidget>(upload, QStringLiteral("TreeView1")));
    for (const char *step : {"upload list", "upload list again"}) {
        timer.restart();
        control<QPushButton>(upload, QStringLiteral("Command1"))->click();
        settle();
        report(step, listed(upload, "MSFlexGrid1"), timer);
    }

    timer.restart();
    auto *payment = shown(workspace, new frm报销支付确认);
    control<QCheckBox>(payment, QStringLiteral("Check1"))->click();
    payment->refreshAllPages();
    settle();
    report("payment pages, all departments",
           listed(payment, "MSFlexGrid1") + listed(payment, "MSFlexGrid2") + listed(payment, "MSFlexGrid3"), timer);

    timer.restart();
    auto *audit = shown(workspace, new frm收入凭证审核);
    const QTreeWidgetItem *audited = clickDepartment(audit);
    report("audit, department opened", audited->childCount(), timer);

    timer.restart();
    auto *writeOff = shown(workspace, new frm票据核销);
    auto *groups = control<QComboBox>(writeOff, QStringLiteral("Combo3"));
    groups->setCurrentIndex(0);
    emit groups->activated(0);
    clickDepartment(writeOff);
    report("write-off, department listed", listed(writeOff, "MSFlexGrid1"), timer);

    timer.restart();
    // A dialog over the workspace, as the write-off opens it; its activation lists the book.
    frm票据详细 detail;
    detail.bookNumber()->setText(kBigBook);
    detail.resize(1400, 900);
    detail.show();
    settle();
    report("bill detail of the big book", listed(&detail, "MSFlexGrid3"), timer);
    for (const char *step : {"bill detail refreshed", "bill detail refreshed again"}) {
        timer.restart();
        control<QPushButton>(&detail, QStringLiteral("Command2"))->click();
        settle();
        report(step, listed(&detail, "MSFlexGrid3"), timer);
    }

    timer.restart();
    // Activation lists today's slips; the clerk then lists the year's.
    frm报销支付确认单 *browser = shown(workspace, frm报销支付确认单::instance());
    control<QCheckBox>(browser, QStringLiteral("Check1"), 0)->setChecked(true);
    control<QDateEdit>(browser, QStringLiteral("DTPicker1"), 0)->setDate(QDate::currentDate().addYears(-1));
    control<QPushButton>(browser, QStringLiteral("Command2"))->click();
    settle();
    auto *slips = control<QListView>(browser, QStringLiteral("List1"));
    const int listedSlips = slips->model()->rowCount();
    if (listedSlips > 0) {
        slips->setCurrentIndex(slips->model()->index(0, 0));
        settle();
    }
    report("slip browser, a year", listedSlips, timer);

    timer.restart();
    auto *sealing = shown(workspace, new frm封帐处理);
    clickDepartment(sealing);
    report("sealing, department listed", listed(sealing, "MSFlexGrid1"), timer);

    printPeak("session-peak", workspace.opened() + 1, PeakMemory::statusKb("VmHWM") / 1024.0);
    CloseDBConnection();
    return 0;
}
