/*
 * Fits pictures into a size limit by one of three routes: scaling an image in memory, letting the
 * decoder scale while it reads, or averaging blocks of a picture held at a low depth. One shared
 * calculation decides the target size, and the block averaging takes that size ready made.
 * Thumbnails use the in-memory route and then give up their colour profile. No state is kept
 * between calls, but a reader must be handed over before its picture is read, since its scaled
 * size has to be set first.
 */
#include "PictureReduction.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QList>

namespace PictureReduction {

namespace {

// a * b / c, to the nearest whole number, at least 1.
int scaledSide(qint64 a, qint64 b, qint64 c)
{
    // Adding c to the doubled product rounds to nearest: a 3000 x 2000 picture fitted to a width
    // of 1024 gets a height of (2000 * 1024 * 2 + 3000) / 6000 = 683. The minimum keeps a very
    // thin picture from losing a side.
    return int(qMax<qint64>(1, (a * b * 2 + c) / (2 * c)));
}

int roundedUpQuotient(int a, int b)
{
    return (a + b - 1) / b;
}

// Qt converts such a picture whole to four bytes a pixel to scale it smoothly.
bool heldBelowFourBytes(QImageReader &reader)
{
    // The JPEG decoder can scale as it reads, so even a grey JPEG stays on that route.
    return reader.format() != "jpeg" && QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() < 32;
}

// Sums of premultiplied ARGB channels of the blocks of one row of blocks.
class BlockSums
{
public:
    explicit BlockSums(int blocks) : m_sums(qsizetype(blocks) * 4, 0) {}

    void add(int block, QRgb pixel)
    {
        quint64 *sum = m_sums.data() + qsizetype(block) * 4;
        sum[0] += qAlpha(pixel);
        sum[1] += qRed(pixel);
        sum[2] += qGreen(pixel);
        sum[3] += qBlue(pixel);
    }
    QRgb average(int block, quint64 pixels) const
    {
        const quint64 *sum = m_sums.constData() + qsizetype(block) * 4;
        // Half the divisor is added to round to nearest: a sum of 1000 over 16 pixels gives 1008 /
        // 16 = 63. Rounding all four channels alike keeps a premultiplied colour from exceeding
        // its alpha.
        const auto mean = [pixels](quint64 total) { return int((total + pixels / 2) / pixels); };
        return qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
    }
    void clear() { m_sums.fill(0); }

private:
    // Four per block: alpha, red, green, blue. A 32-bit sum would overflow after some 16.8 million
    // pixels of 255.
    QList<quint64> m_sums;
};

} // namespace

QSize fittedSize(const QSize &source, const QSize &box)
{
    if (source.width() <= box.width() && source.height() <= box.height())
        return source;
    // The side that overshoots its limit by more decides the factor.
    if (qint64(source.width()) * box.height() >= qint64(source.height()) * box.width())
        return {box.width(), scaledSide(source.height(), box.width(), source.width())};
    return {scaledSide(source.width(), box.height(), source.height()), box.height()};
}

QImage reduced(const QImage &source, const QSize &box)
{
    const QSize size = fittedSize(source.size(), box);
    if (size == source.size())
        return source;
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage readFitted(QImageReader &reader, const QSize &source, const QSize &box)
{
    const bool turned = reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90);
    // The decoder scales before the turn, so the size is fitted as shown and then turned back:
    // 4000 x 3000 shown as 3000 x 4000 fits 1024 x 768 as 576 x 768, and the decoder is asked for
    // 768 x 576.
    const QSize target = turned ? fittedSize(source.transposed(), box).transposed() : fittedSize(source, box);
    if (target == source)
        return reader.read();
    if (heldBelowFourBytes(reader)) {
        const QImage whole = reader.read();
        // read() has already applied the turn, so the size is fitted afresh from the picture it
        // gave; `target` is in the file's orientation.
        return whole.isNull() ? whole : reducedByRows(whole, fittedSize(whole.size(), box));
    }
    reader.setScaledSize(target);
    return reader.read();
}

QImage reducedByRows(const QImage &source, const QSize &size)
{
    // Converted a piece of a row at a time, so that even a very wide row takes little.
    constexpr int kPieceWidth = 4096;
    // Rounded down, so there are enough blocks for the final scaling: 5000 x 3000 going to 1024 x
    // 614 takes blocks of 4 x 4, which make a 1250 x 750 picture. `size` is a divisor here, so
    // neither side may be 0.
    const int across = qMax(1, source.width() / size.width());
    const int down = qMax(1, source.height() / size.height());
    const QImage::Format format = source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage blocks(roundedUpQuotient(source.width(), across), roundedUpQuotient(source.height(), down), format);
    if (blocks.isNull())
        return {};
    BlockSums sums(blocks.width());
    for (int blockRow = 0; blockRow < blocks.height(); ++blockRow) {
        const int top = blockRow * down;
        const int rows = qMin(down, source.height() - top);
        sums.clear();
        for (int y = top; y < top + rows; ++y) {
            for (int left = 0; left < source.width(); left += kPieceWidth) {
                const QImage piece = source.copy(left, y, qMin(kPieceWidth, source.width() - left), 1).convertToFormat(format);
                const QRgb *pixels = reinterpret_cast<const QRgb *>(piece.constScanLine(0));
                // Columns count from the start of the row, so a block split between two pieces
                // still gathers all its pixels: at 3 across, block 1365 covers columns 4095 to
                // 4097.
                for (int x = 0; x < piece.width(); ++x)
                    sums.add((left + x) / across, pixels[x]);
            }
        }
        QRgb *line = reinterpret_cast<QRgb *>(blocks.scanLine(blockRow));
        for (int block = 0; block < blocks.width(); ++block) {
            // Edge blocks are divided by the pixels they really hold: 4099 columns at 4 across
            // make 1025 blocks, the last only 3 wide.
            const int columns = qMin(across, source.width() - block * across);
            line[block] = sums.average(block, quint64(columns) * quint64(rows));
        }
    }
    return blocks.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage thumbnail(const QImage &picture)
{
    QImage small = reduced(picture, kThumbnailBox);
    const QColorSpace space = small.colorSpace();
    // This has to come before the profile is cleared, as the conversion starts from it. Pixels
    // without a valid profile are left as they are.
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        small.convertToColorSpace(QColorSpace::SRgb);
    small.setColorSpace(QColorSpace());
    return small;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 85))
        return {};
    return bytes;
}

} // namespace PictureReduction
