#include "PictureLayout.h"

#include "PngChunks.h"

#include <QList>

#include <cstring>
#include <functional>

namespace {

// A picture decoded whole, its rows padded to whole 32-bit words; sides are capped so that the
// product cannot overflow.
qint64 wholePictureBytes(qint64 width, qint64 height, int bitsPerPixel)
{
    constexpr qint64 kLongestSide = qint64(1) << 28;
    const qint64 rowBytes = (qBound<qint64>(0, width, kLongestSide) * bitsPerPixel + 31) / 32 * 4;
    return rowBytes * qBound<qint64>(0, height, kLongestSide);
}

uint byteAt(const QByteArray &bytes, qsizetype at)
{
    return uchar(bytes.at(at));
}

uint bigEndian16(const QByteArray &bytes, qsizetype at)
{
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return quint32(bigEndian16(bytes, at)) << 16 | bigEndian16(bytes, at + 2);
}

uint littleEndian16(const QByteArray &bytes, qsizetype at)
{
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

qint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    return qint32(quint32(littleEndian16(bytes, at)) | quint32(littleEndian16(bytes, at + 2)) << 16);
}

qint64 roundedUp(qint64 value, qint64 step)
{
    return (value + step - 1) / step * step;
}

// ---- JPEG

struct JpegComponent
{
    int horizontal = 0; // sampling factors
    int vertical = 0;
};

struct JpegFrame
{
    QSize size;
    bool sequential = false; // baseline or extended sequential, Huffman or arithmetic
    bool arithmetic = false;
    QList<JpegComponent> components;
    int firstScanComponents = 0;
};

bool isFrameMarker(uint marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool readFrame(const QByteArray &bytes, qsizetype at, uint length, uint marker, JpegFrame *frame)
{
    if (length < 8)
        return false;
    const uint count = byteAt(bytes, at + 7);
    if (count == 0 || length != 8 + 3 * count)
        return false;
    frame->size = QSize(int(bigEndian16(bytes, at + 5)), int(bigEndian16(bytes, at + 3)));
    frame->sequential = marker == 0xC0 || marker == 0xC1 || marker == 0xC9;
    frame->arithmetic = marker >= 0xC9;
    for (uint c = 0; c < count; ++c) {
        const uint factors = byteAt(bytes, at + 9 + 3 * c);
        const JpegComponent component{int(factors >> 4), int(factors & 15)};
        if (component.horizontal < 1 || component.horizontal > 4 || component.vertical < 1 || component.vertical > 4)
            return false;
        frame->components.append(component);
    }
    return true;
}

// Where the fill bytes (FF) before the marker whose FF is at `at` begin, in a scan's data from
// `from`: no FF of coded data stands unstuffed, so every FF just before the marker's is fill.
qsizetype fillStart(const QByteArray &bytes, qsizetype from, qsizetype at)
{
    while (at > from && byteAt(bytes, at - 1) == 0xFF)
        --at;
    return at;
}

// From `at` inside a scan's coded data to the marker that ends it: stuffed bytes (FF 00), restart
// markers and fill bytes belong to the data. Where the data before each restart marker ends is
// told to `restarts` when given. -1 when the data runs to the end of the file.
qsizetype endOfScan(const QByteArray &bytes, qsizetype at, QList<qsizetype> *restarts)
{
    const qsizetype from = at;
    for (;;) {
        at = bytes.indexOf(char(0xFF), at);
        if (at < 0 || at + 1 >= bytes.size())
            return -1;
        const uint next = byteAt(bytes, at + 1);
        if (next == 0xFF) {
            at += 1;
        } else if (next == 0x00) {
            at += 2;
        } else if (next >= 0xD0 && next <= 0xD7) {
            if (restarts)
                restarts->append(fillStart(bytes, from, at));
            at += 2;
        } else {
            return at;
        }
    }
}

// The decoder reads a picture in several scans into coefficients of the whole picture, 64 two-byte
// values to a block of 8 x 8 samples of each component, padded to whole sampling units.
qint64 coefficientBytes(const JpegFrame &frame)
{
    int maxHorizontal = 1;
    int maxVertical = 1;
    for (const JpegComponent &c : frame.components) {
        maxHorizontal = qMax(maxHorizontal, c.horizontal);
        maxVertical = qMax(maxVertical, c.vertical);
    }
    qint64 bytes = 0;
    for (const JpegComponent &c : frame.components) {
        const qint64 across = (qint64(frame.size.width()) * c.horizontal + maxHorizontal * 8 - 1) / (maxHorizontal * 8);
        const qint64 down = (qint64(frame.size.height()) * c.vertical + maxVertical * 8 - 1) / (maxVertical * 8);
        bytes += roundedUp(across, c.horizontal) * roundedUp(down, c.vertical) * 64 * 2;
    }
    return bytes;
}

// From `at`, past what is no marker, the position of the next marker's code: fill bytes (FF) come
// before it, from `fill` on, and FF 00 marks none outside a scan. -1 when the file ends first.
qsizetype markerCode(const QByteArray &bytes, qsizetype at, qsizetype *fill)
{
    for (;;) {
        at = bytes.indexOf(char(0xFF), at);
        if (at < 0)
            return -1;
        *fill = at;
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF)
            ++at;
        if (at >= bytes.size())
            return -1;
        if (byteAt(bytes, at) != 0x00)
            return at;
        ++at;
    }
}

// The longest run between two segments that a writer may leave as padding. A longer one is what
// is left of a segment or a scan whose marker was lost.
constexpr qsizetype kLongestPadding = 16;

// Told each run of bytes between two segments that belongs to neither.
using StrayRun = std::function<void(qsizetype from, qsizetype length)>;

// Walks the markers of the first picture in the file up to its end-of-image marker, where the
// decoder stops too; whatever follows it (another picture, a maker's trailer) is not this picture's.
// A short run of bytes between segments, holding no marker, is skipped, as the decoder skips it, and
// told to `stray`; a longer one, or a restart marker outside a scan, is damage. Bytes after a scan's
// coded data up to the next marker count as that data: nothing tells them from data a damaged scan
// did not use.
PictureLayout jpegLayout(const QByteArray &bytes, const StrayRun &stray)
{
    PictureLayout layout;
    layout.kind = PictureLayout::Kind::Jpeg;
    JpegFrame frame;
    bool framed = false;
    // No writer pads right after the start marker.
    if (bytes.size() < 3 || byteAt(bytes, 2) != 0xFF)
        return layout;
    qsizetype at = 2;
    for (;;) {
        const qsizetype segmentEnd = at;
        qsizetype strayEnd = at; // up to the marker's fill bytes, which are no stray data however many
        if ((at = markerCode(bytes, at, &strayEnd)) < 0)
            return layout;
        if (strayEnd > segmentEnd) {
            if (strayEnd - segmentEnd > kLongestPadding)
                return layout;
            stray(segmentEnd, strayEnd - segmentEnd);
            ++layout.strayRuns;
        }
        const uint marker = byteAt(bytes, at++);
        if (marker == 0xD9)
            break;
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || at + 2 > bytes.size())
            return layout;
        const uint length = bigEndian16(bytes, at);
        if (length < 2 || at + length > bytes.size())
            return layout;
        if (isFrameMarker(marker)) {
            if (framed || !readFrame(bytes, at, length, marker, &frame))
                return layout;
            layout.size = frame.size;
            framed = true;
        }
        at += length;
        if (marker != 0xDA) {
            ++layout.segments;
            continue;
        }
        if (!framed || length < 3)
            return layout;
        if (frame.firstScanComponents == 0)
            frame.firstScanComponents = int(byteAt(bytes, at - length + 2));
        ++layout.scans;
        const qsizetype data = at;
        // The decoder of an arithmetic-coded interval reads zeros past its data, as past a scan's.
        if ((at = endOfScan(bytes, at, frame.arithmetic ? &layout.dataEnds : nullptr)) < 0)
            return layout;
        layout.dataEnds.append(fillStart(bytes, data, at));
    }
    layout.whole = framed && frame.firstScanComponents > 0;
    layout.arithmetic = frame.arithmetic;
    if (layout.whole && (!frame.sequential || frame.firstScanComponents < frame.components.size()))
        layout.heldBytes = coefficientBytes(frame);
    return layout;
}

// ---- PNG

// The bits a pixel of a PNG takes as its decoder holds it whole; 0 when it reduces the picture row
// by row, as it does 8-bit colour that is not interlaced.
int pngHeldBits(uint depth, uint colour, bool interlaced, bool transparent)
{
    enum { Grey = 0, Palette = 3 };
    if (colour == Grey || colour == Palette) {
        if (depth == 1)
            return 1;
        if (depth == 16 && colour == Grey)
            return transparent ? 64 : 16;
        return 8;
    }
    if (depth == 16)
        return 64;
    return interlaced ? 32 : 0;
}

// Its chunks are walked and counted before anything decodes it, as a JPEG's segments are.
PictureLayout pngLayout(const QByteArray &bytes)
{
    PictureLayout layout;
    layout.kind = PictureLayout::Kind::Png;
    const PngChunks::Walk chunks = PngChunks::walk(bytes);
    layout.whole = chunks.whole;
    layout.segments = chunks.ancillary;
    layout.compressedTexts = chunks.compressedTexts;
    layout.unusedChunks = chunks.unused;
    if (!chunks.whole) // damaged: refused before its size matters
        return layout;
    layout.size = QSize(int(qMin<quint32>(bigEndian32(bytes, 16), INT_MAX)), int(qMin<quint32>(bigEndian32(bytes, 20), INT_MAX)));
    const uint depth = byteAt(bytes, 24);
    const uint colour = byteAt(bytes, 25); // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
    const bool interlaced = byteAt(bytes, 28) != 0;
    if (const int bits = pngHeldBits(depth, colour, interlaced, chunks.transparentColour))
        layout.heldBytes = wholePictureBytes(layout.size.width(), layout.size.height(), bits);
    return layout;
}

// ---- BMP

// Run-length coded rows reach their end-of-bitmap code, or as many ends of line as the picture has rows.
bool wholeRunLengths(const QByteArray &bytes, qsizetype at, int rows, bool fourBits)
{
    int lines = 0;
    while (at + 2 <= bytes.size()) {
        const uint count = byteAt(bytes, at);
        const uint code = byteAt(bytes, at + 1);
        at += 2;
        if (count > 0)
            continue;
        if (code == 0 && ++lines >= rows)
            return true;
        if (code == 1)
            return true;
        if (code == 2)
            at += 2;
        else if (code >= 3)
            at += roundedUp(fourBits ? (code + 1) / 2 : code, 2);
    }
    return false;
}

// The bits a pixel of a BMP takes as its decoder holds it: black and white at a bit, a palette at a
// byte, any other depth at four bytes.
int bmpHeldBits(uint bitsPerPixel)
{
    if (bitsPerPixel == 1)
        return 1;
    return bitsPerPixel == 4 || bitsPerPixel == 8 ? 8 : 32;
}

PictureLayout bmpLayout(const QByteArray &bytes)
{
    PictureLayout layout;
    layout.kind = PictureLayout::Kind::Bmp;
    if (bytes.size() < 26)
        return layout;
    const qint64 pixelsAt = quint32(littleEndian32(bytes, 10));
    const quint32 headerSize = quint32(littleEndian32(bytes, 14));
    qint64 width = 0;
    qint64 height = 0;
    uint bitsPerPixel = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = littleEndian16(bytes, 18);
        height = littleEndian16(bytes, 20);
        bitsPerPixel = littleEndian16(bytes, 24);
    } else if (bytes.size() >= 34) {
        width = littleEndian32(bytes, 18);
        height = qAbs(qint64(littleEndian32(bytes, 22))); // negative: rows stored top down
        bitsPerPixel = littleEndian16(bytes, 28);
        compression = quint32(littleEndian32(bytes, 30));
    } else {
        return layout;
    }
    layout.size = QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX)));
    layout.heldBytes = wholePictureBytes(width, height, bmpHeldBits(bitsPerPixel));
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    if (compression == 1 || compression == 2)
        layout.whole = wholeRunLengths(bytes, pixelsAt, int(qMin<qint64>(height, INT_MAX)), compression == 2);
    else if ((compression == 0 || compression == 3 || compression == 6) && rowBytes > 0)
        layout.whole = pixelsAt <= bytes.size() && height <= (bytes.size() - pixelsAt) / rowBytes;
    else
        layout.whole = true; // a coding the decoder does not know: it refuses the picture itself
    return layout;
}

// A file that starts as a JPEG does, whatever follows.
bool isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xFF\xD8");
}

} // namespace

PictureLayout PictureLayout::of(const QByteArray &bytes)
{
    if (isJpeg(bytes))
        return jpegLayout(bytes, [](qsizetype, qsizetype) {});
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return pngLayout(bytes);
    if (bytes.startsWith("BM"))
        return bmpLayout(bytes);
    return {};
}

QByteArray PictureLayout::withoutStrayBytes(QByteArray bytes)
{
    if (!isJpeg(bytes))
        return bytes;
    // The walk reads only past each run it tells of, so the bytes kept move down in place behind it.
    qsizetype kept = 0;
    qsizetype keptUpTo = 0;
    char *data = bytes.data();
    jpegLayout(bytes, [&](qsizetype from, qsizetype length) {
        std::memmove(data + kept, data + keptUpTo, size_t(from - keptUpTo));
        kept += from - keptUpTo;
        keptUpTo = from + length;
    });
    std::memmove(data + kept, data + keptUpTo, size_t(bytes.size() - keptUpTo));
    bytes.truncate(kept + bytes.size() - keptUpTo);
    return bytes;
}

QByteArray PictureLayout::format() const
{
    switch (kind) {
    case Kind::Jpeg:
        return "jpeg";
    case Kind::Png:
        return "png";
    case Kind::Bmp:
        return "bmp";
    case Kind::Other:
        break;
    }
    return {};
}
