#pragma once

#include "Canvas.h"

#include <QImage>
#include <QMarginsF>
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
    // Blank edges, in twips, that the drawing starts inside, as on a printer's sheet; the
    // page's width and height are then those of the area inside them.
    void setMargins(const QMarginsF &twips);

protected:
    QPainter *painter() override;
    const QPaintDevice *device() const override;
    QSizeF areaPixels() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QMarginsF m_margins; // in pixels
    std::unique_ptr<QPainter> m_painter;
};
