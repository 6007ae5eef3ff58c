#include "MDIForm1.h"

#include "Artwork.h"
#include "BannerPicture.h"
#include "MenuBarKeys.h"
#include "shell/core/MenuRights.h"
#include "shell/core/ProgramExit.h"
#include "WindowCatalog.h"
#include "frmLogin.h"
#include "files/AnsiTextFile.h"
#include "db/DbError.h"
#include "ui/Dialogs.h"
#include "ui/ForeignWindow.h"
#include "base/ProgramFolder.h"
#include "base/Settings.h"
#include "ui/Twips.h"
#include "session/core/LoginRecord.h"
#include "session/Presenter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include <memory>

namespace {

MDIForm1 *g_instance = nullptr;

const QString kHiddenCommand = QStringLiteral("封帐及解封");

// Larger than any workspace picture a screen shows: a 4K picture in 32-bit colour is 33 MB.
constexpr qint64 kBackgroundLimit = 64 * 1024 * 1024;

using C = MDIForm1::Command;

// A child whose first control is disabled takes no focus when it is activated. The main window
// would then give the focus, when it is activated again, to the first control of some other
// child, and that child would take the front: the active child keeps the focus instead.
void keepFocusIn(QMdiSubWindow *sub)
{
    if (!sub)
        return;
    const QWidget *focus = sub->window()->focusWidget();
    if (!(focus && (focus == sub || sub->isAncestorOf(focus))))
        sub->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

bool isAlwaysAvailable(const QString &controlName)
{
    static const QStringList names = {
        QStringLiteral("注销"), QStringLiteral("关于"), QStringLiteral("关于软件"), QStringLiteral("联系我们"),
        QStringLiteral("退出"), QStringLiteral("退出系统"), QStringLiteral("其它模块"),
    };
    return names.contains(controlName);
}

// An & marks the key of a caption that has a Latin letter; the text shown stays as it is.
const QList<MDIForm1::MenuItem> &MDIForm1::menuTree()
{
    static const QList<MenuItem> tree = {
        {"", "票据管理", "票据管理", C::Menu},
        {"票据管理", "票据入库", "票据入库", C::OpenChild, "frm票据入库", true},
        {"票据管理", "票据领用", "票据领用", C::OpenChild, "frm票据领用", true},
        {"票据管理", "票据簿共用设置", "票据簿共用设置", C::OpenChild, "frm票据簿共用设置", true},
        {"票据管理", "票据核销", "票据核销", C::OpenChild, "frm票据核销", true},
        {"票据管理", "h24", "-", C::Separator},
        {"票据管理", "税务注销", "税务注销", C::OpenChild, "frm票据税务注销处理", true},
        {"", "FinoraC", "&Finora", C::Menu},
        {"FinoraC", "报销支付确认", "报销支付确认", C::OpenChild, "frm报销支付确认", true},
        {"FinoraC", "报销支付清单", "报销支付清单", C::OpenChild, "frm报销清单", true},
        {"FinoraC", "收入凭证审核", "收入凭证审核", C::OpenChild, "frm收入凭证审核", true},
        {"FinoraC", "封帐及解封", "封帐及解封", C::OpenChild, "frm解封帐处理", true},
        {"FinoraC", "封帐处理", "封帐处理", C::OpenChild, "frm封帐处理", true},
        {"FinoraC", "解帐处理", "解帐处理", C::OpenChild, "frm解帐处理", true},
        {"FinoraC", "薪资支付确认", "薪资支付确认", C::OpenChild, "frm工资Finora", true},
        {"FinoraC", "奖金Finora", "奖金&Finora", C::OpenChild, "frm奖金Finora", false},
        {"FinoraC", "hb20180723", "-", C::Separator},
        {"FinoraC", "财务凭证上传", "财务凭证上传", C::OpenChild, "frm财务凭证上传New", false},
        {"", "统计报表CW", "统计报表", C::Menu},
        {"统计报表CW", "票据使用情况", "票据使用情况", C::OpenChild, "frm票据使用查询", true},
        {"统计报表CW", "管理处现有票据查询", "管理处现有票据查询", C::OpenChild, "frm管理处现有票据查询", true},
        {"统计报表CW", "票据库存情况统计", "票据库存情况统计", C::OpenChild, "frm票据库存情况统计", true},
        {"统计报表CW", "部门票据领用汇总", "部门票据领用汇总", C::OpenChild, "frm部门票据领用汇总", true},
        {"统计报表CW", "d1", "-", C::Separator},
        {"统计报表CW", "支付确认清单查询和打印", "支付确认清单查询和打印", C::OpenChild, "frm报销支付确认单", true},
        {"", "设置", "设置", C::Menu},
        {"设置", "税控机设置", "税控机设置", C::OpenChild, "frm税控机设置", true},
        {"设置", "H20140527", "-", C::Separator},
        {"设置", "票据管理人员设置", "票据管理人员设置", C::OpenChild, "frm票据管理人员设置", false},
        {"设置", "hb20180720", "-", C::Separator},
        {"设置", "财务部门第三方软件对照表设置", "财务部门第三方软件对照表设置", C::OpenModal, "frm财务部门对照表设置"},
        {"设置", "财务科目第三方软件对照表设置", "财务科目第三方软件对照表设置", C::OpenChild, "frm会计科目第三方对照表设置"},
        {"", "退出系统", "退出系统", C::Menu},
        {"退出系统", "退出", "退出", C::Exit},
        {"退出系统", "注销", "注销", C::LogOff},
        {"", "关于", "关于", C::Menu},
        {"关于", "关于软件", "关于软件", C::OpenStandalone, "frmAbout"},
        {"关于", "联系我们", "联系我们", C::Contact},
    };
    return tree;
}

MDIForm1::MDIForm1()
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral(" Finora"));
    setAttribute(Qt::WA_QuitOnClose);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_banner = new BannerPicture(Artwork::banner(), central);
    m_mdiArea = new QMdiArea(central);
    m_mdiArea->viewport()->installEventFilter(this);
    // A window that cannot be as small as the workspace is scrolled to, not cut.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_banner);
    layout->addWidget(m_mdiArea, 1);
    setCentralWidget(central);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *sub) { keepFocusIn(sub); });
    WindowHost::setCurrent(this);

    buildMenus();
    setGeometry(twipsToPixels(1920), twipsToPixels(2160), twipsToPixels(14865), twipsToPixels(9255));
    {
        const WaitCursor wait; // the office's own picture, up to kBackgroundLimit
        m_background = QImage::fromData(ProgramFolder::readSuppliedFile(QStringLiteral("MDI.BMP"), kBackgroundLimit));
    }
    paintBackground();
}

MDIForm1 *MDIForm1::instance()
{
    if (!g_instance)
        g_instance = new MDIForm1;
    return g_instance;
}

MDIForm1 *MDIForm1::existing()
{
    return g_instance;
}

MDIForm1::~MDIForm1()
{
    WindowHost::setCurrent(nullptr);
}

QSize MDIForm1::clientAreaSize() const
{
    return m_mdiArea->viewport()->size();
}

void MDIForm1::destroy()
{
    delete g_instance;
    g_instance = nullptr;
}

void MDIForm1::showAfterLogin()
{
    const bool loading = g_instance == nullptr;
    MDIForm1 *window = instance();
    if (loading && !LoginRecord.isSuperUser())
        window->applyMenuRights();
    window->showMaximized();
    window->raise();
    window->activateWindow();
}

void MDIForm1::buildMenus()
{
    QHash<QString, QMenu *> menus;
    for (const MenuItem &item : menuTree()) {
        const QString name = QString::fromUtf8(item.name);
        const QString caption = QString::fromUtf8(item.caption);
        QAction *action = nullptr;
        if (item.command == Command::Menu) {
            QMenu *menu = menuBar()->addMenu(caption);
            menu->setObjectName(name);
            menus.insert(name, menu);
            action = menu->menuAction();
        } else {
            QMenu *menu = menus.value(QString::fromUtf8(item.parent));
            // A separator's caption "-" is not drawn: the line stands for it.
            action = item.command == Command::Separator ? menu->addSeparator() : menu->addAction(caption);
            if (item.command != Command::Separator)
                connect(action, &QAction::triggered, this, [this, item] { runCommand(item); });
        }
        action->setObjectName(name);
        m_commands.append(action);
    }
    command(kHiddenCommand)->setVisible(false);
    command(kHiddenCommand)->setEnabled(false);
    answerMenuBarKeys(menuBar());
    QMenu *about = menus.value(QStringLiteral("关于"));
    connect(about, &QMenu::aboutToShow, this, [this, about] { listChildWindows(about); });
}

QAction *MDIForm1::command(const QString &name) const
{
    for (QAction *action : m_commands) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void MDIForm1::disableAllButAlwaysAvailable()
{
    for (QAction *action : m_commands) {
        if (!isAlwaysAvailable(action->objectName()) && !action->isSeparator())
            action->setEnabled(false);
    }
}

void MDIForm1::applyMenuRights()
{
    disableAllButAlwaysAvailable();
    QList<MenuRights::Grant> grants;
    try {
        grants = MenuRights::ofPost(LoginRecord.LoginPostCode);
    } catch (const DbError &e) {
        Presenter::show(Outcome::failed(e), this, Presenter::FailureForm::NumberedHint);
        return;
    }
    for (const MenuRights::Grant &grant : std::as_const(grants)) {
        if (QAction *action = command(grant.formName))
            action->setEnabled(grant.enabled);
    }
}

void MDIForm1::restoreStoredMenuState()
{
    for (QAction *action : m_commands)
        action->setEnabled(true);
    command(kHiddenCommand)->setEnabled(false);
    command(kHiddenCommand)->setVisible(false);
}

void MDIForm1::runCommand(const MenuItem &item)
{
    switch (item.command) {
    case Command::OpenChild:
    case Command::OpenStandalone:
    case Command::OpenModal:
        openWindow(item);
        break;
    case Command::Exit:
        if (closeChildren())
            EndProgram();
        break;
    case Command::LogOff:
        logOff();
        break;
    case Command::Contact:
        contactUs();
        break;
    case Command::Menu:
    case Command::Separator:
        break;
    }
}

QWidget *MDIForm1::openWindow(const MenuItem &item)
{
    if (item.hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget *window = nullptr;
    if (item.command == Command::OpenModal) {
        // Stands on its own and the command returns when it closes.
        std::unique_ptr<QWidget> modal(WindowCatalog::create(QString::fromUtf8(item.window)));
        if (auto *dialog = qobject_cast<QDialog *>(modal.get()))
            dialog->exec();
    } else if (item.command == Command::OpenStandalone) {
        window = showStandalone(item);
    } else {
        window = showChild(item);
    }
    if (item.hourglass)
        QApplication::restoreOverrideCursor();
    return window;
}

QWidget *MDIForm1::showChild(const MenuItem &item)
{
    const QString name = QString::fromUtf8(item.window);
    QPointer<QWidget> &window = m_windows[name];
    if (!window) {
        window = WindowCatalog::create(name);
        if (!window)
            return nullptr;
    }
    showChild(window);
    return window;
}

void MDIForm1::showChild(QWidget *window)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!sub) {
        // A window sizes itself when it is built; the frame takes that size around it.
        const QSize specified = window->size();
        window->setAttribute(Qt::WA_DeleteOnClose);
        sub = m_mdiArea->addSubWindow(window);
        // Beside a maximised child the area maximises a new one before it has its size: it is
        // sized and placed in the normal state first, so that it is restored to that size.
        const bool maximised = sub->isMaximized();
        if (maximised)
            sub->showNormal();
        fitSubWindow(sub, specified);
        keepInsideWorkspace(sub); // the area places a new frame after the others, maybe past its edge
        if (maximised)
            sub->showMaximized();
    }
    window->show();
    m_mdiArea->setActiveSubWindow(sub);
    window->raise();
}

// The frame holds the window at its own size, or fills the workspace where that is smaller.
void MDIForm1::fitSubWindow(QMdiSubWindow *sub, const QSize &contentSize)
{
    sub->ensurePolished();
    const QMargins frame = sub->contentsMargins();
    const QSize outer = contentSize.grownBy(frame);
    const QSize workspace = m_mdiArea->viewport()->size();
    if (outer.width() > workspace.width() || outer.height() > workspace.height())
        sub->setGeometry(QRect(QPoint(0, 0), workspace));
    else
        sub->resize(outer);
}

void MDIForm1::keepInsideWorkspace(QMdiSubWindow *sub)
{
    const QSize workspace = m_mdiArea->viewport()->size();
    const QRect frame = sub->geometry();
    const int left = qMax(0, qMin(frame.left(), workspace.width() - frame.width()));
    const int top = qMax(0, qMin(frame.top(), workspace.height() - frame.height()));
    sub->move(left, top);
}

QWidget *MDIForm1::showStandalone(const MenuItem &item)
{
    const QString name = QString::fromUtf8(item.window);
    QPointer<QWidget> &window = m_windows[name];
    if (!window) {
        window = WindowCatalog::create(name);
        if (!window)
            return nullptr;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool MDIForm1::closeChildren()
{
    while (QMdiSubWindow *sub = m_mdiArea->subWindowList().value(0)) {
        if (!sub->close())
            return false;
        if (m_mdiArea->subWindowList().contains(sub))
            delete sub;
    }
    return true;
}

void MDIForm1::logOff()
{
    if (!closeChildren())
        return;

    if (!CommandLine.isEmpty()) {
        QString error = ProgramFolder::whyUnusable();
        if (!error.isEmpty()
            || !AnsiTextFile::write(ProgramFolder::filePath(QStringLiteral("Command.Dll")), {QStringLiteral("注销")},
                                    &error)) {
            Dialogs::message(QStringLiteral("无法写入注销信号文件 Command.Dll：") + error, Dialogs::Buttons::Ok,
                             Dialogs::Icon::Warning);
        }
        ForeignWindow::raiseByTitle(QStringLiteral("Corvanta系统2011版"));
        // The next person at this desk must not go on as the previous user.
        disableAllButAlwaysAvailable();
        LoginRecord.clear();
        return;
    }

    frmLogin login(CommandLine, this);
    login.prepareRelogin();
    if (login.exec() != QDialog::Accepted || ProgramEnding())
        return;
    if (LoginRecord.isSuperUser())
        restoreStoredMenuState();
    else
        applyMenuRights();
}

void MDIForm1::contactUs()
{
    const QString url = Settings::value(Settings::kOwnSection, QStringLiteral("ContactUrl"));
    if (url.isEmpty()) {
        Dialogs::message(QStringLiteral("联系我们的网址没有设置。"), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return;
    }
    if (!Dialogs::openWithProgram(url))
        Dialogs::message(QStringLiteral("无法打开网页：") + url, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

void MDIForm1::listChildWindows(QMenu *menu)
{
    for (QAction *action : std::as_const(m_windowListActions)) {
        menu->removeAction(action);
        action->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList();
    if (subs.isEmpty())
        return;
    m_windowListActions.append(menu->addSeparator());
    int n = 1;
    for (QMdiSubWindow *sub : subs) {
        QAction *action = menu->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
        action->setCheckable(true);
        action->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(action, &QAction::triggered, this, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
        m_windowListActions.append(action);
    }
}

void MDIForm1::paintBackground()
{
    const QSize size = m_mdiArea->viewport()->size();
    if (m_background.isNull() || size.isEmpty()) {
        m_mdiArea->setBackground(palette().brush(QPalette::Dark)); // the plain workspace colour
        return;
    }
    // Scaled to the screen's own pixels, so that a scaled screen shows it sharp.
    const qreal ratio = m_mdiArea->viewport()->devicePixelRatioF();
    QImage picture = m_background.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    m_mdiArea->setBackground(QPixmap::fromImage(picture));
}

bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize)
        paintBackground();
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    if (!closeChildren()) {
        event->ignore();
        return;
    }
    event->accept();
    EndProgram();
}
