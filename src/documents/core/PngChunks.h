#pragma once

#include <QByteArray>

// A PNG file's chunks, walked by their framing alone (each one's length, type and CRC) before
// anything decodes the file. Qt's PNG reader has libpng inflate every text chunk, up to 8 MB each,
// and keeps some copies of each text besides (50 compressed texts of 7.7 kB: 2 GB, 12 s); it has no
// option to leave them. So the decoder is given only the chunks the picture is drawn from: what
// else a file holds costs no more than the walk past it, which reads the eight bytes heading each chunk.
namespace PngChunks {

struct Walk
{
    // The header chunk first, then chunks each lying whole within the file (a length past its end
    // is damage), with pixel data among them, up to the end chunk; whatever follows that is not
    // the picture's. Whether the pixel data is whole, the decoder tells.
    bool whole = false;
    // Chunks besides the picture's own (IHDR, PLTE, IDAT, IEND): colours, transparency, texts,
    // camera and program data, up to the end chunk or the damage.
    int ancillary = 0;
    // Of them, the texts a writer compressed (zTXt, and iTXt with its compression flag set).
    int compressedTexts = 0;
    // Of them, those the decoder is not given (withoutUnusedChunks).
    int unused = 0;
    // A transparent colour (tRNS) before the pixel data.
    bool transparentColour = false;
};

// `png` starts with the PNG signature.
Walk walk(const QByteArray &png);

// The file with only the chunks its decoder is given: the picture's own and any other critical
// chunk (which the decoder refuses), and the first of each chunk that tells the picture's colours
// or transparency (tRNS, gAMA, cHRM, sRGB, iCCP, of which libpng inflates a profile once, up to
// 8 MB) or its pixels' size (pHYs). Texts, times, camera and program data, suggested palettes,
// animation frames and chunks of no public kind go: the decoder uses none of them for a pixel.
// Chunks kept are moved down in place, as the bytes are taken; a file the walk does not find whole
// is returned as it is.
QByteArray withoutUnusedChunks(QByteArray png);

} // namespace PngChunks
