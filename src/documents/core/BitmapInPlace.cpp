/*
 * Turns the bytes of an uncompressed one- or eight-bit BMP into a QImage lying over those same
 * bytes. layoutOf checks the headers against the file's size, paletteOf copies the colours out,
 * and only then does picture shift the rows and put them top down. That order matters, as the
 * shift may overwrite the end of the palette.
 */
#include "BitmapInPlace.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <optional>

namespace BitmapInPlace {

namespace {

constexpr qsizetype kFileHeaderBytes = 14;
constexpr quint32 kInfoHeaderBytes = 40; // and the later headers that extend it

// Does no range check: layoutOf makes sure of the first 54 bytes before it reads any field.
template<typename T>
T littleEndianAt(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<T>(bytes.constData() + at);
}

struct Layout
{
    qint32 width = 0;
    qint32 height = 0; // negative: rows stored top down
    int bitsPerPixel = 0;
    qsizetype paletteAt = 0;
    int colours = 0;
    qsizetype pixelsAt = 0;
    qsizetype rowBytes = 0;
};

// The layout of an uncompressed BMP this reads, with every row and palette entry in the file.
std::optional<Layout> layoutOf(const QByteArray &bytes)
{
    if (bytes.size() < kFileHeaderBytes + kInfoHeaderBytes || !bytes.startsWith("BM"))
        return std::nullopt;
    const quint32 headerBytes = littleEndianAt<quint32>(bytes, 14);
    if (headerBytes < kInfoHeaderBytes || headerBytes > quint32(bytes.size()))
        return std::nullopt;
    Layout layout;
    layout.width = littleEndianAt<qint32>(bytes, 18);
    layout.height = littleEndianAt<qint32>(bytes, 22);
    layout.bitsPerPixel = littleEndianAt<quint16>(bytes, 28);
    const quint32 compression = littleEndianAt<quint32>(bytes, 30);
    const quint32 coloursUsed = littleEndianAt<quint32>(bytes, 46);
    // The depth first: the palette's size is counted from it.
    if (layout.bitsPerPixel != 1 && layout.bitsPerPixel != 8)
        return std::nullopt;
    const int maxColours = 1 << layout.bitsPerPixel;
    // INT_MIN has no positive counterpart, so qAbs below could not give its row count.
    if (compression != 0 || littleEndianAt<quint16>(bytes, 26) != 1 || layout.width <= 0 || layout.height == 0
        || layout.height == INT_MIN || coloursUsed > quint32(maxColours))
        return std::nullopt;
    // Zero stands for a full palette: 2 colours at one bit, 256 at eight.
    layout.colours = coloursUsed == 0 ? maxColours : int(coloursUsed);
    layout.paletteAt = kFileHeaderBytes + headerBytes;
    layout.pixelsAt = littleEndianAt<quint32>(bytes, 10);
    // Rounds up to whole 32-bit words: 10 pixels take 4 bytes at one bit and 12 at eight.
    layout.rowBytes = (qsizetype(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
    const qsizetype rows = qAbs(layout.height);
    // The rows are compared by division, so that no product of sizes from the file can overflow.
    if (layout.pixelsAt < layout.paletteAt + layout.colours * 4 || layout.pixelsAt > bytes.size()
        || rows > (bytes.size() - layout.pixelsAt) / layout.rowBytes)
        return std::nullopt;
    return layout;
}

QList<QRgb> paletteOf(const QByteArray &bytes, const Layout &layout)
{
    QList<QRgb> colours;
    colours.reserve(layout.colours);
    for (int i = 0; i < layout.colours; ++i) {
        const uchar *entry = reinterpret_cast<const uchar *>(bytes.constData()) + layout.paletteAt + i * 4;
        // An entry is stored as blue, green, red and a fourth byte not used here.
        colours << qRgb(entry[2], entry[1], entry[0]);
    }
    return colours;
}

} // namespace

QImage picture(QByteArray &bytes)
{
    const std::optional<Layout> layout = layoutOf(bytes);
    if (!layout)
        return {};
    const QList<QRgb> colours = paletteOf(bytes, *layout);
    const qsizetype rows = qAbs(layout->height);
    const qsizetype rowBytes = layout->rowBytes;
    // A picture's rows start on 32-bit words: the pixels move down over the headers, read by now.
    uchar *data = reinterpret_cast<uchar *>(bytes.data());
    // At most 3 bytes down: with the data on a word boundary and the pixels at 62, they move to
    // 60. The two ranges overlap, hence memmove.
    uchar *pixels = data + layout->pixelsAt - quintptr(data + layout->pixelsAt) % 4;
    std::memmove(pixels, data + layout->pixelsAt, size_t(rows * rowBytes));
    // A positive height means the bottom row is stored first. Rows are swapped in pairs from both
    // ends, and the middle one of an odd number stays.
    if (layout->height > 0) {
        for (qsizetype top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + top * rowBytes, pixels + (top + 1) * rowBytes, pixels + bottom * rowBytes);
    }
    // This constructor neither copies nor owns the pixels.
    QImage image(pixels, layout->width, int(rows), rowBytes,
                 layout->bitsPerPixel == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
    image.setColorTable(colours);
    return image;
}

} // namespace BitmapInPlace
