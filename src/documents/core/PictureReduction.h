#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QImageReader;

// Pictures are stored reduced to fit 1024 x 768 with a 75 x 56 thumbnail; both keep the whole
// picture and its aspect ratio.
namespace PictureReduction {

inline constexpr QSize kPictureBox{1024, 768};
inline constexpr QSize kThumbnailBox{75, 56};

// The size within the box, reduced by max(W / box width, H / box height) when larger; never enlarged.
QSize fittedSize(const QSize &source, const QSize &box);

QImage reduced(const QImage &source, const QSize &box);
// Reads the picture already fitted to `box`, scaled while it is decoded (the size computed from the
// header), so a photo beyond Qt's decode limit (QImageReader::allocationLimit) still reads.
// The fitting is of the picture as shown, after its EXIF turn. A picture its decoder holds whole at
// less than four bytes a pixel (grey, a palette, black and white) is read at that depth and reduced
// by reducedByRows. `source` is the picture's size as its file's header tells it. A null image when
// it cannot be read.
QImage readFitted(QImageReader &reader, const QSize &source, const QSize &box);
// The picture scaled down to `size` without converting it whole to four bytes a pixel: blocks of
// source pixels are averaged one row at a time, and that picture, under twice `size`, is scaled smoothly.
QImage reducedByRows(const QImage &source, const QSize &size);
// The picture fitted to kThumbnailBox, in sRGB and without a colour profile: a scanner's or a camera's
// profile can outweigh a thumbnail's pixels many times over, and sRGB is what a screen assumes.
QImage thumbnail(const QImage &picture);
// The JPEG file of a picture, with the picture's colour profile if it has one; empty when it cannot be encoded.
QByteArray jpeg(const QImage &image);

} // namespace PictureReduction
