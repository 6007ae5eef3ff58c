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
    const int h = height();
    for (const Copy &c : copies(pixelsToTwips(width()), pixelsToTwips(m_artwork.width()))) {
        p.drawPixmap(QRect(twipsToPixels(c.destX), 0, twipsToPixels(c.destWidth), h), m_artwork,
                     QRect(twipsToPixels(c.sourceX), 0, twipsToPixels(c.sourceWidth), m_artwork.height()));
    }
}
