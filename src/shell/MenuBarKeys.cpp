#include "MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>

namespace {

// The bar's own Alt handling toggles a keyboard mode that a command, a window or Escape can leave
// in either state, and that starts on the first menu even when it is disabled. The keys are
// answered below instead, and the arrows pass over disabled menus.
class BarStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation || hint == SH_Menu_AllowActiveAndDisabled)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool isAltAlone(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Alt && (key->modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
}

class MenuBarKeys : public QObject
{
public:
    explicit MenuBarKeys(QMenuBar *bar)
        : QObject(bar)
        , m_bar(bar)
    {
        qApp->installEventFilter(this);
    }

protected:
    // Sees a key once for each widget it is passed on to, so the steps below may repeat.
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress: {
            const auto *key = static_cast<const QKeyEvent *>(event);
            if (isAltAlone(key)) {
                // Alt in an open menu closes it; its release must not open one again.
                if (!key->isAutoRepeat())
                    m_altAlone = !QApplication::activePopupWidget();
                return false;
            }
            m_altAlone = false; // Alt with another key is that key's shortcut
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_F10
                && key->modifiers() == Qt::NoModifier && dropFirstMenu())
                return true;
            return false;
        }
        case QEvent::KeyRelease: {
            const auto *key = static_cast<const QKeyEvent *>(event);
            if (isAltAlone(key) && !key->isAutoRepeat() && m_altAlone) {
                m_altAlone = false;
                dropFirstMenu();
            }
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::FocusOut:
            m_altAlone = false;
            return false;
        default:
            return false;
        }
    }

private:
    bool dropFirstMenu()
    {
        if (!m_bar->isVisible() || !m_bar->window()->isActiveWindow() || QApplication::activePopupWidget())
            return false;
        for (QAction *action : m_bar->actions()) {
            if (action->menu() && action->isVisible() && action->isEnabled()) {
                m_bar->setActiveAction(action);
                return true;
            }
        }
        return false;
    }

    QMenuBar *m_bar;
    bool m_altAlone = false;
};

} // namespace

void answerMenuBarKeys(QMenuBar *bar)
{
    auto *style = new BarStyle(QApplication::style()->name());
    style->setParent(bar);
    bar->setStyle(style);
    new MenuBarKeys(bar);
}
