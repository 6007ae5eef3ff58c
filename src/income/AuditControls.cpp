/*
 * Makes labels and read-only boxes owned by their parent, and places widgets by twips where Qt
 * works in pixels. Each setter changes one coordinate or dimension and passes the other back as it
 * is, so left, top, width and height can be set independently.
 */
#include "AuditControls.h"

#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>

namespace AuditControls {

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

QLineEdit *box(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    // A click still takes the focus, to copy from the box; Tab passes it by, as nothing there is typed.
    b->setFocusPolicy(Qt::ClickFocus);
    b->setGeometry(geometry);
    return b;
}

void setBackground(QWidget *widget, const QColor &color)
{
    // A plain widget or label fills with Window and a line edit with Base, so setting both colours
    // either kind. Without the auto fill a plain child would let its parent's background show
    // through.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::Base, color);
    widget->setPalette(p);
}

int twips(int pixels)
{
    return pixelsToTwips(pixels);
}

void setLeft(QWidget *widget, int twips)
{
    widget->move(twipsToPixels(twips), widget->y());
}

void setTop(QWidget *widget, int twips)
{
    widget->move(widget->x(), twipsToPixels(twips));
}

void setWidth(QWidget *widget, int twips)
{
    if (twips >= 0)
        widget->resize(twipsToPixels(twips), widget->height());
}

void setHeight(QWidget *widget, int twips)
{
    if (twips >= 0)
        widget->resize(widget->width(), twipsToPixels(twips));
}

} // namespace AuditControls
