#pragma once

#include "Canvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

// A page on screen that other windows draw on with the printer's operations.
// It keeps what was drawn until it is cleared, also while hidden or covered.
class PagePicture : public QWidget, public Canvas
{
public:
    // Size in twips.
    PagePicture(int widthTwips, int heightTwips, QWidget *parent = nullptr);

    void clear();
    QImage image() const;

protected:
    QPainter *painter() override;
    const QPaintDevice *device() const override;
    QSizeF areaPixels() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
};
