#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

// What a picture file's bytes tell before it is decoded: its kind, whether its pixel data is all
// there, and how much of the whole picture its decoder holds while it reads.
struct PictureLayout
{
    enum class Kind { Other, Jpeg, Png, Bmp };

    Kind kind = Kind::Other;
    QSize size;
    // A JPEG reaches its end-of-image marker, with nothing between its segments but short runs of
    // padding (whether its scans hold the whole picture, its decoder tells); a BMP holds every row
    // it declares; a PNG's chunks each lie within the file, up to its end chunk (PngChunks).
    bool whole = false;
    // What the decoder keeps of the whole picture besides the reduced one it gives: for a JPEG that
    // is progressive, or whose first scan lacks components, its coefficients (two bytes a sample);
    // for a BMP or a PNG other than an 8-bit colour one that is not interlaced, the picture at the
    // depth its decoder holds it: a bit a pixel for black and white, a byte for grey or a palette,
    // four bytes for other BMPs; for PNGs two for 16-bit grey (eight with a transparent colour), four
    // for interlaced colour, eight for 16-bit colour.
    // 0 when the picture is reduced row by row.
    qint64 heldBytes = 0;
    // Short runs of bytes between a JPEG's segments that belong to none, as a writer may pad. The
    // decoder skips them at no pixel's cost but warns of them, as it warns of damage.
    int strayRuns = 0;
    // A JPEG's scans up to its end-of-image marker, counted before any is decoded.
    int scans = 0;
    // A JPEG's other segments up to that marker (tables, comments, application data), counted so too.
    int segments = 0;
    // Whether a JPEG's scans are arithmetic coded, where the decoder reads zeros past a scan's data.
    bool arithmetic = false;
    // Where each scan's coded data ends, and in an arithmetic-coded one each restart interval's: the
    // first byte of the marker after it, fill bytes and all.
    QList<qsizetype> dataEnds;
    // A PNG counts its chunks besides the picture's own (IHDR, PLTE, IDAT, IEND) in `segments`,
    // before any is decoded; of them, the texts a writer compressed, and those its decoder is not
    // given (PngChunks::withoutUnusedChunks).
    int compressedTexts = 0;
    int unusedChunks = 0;

    static PictureLayout of(const QByteArray &bytes);
    // The file with those runs cut out, so that any warning its decoder gives is of damage. Other
    // kinds are returned as they are.
    static QByteArray withoutStrayBytes(QByteArray bytes);
    // The decoder's format name; empty for other kinds.
    QByteArray format() const;
};
