#include "common/frm票据详细.h"
#include "documents/frm报销单附件.h"
#include "income/frm收款凭证打印Old.h"
#include "reporting/frmToExcel.h"
#include "reporting/frm打印预览.h"
#include "session/core/LoginRecord.h"
#include "support/CatalogWindows.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"
#include "voucherprint/frm财务凭证打印.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

// Every control of every window, those of the catalog and those other windows open, that acts on
// a click can be reached by keys: Tab walks the focus chain, and it passes each visible, enabled
// button, list, box or clickable picture; a date box's calendar opens by keys.
class tst_WindowTabs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void tabReachesEveryControl_data();
    void tabReachesEveryControl();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

namespace {

// The windows that other windows open, each made as its opener makes it.
const QHash<QString, std::function<QWidget *()>> &openedByOthers()
{
    static const QHash<QString, std::function<QWidget *()>> windows{
        {QStringLiteral("frmToExcel"), [] { return frmToExcel::instance(); }},
        {QStringLiteral("frm打印预览"), [] { return frm打印预览::open(); }},
        {QStringLiteral("frm财务凭证打印"), [] { return new frm财务凭证打印; }},
        {QStringLiteral("frm收款凭证打印Old"), [] { return new frm收款凭证打印Old; }},
        {QStringLiteral("frm报销单附件"), [] { return new frm报销单附件; }},
        {QStringLiteral("frm票据详细"), [] { return new frm票据详细; }},
    };
    return windows;
}

QWidget *openWindow(const QString &name)
{
    return openedByOthers().contains(name) ? openedByOthers().value(name)() : openCatalogWindow(name);
}

// A part of a composite control (a spin box's or combo box's text, a view's heading, a tab bar's
// scroll buttons), which the control it belongs to stands for.
bool isPartOfAnother(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(up) || qobject_cast<const QComboBox *>(up)
            || qobject_cast<const QAbstractItemView *>(up) || up->inherits("QTabBar"))
            return true;
    }
    return false;
}

// What a user acts on: buttons of every kind, lists, boxes to type in (a read-only one only shows
// its text), and what the windows mark as clickable with the pointing hand.
bool acts(const QWidget *widget)
{
    const auto *box = qobject_cast<const QLineEdit *>(widget);
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
           || qobject_cast<const QComboBox *>(widget)
           || (box && !box->isReadOnly())
           || qobject_cast<const QAbstractSpinBox *>(widget)
           || (widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor);
}

// The widgets Tab stops at, walking the window's focus chain as QWidget::focusNextPrevChild does:
// a widget that takes Tab, shown and enabled, and no stand-in for its focus proxy.
QSet<const QWidget *> tabStops(QWidget *window)
{
    QSet<const QWidget *> stops;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisibleTo(window)
            && w->isEnabled() && w->window() == window)
            stops.insert(w);
    }
    return stops;
}

// The widget that takes the focus for `widget`: the end of its chain of focus proxies.
const QWidget *focusTaker(const QWidget *widget)
{
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    return button && !button->text().isEmpty() ? name + u' ' + button->text() : name;
}

// Alt+Down and F4 open a date box's calendar, as a click on its arrow does; Escape closes it.
bool keysOpenCalendar(QDateTimeEdit *box)
{
    for (const QKeyCombination key : {Qt::AltModifier | Qt::Key_Down, QKeyCombination(Qt::Key_F4)}) {
        box->setFocus();
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
        const QCalendarWidget *calendar = box->calendarWidget();
        if (!calendar || !calendar->isVisible())
            return false;
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
    }
    return true;
}

} // namespace

void tst_WindowTabs::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_WindowTabs::cleanupTestCase()
{
    m_responder.reset();
    m_db.reset();
}

void tst_WindowTabs::tabReachesEveryControl_data()
{
    QTest::addColumn<QString>("window");
    QStringList names = catalogWindowNames() << openedByOthers().keys();
    names.sort();
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void tst_WindowTabs::tabReachesEveryControl()
{
    QFETCH(QString, window);
    QPointer<QWidget> opened = openWindow(window);
    QVERIFY2(opened, qPrintable(m_responder->texts().join(u'|')));
    const std::unique_ptr<QWidget> owner(opened.data());
    opened->show();
    QCoreApplication::processEvents(); // what the window says as it opens is not this test's concern
    const QSet<const QWidget *> stops = tabStops(opened);
    QStringList unreached;
    for (const QWidget *control : opened->findChildren<QWidget *>()) {
        if (control->isWindow() || !control->isVisibleTo(opened) || !control->isEnabled() || !acts(control)
            || isPartOfAnother(control, opened))
            continue;
        if (!stops.contains(focusTaker(control)))
            unreached << nameOf(control);
    }
    // A date box is one stop; its calendar is reached by keys from there.
    for (QDateTimeEdit *box : opened->findChildren<QDateTimeEdit *>()) {
        if (box->calendarPopup() && box->isVisibleTo(opened) && box->isEnabled() && !box->isReadOnly()
            && !keysOpenCalendar(box))
            unreached << QStringLiteral("the calendar of ") + nameOf(box);
    }
    QVERIFY2(unreached.isEmpty(), qPrintable(window + QStringLiteral(": Tab never reaches ") + unreached.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_WindowTabs)
#include "tst_windowtabs.moc"
