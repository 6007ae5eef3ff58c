#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

// The top strip of the main window: the artwork's left part stays, a slice of
// it is repeated to fill the middle, and its right end sits at the right edge.
class BannerPicture : public QWidget
{
public:
    struct Copy
    {
        int sourceX;     // twips into the artwork
        int sourceWidth; // twips; the rest of the artwork for the end piece
        int destX;       // twips into the banner
        int destWidth;   // twips
    };

    explicit BannerPicture(const QPixmap &artwork, QWidget *parent = nullptr);

    // The copies drawn over the artwork for a banner of this inner width.
    static QList<Copy> copies(int bannerWidthTwips, int artworkWidthTwips);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_artwork;
};
