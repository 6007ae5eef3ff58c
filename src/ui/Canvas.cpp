#include "Canvas.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

void Canvas::setScaleMode(int mode)
{
    m_scaleMode = mode;
}

double Canvas::unitsPerInch() const
{
    switch (m_scaleMode) {
    case Points: return 72;
    case Pixels: return device()->logicalDpiX();
    case Inches: return 1;
    case Millimeters: return 25.4;
    case Centimeters: return 2.54;
    case Characters: return 1440.0 / 120; // 120 twips a character across
    default: return 1440; // twips, and user scales the program never sets
    }
}

double Canvas::toDevice(double value) const
{
    return value * device()->logicalDpiX() / unitsPerInch();
}

double Canvas::fromDevice(double pixels) const
{
    return pixels * unitsPerInch() / device()->logicalDpiX();
}

double Canvas::scaleWidth() const
{
    return fromDevice(areaPixels().width());
}

double Canvas::scaleHeight() const
{
    return fromDevice(areaPixels().height());
}

void Canvas::setFontName(const QString &name)
{
    m_font.setFamily(name);
}

void Canvas::setFontSize(double points)
{
    m_font.setPointSizeF(points);
}

void Canvas::setFontBold(bool bold)
{
    m_font.setBold(bold);
}

void Canvas::setFont(const QFont &font)
{
    m_font = font;
}

double Canvas::textWidth(const QString &text) const
{
    return fromDevice(QFontMetricsF(m_font, device()).horizontalAdvance(text));
}

double Canvas::textHeight(const QString &) const
{
    return fromDevice(QFontMetricsF(m_font, device()).height());
}

void Canvas::print(const QString &text)
{
    QPainter *p = painter();
    p->setFont(m_font);
    const QFontMetricsF metrics(m_font, device());
    p->drawText(QPointF(toDevice(m_x), toDevice(m_y) + metrics.ascent()), text);
    m_x = 0;
    m_y += fromDevice(metrics.height());
}

void Canvas::line(double x1, double y1, double x2, double y2)
{
    QPainter *p = painter();
    p->setPen(QPen(Qt::black, m_drawWidth));
    p->drawLine(QPointF(toDevice(x1), toDevice(y1)), QPointF(toDevice(x2), toDevice(y2)));
    m_x = x2;
    m_y = y2;
}

void Canvas::box(double x1, double y1, double x2, double y2)
{
    QPainter *p = painter();
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(QPointF(toDevice(x1), toDevice(y1)), QPointF(toDevice(x2), toDevice(y2))));
    m_x = x2;
    m_y = y2;
}
