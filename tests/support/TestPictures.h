#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <array>

// A picture with detail in every block, so that its JPEG data runs through the whole file.
inline QImage gradientPicture()
{
    QImage picture(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
    return picture;
}

// The file of a picture in that format; empty when it cannot be written.
inline QByteArray encoded(const QImage &picture, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(picture) ? bytes : QByteArray();
}

// The position of the `n`th (from 1) marker of that code, its FF.
inline qsizetype nthMarker(const QByteArray &jpeg, char code, int n)
{
    qsizetype at = -1;
    for (int i = 0; i < n; ++i)
        at = jpeg.indexOf(QByteArray("\xFF") + code, at + 1);
    return at;
}

// A progressive picture of Qt's (ten scans) with scans added before its end marker up to `count` in
// all: copies of a chroma component's first AC scan, with its table, made to give the coefficients
// to their last bit, so that the picture stays whole.
inline QByteArray withScans(const QByteArray &progressive, int count)
{
    const qsizetype scan = nthMarker(progressive, '\xDA', 4);
    const qsizetype from = progressive.lastIndexOf("\xFF\xC4", scan);
    QByteArray copy = progressive.mid(from, progressive.lastIndexOf("\xFF\xC4", nthMarker(progressive, '\xDA', 5)) - from);
    copy[scan - from + 9] = 0; // Ah and Al of a one-component scan
    return QByteArray(progressive).insert(progressive.size() - 2, copy.repeated(count - 10));
}

// Empty segments of that marker (FE a comment, E0 to EF application data) put after the start marker.
inline QByteArray withEmptySegments(const QByteArray &jpeg, int count, char marker)
{
    return QByteArray(jpeg).insert(2, (QByteArray("\xFF") + marker + QByteArray("\x00\x02", 2)).repeated(count));
}


// A PNG chunk of that type and data, with its length and CRC.
inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    QByteArray chunk(4, 0);
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = 4; i < chunk.size(); ++i)
        crc = table[(crc ^ uchar(chunk.at(i))) & 0xFF] ^ (crc >> 8);
    QByteArray end(4, 0);
    qToBigEndian(crc ^ 0xFFFFFFFFu, end.data());
    return chunk + end;
}

// The bytes deflated as a zlib stream, as a PNG's compressed chunks hold them.
inline QByteArray zlibStream(const QByteArray &bytes)
{
    return qCompress(bytes, 9).mid(4); // past qCompress's own length
}

// A text chunk holding `letters` letters, which its writer compressed: a zTXt, or an iTXt with its
// compression flag set. 7.9 MB of them take 7.7 kB.
inline QByteArray compressedTextChunk(const char *type, qsizetype letters)
{
    const QByteArray text = zlibStream(QByteArray(letters, 'a'));
    if (qstrcmp(type, "iTXt") == 0) // flag, method, no language, no translated keyword
        return pngChunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + text);
    return pngChunk("zTXt", QByteArray("Comment\0\0", 9) + text);
}

// The PNG with `chunks` after its header chunk, or after its pixel data, just before its end chunk.
inline QByteArray withPngChunks(const QByteArray &png, const QByteArray &chunks, bool afterPixels = false)
{
    constexpr qsizetype kAfterHeader = 8 + 12 + 13; // the signature and the header chunk
    return QByteArray(png).insert(afterPixels ? png.size() - 12 : kAfterHeader, chunks);
}
