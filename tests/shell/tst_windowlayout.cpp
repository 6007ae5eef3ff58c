#include "base/ProgramFolder.h"
#include "reporting/frm打印预览.h"
#include "session/core/LoginRecord.h"
#include "shell/Artwork.h"
#include "shell/MDIForm1.h"
#include "ui/PagePicture.h"
#include "support/CatalogWindows.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTemporaryFile>
#include <QTest>
#include <QtMath>
#include <QToolButton>

#include <memory>

// Every window fits the room the usual laptop leaves, 1920×1080 at 150 % (1280×720): no control
// is cut by its parent, covered by another, or shows less than its text; a window larger than the
// workspace scrolls there.
class tst_WindowLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlsFitTheRoom_data();
    void controlsFitTheRoom();
    void picturesDrawnAtTheScreensRatio();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

namespace {

const QString kPreview = QStringLiteral("frm打印预览");

QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? u'“' + textOf(widget) + u'”' : widget->objectName();
}

// A part of a composite control (a box's text, a view's heading or cell editor), which the control
// it belongs to stands for.
bool isPartOfAnother(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(up) || qobject_cast<const QComboBox *>(up)
            || qobject_cast<const QAbstractItemView *>(up))
            return true;
    }
    return false;
}

// The shown controls of the window, each named as the window names it.
QList<QWidget *> controlsOf(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A caption made by a layout has no name; its text stands for it.
        const bool named = !w->objectName().isEmpty() || !textOf(w).isEmpty();
        if (!w->isWindow() && w->isVisible() && named && !w->objectName().startsWith(u"qt_") && !isPartOfAnother(w, window))
            controls << w;
    }
    return controls;
}

// A parent that scrolls what it holds: a scroll area's viewport, or a view with a scroll bar of its own.
bool scrolls(const QWidget *parent)
{
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()); area && area->viewport() == parent)
        return true;
    for (const QScrollBar *bar : parent->findChildren<QScrollBar *>(Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible())
            return true;
    }
    return false;
}

// A control a user works with, and can now: a caption or a frame takes no input.
bool actsOnInput(const QWidget *control)
{
    return control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

// Pages of one place, one raised over the others as the window turns them.
bool areStacked(const QWidget *a, const QWidget *b)
{
    return a->parentWidget() == b->parentWidget() && a->geometry() == b->geometry();
}

// The part of the control that can be seen, in the window's coordinates.
QRect seenRect(const QWidget *control, const QWidget *window)
{
    QRect seen(control->mapTo(window, QPoint(0, 0)), control->size());
    for (const QWidget *up = control->parentWidget(); up && up != window; up = up->parentWidget())
        seen &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return seen & window->rect();
}

// The width a line of text takes as drawn, to the next whole pixel.
int drawnWidth(const QWidget *control, const QString &text)
{
    const QFontMetricsF metrics(control->font());
    qreal widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(QString(line).remove(u'&')));
    return qCeil(widest);
}

// The width the control needs to show its caption whole; 0 for a control without one-line text.
int textWidthNeeded(const QWidget *control)
{
    const QString text = textOf(control);
    if (text.isEmpty())
        return 0;
    const int frame = control->width() - control->contentsRect().width();
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->wordWrap() || Qt::mightBeRichText(text))
            return 0;
        return drawnWidth(control, text) + 2 * label->margin() + frame;
    }
    if (qobject_cast<const QToolButton *>(control))
        return qMax(control->sizeHint().width(), drawnWidth(control, text) + frame);
    const auto *button = static_cast<const QAbstractButton *>(control);
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    if (qobject_cast<const QPushButton *>(control))
        return drawnWidth(control, text) + icon;
    // A box or an option: its caption stands right of its mark.
    QStyleOptionButton option;
    option.initFrom(control);
    const bool box = qobject_cast<const QCheckBox *>(control);
    const QRect caption = control->style()->subElementRect(box ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                           &option, control);
    return caption.left() + drawnWidth(control, text) + icon;
}

// A tool button with a caption that shows its picture alone.
bool hidesCaption(const QWidget *control)
{
    const auto *tool = qobject_cast<const QToolButton *>(control);
    return tool && !tool->text().isEmpty() && tool->toolButtonStyle() == Qt::ToolButtonIconOnly;
}

// The controls that run past their parent, or show less than their caption.
QStringList cutFaultsOf(const QList<QWidget *> &controls, const QWidget *window)
{
    QStringList faults;
    for (const QWidget *c : controls) {
        const QWidget *parent = c->parentWidget();
        if (!parent->rect().contains(c->geometry()) && !scrolls(parent)) {
            faults << QStringLiteral("%1 (%2,%3 %4×%5) is cut by %6 (%7×%8)")
                          .arg(nameOf(c)).arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height())
                          .arg(parent == window ? QStringLiteral("the window") : nameOf(parent))
                          .arg(parent->width()).arg(parent->height());
        }
        if (hidesCaption(c))
            faults << QStringLiteral("%1 hides its caption").arg(nameOf(c));
        else if (const int needed = textWidthNeeded(c); needed > c->width())
            faults << QStringLiteral("%1 shows %2 of the %3 pixels its text needs").arg(nameOf(c)).arg(c->width()).arg(needed);
    }
    return faults;
}

// The pairs of controls that lie over each other where one of them takes input.
QStringList overlapFaultsOf(const QList<QWidget *> &controls, const QWidget *window)
{
    // What a scrolled view holds passes under its edges by design.
    QList<QWidget *> placed;
    for (QWidget *c : controls) {
        if (!scrolls(c->parentWidget()))
            placed << c;
    }
    QStringList faults;
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j) {
            const QWidget *a = placed[i];
            const QWidget *b = placed[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || !(actsOnInput(a) || actsOnInput(b)) || areStacked(a, b))
                continue;
            // A pixel's overlap is the rounding of places given in twips.
            const QRect overlap = seenRect(a, window) & seenRect(b, window);
            if (overlap.width() > 1 && overlap.height() > 1)
                faults << QStringLiteral("%1 and %2 overlap by %3×%4").arg(nameOf(a), nameOf(b)).arg(overlap.width()).arg(overlap.height());
        }
    }
    return faults;
}

// Where the window stands: past the workspace only as far as the workspace scrolls.
QStringList placementFaultsOf(const QMdiSubWindow *frame)
{
    const QMdiArea *area = frame->mdiArea();
    const QRect room = area->viewport()->rect();
    const QRect at = frame->geometry();
    QStringList faults;
    if (!frame->contentsRect().contains(frame->widget()->geometry()))
        faults << QStringLiteral("the window is larger than its frame");
    if (at.left() < 0 || at.top() < 0)
        faults << QStringLiteral("the window begins above or left of the workspace");
    const int right = at.right() - room.right();
    const int below = at.bottom() - room.bottom();
    if (right > 0 && !(area->horizontalScrollBar()->isVisible() && area->horizontalScrollBar()->maximum() >= right))
        faults << QStringLiteral("%1 pixels right of the workspace cannot be scrolled to").arg(right);
    if (below > 0 && !(area->verticalScrollBar()->isVisible() && area->verticalScrollBar()->maximum() >= below))
        faults << QStringLiteral("%1 pixels below the workspace cannot be scrolled to").arg(below);
    return faults;
}

QWidget *openWindow(const QString &name)
{
    return name == kPreview ? frm打印预览::open() : openCatalogWindow(name);
}

} // namespace

void tst_WindowLayout::initTestCase()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1280, 720));
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"9000", "陈经理", "0101", "财务部", "P900", "总经理"});
    // The workspace picture of a fresh installation.
    QVERIFY(Artwork::workspaceBackground(QSize(400, 300)).save(ProgramFolder::filePath(QStringLiteral("MDI.BMP")), "BMP"));
    MDIForm1 *main = MDIForm1::instance();
    main->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(main));
}

void tst_WindowLayout::cleanupTestCase()
{
    MDIForm1::destroy();
    m_responder.reset();
    m_db.reset();
}

void tst_WindowLayout::controlsFitTheRoom_data()
{
    QTest::addColumn<QString>("window");
    const QStringList names = catalogWindowNames() << kPreview;
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void tst_WindowLayout::controlsFitTheRoom()
{
    QFETCH(QString, window);
    QPointer<QWidget> opened = openWindow(window);
    QVERIFY2(opened, qPrintable(m_responder->texts().join(u'|')));
    QStringList faults;
    if (qobject_cast<QDialog *>(opened.data())) {
        // A dialog stands on its own, as its opener shows it.
        opened->show();
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        if (!QGuiApplication::primaryScreen()->availableGeometry().contains(opened->frameGeometry()))
            faults << QStringLiteral("the dialog is larger than the screen");
    } else {
        MDIForm1::instance()->showChild(opened);
        QCoreApplication::processEvents();
        faults << placementFaultsOf(qobject_cast<QMdiSubWindow *>(opened->parentWidget()));
    }
    QCoreApplication::processEvents(); // what the window says as it opens is not this test's concern
    const QList<QWidget *> controls = controlsOf(opened);
    faults << cutFaultsOf(controls, opened) << overlapFaultsOf(controls, opened);
    QWidget *frame = qobject_cast<QMdiSubWindow *>(opened->parentWidget());
    delete (frame ? frame : opened.data());
    QVERIFY2(faults.isEmpty(), qPrintable(window + QStringLiteral(": ") + faults.join(QStringLiteral("; "))));
}

// The banner, the workspace and the preview's page hold a pixel for each of the screen's, so that
// the screen shows them sharp rather than stretched.
void tst_WindowLayout::picturesDrawnAtTheScreensRatio()
{
    MDIForm1 *main = MDIForm1::instance();
    const QPixmap workspace = main->clientArea()->background().texture();
    QCOMPARE(workspace.devicePixelRatio(), 1.5);
    QCOMPARE(workspace.size(), main->clientArea()->viewport()->size() * 1.5);
    QCOMPARE(Artwork::banner().devicePixelRatio(), 1.5);
    QCOMPARE(Artwork::banner().deviceIndependentSize(), QSizeF(1028, 54));
    QPointer<frm打印预览> preview = frm打印预览::open();
    const std::unique_ptr<frm打印预览> owner(preview.data());
    QCOMPARE(preview->page().image().devicePixelRatio(), 1.5);
    QCOMPARE(preview->page().image().size(), preview->page().size() * 1.5);
}

int main(int argc, char **argv)
{
    // One screen of 1920×1080 at 150 %.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    tst_WindowLayout test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowlayout.moc"
