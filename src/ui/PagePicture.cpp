/*
 * Drawing goes into an off-screen image through a painter opened on first use, and the paint event
 * copies that image to the screen. Clearing, new margins and painting each close the painter, and
 * the next painter() call opens another with default pen and font.
 */
#include "PagePicture.h"

#include "Twips.h"

#include <QGuiApplication>
#include <QPainter>

namespace {

// A white page of that size, in pixels of the finest screen, so that a scaled screen shows it sharp.
QImage blankPage(const QSize &size)
{
    const qreal ratio = qApp->devicePixelRatio();
    // At ratio 2 a page 800 wide gets 1600 real pixels, yet drawing still counts it as 800.
    QImage page(size * ratio, QImage::Format_RGB32);
    page.setDevicePixelRatio(ratio);
    page.fill(Qt::white);
    return page;
}

} // namespace

PagePicture::PagePicture(int widthTwips, int heightTwips, QWidget *parent)
    : QWidget(parent)
    , m_image(blankPage(QSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips))))
{
    setFixedSize(m_image.deviceIndependentSize().toSize());
}

void PagePicture::clear()
{
    m_painter.reset();
    m_image.fill(Qt::white);
    setCurrentX(0);
    setCurrentY(0);
    update();
}

QImage PagePicture::image() const
{
    return m_image;
}

void PagePicture::setMargins(const QMarginsF &twips)
{
    m_painter.reset();
    // An inch is 1440 twips: at 96 dots per inch, 720 twips become 48 pixels.
    m_margins = twips * (m_image.logicalDpiX() / 1440.0);
}

QPainter *PagePicture::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::TextAntialiasing);
        m_painter->translate(m_margins.left(), m_margins.top());
    }
    // Only schedules the repaint, so the caller can draw before the paint event closes the
    // painter.
    update();
    return m_painter.get();
}

const QPaintDevice *PagePicture::device() const
{
    return &m_image;
}

QSizeF PagePicture::areaPixels() const
{
    return QRectF(QPointF(0, 0), m_image.deviceIndependentSize()).marginsRemoved(m_margins).size();
}

void PagePicture::paintEvent(QPaintEvent *)
{
    m_painter.reset(); // the drawing so far is complete
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}
