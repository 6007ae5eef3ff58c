/*
 * Helpers for placing windows, fitting grid columns and checking typed keys. Positions and column
 * widths are reckoned in twips, while Qt's geometry and font metrics are in pixels, so values are
 * converted on the way in and, for a position, back again. Centring on first show uses an event
 * filter that calls CenterInMDI and then removes itself.
 */
#include "Utilities.h"

#include "WindowHost.h"
#include "ui/Dialogs.h"
#include "ui/FlexGrid.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QMdiSubWindow>

#include <cmath>

QPointF centredPosition(const QSizeF &clientTwips, const QSizeF &windowTwips)
{
    // A window larger than the area gets a negative corner: widths 6000 and 8000 give -1000.
    return {(clientTwips.width() - windowTwips.width()) / 2.0,
            (clientTwips.height() - windowTwips.height()) / 2.0};
}

void CenterInMDI(QWidget *window)
{
    // Without a main window (a window under test) the screen's size stands in for its client area.
    const WindowHost *host = WindowHost::current();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize client = host ? host->clientAreaSize() : screen ? screen->availableSize() : QSize();
    QWidget *frame = window;
    // Inside the main window it is the frame that must move; moving the window would only shift it
    // within its frame.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame = sub;
    const QSize outer = frame->frameGeometry().size();
    const QPointF corner = centredPosition(QSizeF(pixelsToTwips(client.width()), pixelsToTwips(client.height())),
                                           QSizeF(pixelsToTwips(outer.width()), pixelsToTwips(outer.height())));
    frame->move(qRound(corner.x() / kTwipsPerPixel), qRound(corner.y() / kTwipsPerPixel));
}

namespace {

class FirstShowCentring : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            CenterInMDI(static_cast<QWidget *>(watched));
            // One Show is enough: without the removal each later show would undo the user's own
            // placing. deleteLater is used because this object's method is still running.
            watched->removeEventFilter(this);
            deleteLater();
        }
        // The event goes on to the window, which still has to handle its own showing.
        return false;
    }
};

} // namespace

void CenterInMDIWhenShown(QWidget *window)
{
    // The window is the filter's parent, so a window that is never shown still takes the filter
    // with it when destroyed.
    window->installEventFilter(new FirstShowCentring(window));
}

void AutoSizeColumns(FlexGrid *grid, QWidget *window)
{
    const QFontMetrics metrics(window->font());
    for (int c = 0; c < grid->cols(); ++c) {
        if (grid->fixedAlignment(c) == FlexGrid::General)
            continue;
        double widest = 0;
        for (int r = 0; r < grid->rows(); ++r)
            widest = std::max(widest, double(pixelsToTwips(metrics.horizontalAdvance(grid->textMatrix(r, c)))) + 90);
        // Each cell adds 90 even when empty, so widest is 0 only for a grid without rows, whose
        // columns keep their width.
        if (widest != 0)
            grid->setColWidth(c, int(std::nearbyint(widest))); // half to even, as the old runtime rounds
    }
}

int NumericKeyFilter(int keyCode, QLineEdit *box)
{
    const bool passes = (keyCode >= '0' && keyCode <= '9') || keyCode == 8 || keyCode == 13 || keyCode == '-';
    if (passes)
        return keyCode;
    if (keyCode == '.') {
        // The box is checked as it stands before this key is added, so a point already in "12.5"
        // blocks another.
        if (!box->text().contains(u'.'))
            return keyCode;
        Dialogs::message(QStringLiteral("小数点已经存在"));
        return 0;
    }
    Dialogs::message(QStringLiteral("只能输入数字和小数点"));
    return 0;
}
