#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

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

