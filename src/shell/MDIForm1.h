#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include "session/WindowHost.h"

class BannerPicture;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The main window: its menu commands open the working windows as children,
// enabled per the rights of the chosen post; it also logs off and exits.
class MDIForm1 : public QMainWindow, public WindowHost
{
public:
    // What a menu command does.
    enum class Command { Menu, Separator, OpenChild, OpenStandalone, OpenModal, Exit, LogOff, Contact };

    struct MenuItem
    {
        const char *parent; // empty for a top-level menu
        const char *name;   // control name, also the permission key
        const char *caption;
        Command command;
        const char *window = "";
        bool hourglass = false;
    };

    static const QList<MenuItem> &menuTree();

    // Creates the window on first use, shows it maximised and in front.
    static void showAfterLogin();
    static MDIForm1 *instance(); // created on first use
    static MDIForm1 *existing(); // nullptr when not created
    static void destroy();       // test teardown
    ~MDIForm1() override;

    // Applies the menu rights of LoginPostCode.
    void applyMenuRights(); // 权限设置

    QMdiArea *clientArea() const { return m_mdiArea; }
    QAction *command(const QString &name) const;
    QList<QAction *> commands() const { return m_commands; }

    // Shows a window that another window opened as a child of this one, in front.
    void showChild(QWidget *window) override;
    QSize clientAreaSize() const override;

    // Opens a window by its name the way the menu does; returns it (nullptr when not built yet).
    QWidget *openWindow(const MenuItem &item);
    void logOff();
    // Closes the children, which close without asking unless a reply they await would be lost; false,
    // and the rest stay, when one stays open because its user chose so.
    bool closeChildren();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MDIForm1();
    void buildMenus();
    void runCommand(const MenuItem &item);
    void restoreStoredMenuState();
    void disableAllButAlwaysAvailable();
    void contactUs();
    void paintBackground();
    void listChildWindows(QMenu *menu);
    QWidget *showChild(const MenuItem &item);
    QWidget *showStandalone(const MenuItem &item);
    void fitSubWindow(QMdiSubWindow *sub, const QSize &contentSize);
    void keepInsideWorkspace(QMdiSubWindow *sub);

    QMdiArea *m_mdiArea;
    BannerPicture *m_banner;
    QImage m_background; // MDI.BMP as read once, scaled to the workspace at each resize
    QList<QAction *> m_commands; // in control order
    QHash<QString, QPointer<QWidget>> m_windows;
    QList<QAction *> m_windowListActions;
};

bool isAlwaysAvailable(const QString &controlName);
