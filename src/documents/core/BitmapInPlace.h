#pragma once

#include <QByteArray>
#include <QImage>

// An uncompressed BMP of one or eight bits a pixel holds its rows as a black-and-white or palette
// picture does, each padded to whole 32-bit words. Such a file is read as a picture over its own
// bytes, its rows moved into place within them, so that nothing but the file holds the whole
// picture: a scanned page costs what its file does, where the decoder would hold it a second time.
namespace BitmapInPlace {

// The picture over `bytes`, which must outlive it and are changed; a null image for any other BMP,
// and for one whose rows or palette the file lacks: its decoder reads or refuses those.
QImage picture(QByteArray &bytes);

} // namespace BitmapInPlace
