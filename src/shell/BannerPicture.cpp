#include "BannerPicture.h"

#include "ui/Twips.h"

#include <QPainter>

namespace {
constexpr int kSliceX = 8850;
constexpr int kSliceWidth = 300;
constexpr int kEndWidth = 4000;
}

BannerPicture::BannerPicture(const QPixmap &artwork, QWidget *parent)
    : QWidget(parent)
    , m_artwork(artwork)
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(twipsToPixels(810));
}

QList<BannerPicture::Copy> BannerPicture::copies(int bannerWidthTwips, int artworkWidthTwips)
{
    QList<Copy> list;
    for (int i = 1; i <= 10000; ++i) {
        const int x = kSliceX + kSliceWidth * i;
        if (x >= bannerWidthTwips - kEndWidth)
            break;
        list.append({kSliceX, kSliceWidth, x, kSliceWidth});
    }
    list.append({kSliceX, artworkWidthTwips - kSliceX, bannerWidthTwips - kEndWidth, kEndWidth});
    return list;
}

void BannerPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawPixmap(0, 0, m_artwork);
    // The copies are laid out in the artwork's own pixels; the picture may hold more to the pixel.
    const qreal ratio = m_artwork.devicePixelRatio();
    const int artworkWidth = qRound(m_artwork.width() / ratio);
    const int h = height();
    for (const Copy &c : copies(pixelsToTwips(width()), pixelsToTwips(artworkWidth))) {
        const QRectF source(twipsToPixels(c.sourceX) * ratio, 0, twipsToPixels(c.sourceWidth) * ratio, m_artwork.height());
        p.drawPixmap(QRectF(twipsToPixels(c.destX), 0, twipsToPixels(c.destWidth), h), m_artwork, source);
    }
}
