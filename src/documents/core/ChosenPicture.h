#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A picture file the user chose to add, or one read back from the database to be shown, read
// already reduced to fit a box. Only whole JPEG, PNG and BMP pictures are read, within the same
// limits either way: a stored row may come from another program. Reading one takes at most about
// 250 MB, its file's bytes included (measured with the largest picture of each kind that is read):
// one reduced row by row while decoded takes little; one whose decoder keeps the whole picture (a
// progressive JPEG's coefficients, a BMP or a PNG decoded whole, a grey, palette or black-and-white
// one at its own depth) is read only when that stays within kMaxHeldBytes, and its reduction takes
// as much again at most. An uncompressed BMP of one or eight bits a pixel is read over its file's
// bytes (BitmapInPlace), holding nothing more.
// The kind is told by the file's own signature, and only the reader of that kind is asked to read
// it: no other image plug-in (GIF, ICO, SVG, TIFF, ... as installed) ever probes a chosen or stored file.
namespace ChosenPicture {

// A small file may claim a huge picture: refused from its header, before it is decoded.
inline constexpr qint64 kMaxPixels = 200'000'000;
inline constexpr qint64 kMaxHeldBytes = 128 * 1024 * 1024;
// A progressive JPEG's every scan passes over the picture, so a small file of one short scan repeated
// thousands of times holds its reader for long. libjpeg's progression writes 10 scans for a colour
// picture, 6 for grey and 18 for CMYK, and a sequential file has a scan for each component at most;
// 100 leaves room for any script an encoder is given.
inline constexpr int kMaxScans = 100;
// Qt's JPEG reader has libjpeg keep each comment and application segment in a list walked to its
// end for every new one, so its time grows with the square of their number (80 000 empty comments:
// 9 s). Sound files hold a few dozen segments besides their scans (at most 22 in 73 from many
// encoders), some more when each of the scans above brings its own tables, or a large colour
// profile or camera data comes in 64 kB pieces; 500 leaves room for all of them, and costs Qt well
// under a millisecond.
inline constexpr int kMaxSegments = 500;
// A PNG's chunks besides its picture's own count against kMaxSegments, and its decoder is given only
// those it draws the picture from (PngChunks): Qt's PNG reader has libpng inflate each text chunk, up
// to 8 MB, and keeps copies of it besides. Writers compress only their long texts (an XMP packet, the
// camera data and profiles ImageMagick and GIMP keep as text, Qt's texts of 40 characters or more),
// a handful at most; 32 leaves room for all of them.
inline constexpr int kMaxCompressedTexts = 32;

// What the picture is read for, which a refusal names.
enum class Use { Add, Show };

struct Reading
{
    QImage picture;
    QString refusal; // why it is not read, for the user; empty when it is
};

// The bytes are taken so that a JPEG's stray bytes are cut from them, and a BMP's rows turned, in
// place: bytes shared with a caller would be copied first. A refusal is checked from the bytes
// before anything decodes them, but for damage, which the JPEG decoder tells.
Reading read(QByteArray bytes, const QSize &box, Use use = Use::Add);

} // namespace ChosenPicture
