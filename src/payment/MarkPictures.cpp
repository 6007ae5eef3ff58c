#include "MarkPictures.h"

#include <QPainter>

namespace MarkPictures {

namespace {

QPixmap blank()
{
    QPixmap pixmap(13, 12);
    pixmap.fill(Qt::white);
    return pixmap;
}

QPixmap box(bool ticked)
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.setPen(QColor(0, 0, 255));
    p.drawRect(1, 1, 10, 9);
    if (ticked) {
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 11, 2);
    }
    return pixmap;
}

QPixmap printer()
{
    QPixmap pixmap = blank();
    QPainter p(&pixmap);
    p.fillRect(3, 1, 7, 4, QColor(192, 192, 192)); // paper in
    p.fillRect(1, 5, 11, 5, QColor(128, 128, 128)); // body
    p.setPen(Qt::black);
    p.drawRect(1, 5, 10, 4);
    p.fillRect(3, 9, 7, 2, Qt::white);              // paper out
    p.drawRect(3, 9, 6, 2);
    return pixmap;
}

} // namespace

const QPixmap &payOff()
{
    static const QPixmap picture = box(false);
    return picture;
}

const QPixmap &payOn()
{
    static const QPixmap picture = box(true);
    return picture;
}

const QPixmap &printOff()
{
    static const QPixmap picture = blank();
    return picture;
}

const QPixmap &printOn()
{
    static const QPixmap picture = printer();
    return picture;
}

} // namespace MarkPictures
