/*
 * Paints a ticked and an empty box once each, on first use, because a QPixmap needs a running GUI
 * application.
 */
#include "IssueBoxPictures.h"

#include <QPainter>

namespace IssueBoxPictures {

namespace {

QPixmap tickBox(bool ticked)
{
    QPixmap pixmap(13, 13);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(1, 1, 11, 11, Qt::white);
    p.setPen(QColor(64, 64, 64));
    // A one-pixel pen draws the width plus one, so 10 covers the same 11 pixels as the fill.
    p.drawRect(1, 1, 10, 10);
    if (ticked) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    }
    return pixmap;
}

} // namespace

const QPixmap &ticked()
{
    static const QPixmap picture = tickBox(true);
    return picture;
}

const QPixmap &unticked()
{
    static const QPixmap picture = tickBox(false);
    return picture;
}

} // namespace IssueBoxPictures
