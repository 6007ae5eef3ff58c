#include "PngChunks.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace PngChunks {

namespace {

constexpr qsizetype kSignatureBytes = 8;
// A chunk's length, its type and, after its data, its CRC.
constexpr qsizetype kFramingBytes = 12;
constexpr quint32 kLongestChunk = 0x7FFFFFFF; // the PNG standard's limit
constexpr quint32 kHeaderBytes = 13;
// The longest keyword, with the zero byte that ends it.
constexpr qsizetype kLongestKeyword = 80;

constexpr quint32 typeCode(const char (&name)[5])
{
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 | quint32(uchar(name[2])) << 8 | uchar(name[3]);
}

constexpr quint32 kHeader = typeCode("IHDR");
constexpr quint32 kPixels = typeCode("IDAT");
constexpr quint32 kEnd = typeCode("IEND");
constexpr quint32 kTransparency = typeCode("tRNS");
constexpr quint32 kCompressedText = typeCode("zTXt");
constexpr quint32 kInternationalText = typeCode("iTXt");

// The ancillary chunks the decoder is given, the first of each: what tells the picture's colours
// or transparency, and its pixels' size.
constexpr quint32 kKeptAncillary[] = {kTransparency, typeCode("gAMA"), typeCode("cHRM"), typeCode("sRGB"),
                                      typeCode("iCCP"), typeCode("pHYs")};

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

bool isLetter(uint c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isChunkType(quint32 type)
{
    return isLetter(type >> 24) && isLetter(type >> 16 & 0xFF) && isLetter(type >> 8 & 0xFF) && isLetter(type & 0xFF);
}

// A critical chunk's type starts with a capital letter.
bool isAncillary(quint32 type)
{
    return (type >> 24 & 0x20) != 0;
}

// Whether an international text's data, of `length` bytes from `at`, says it is compressed: the
// flag follows its keyword. One whose keyword has no end is counted so too.
bool isCompressedText(const QByteArray &png, qsizetype at, qsizetype length)
{
    const char *data = png.constData() + at;
    const void *keywordEnd = std::memchr(data, 0, size_t(qMin(length, kLongestKeyword)));
    if (!keywordEnd)
        return true;
    const qsizetype flagAt = static_cast<const char *>(keywordEnd) - data + 1;
    return flagAt >= length || data[flagAt] != 0;
}

// Told each chunk, from its length field to its CRC, and whether the decoder is given it.
using ChunkSeen = std::function<void(qsizetype at, qsizetype size, bool kept)>;

Walk walkChunks(const QByteArray &png, const ChunkSeen &seen)
{
    Walk walk;
    bool pixels = false;
    uint keptKinds = 0; // a bit for each of kKeptAncillary already kept
    for (qsizetype at = kSignatureBytes; at <= png.size() - kFramingBytes;) {
        const quint32 length = bigEndian32(png, at);
        const quint32 type = bigEndian32(png, at + 4);
        if (length > kLongestChunk || qsizetype(length) > png.size() - at - kFramingBytes || !isChunkType(type))
            return walk;
        if ((at == kSignatureBytes) != (type == kHeader) || (type == kHeader && length != kHeaderBytes))
            return walk;
        const qsizetype size = kFramingBytes + qsizetype(length);
        bool kept = true;
        if (isAncillary(type)) {
            ++walk.ancillary;
            if (type == kCompressedText || (type == kInternationalText && isCompressedText(png, at + 8, length)))
                ++walk.compressedTexts;
            const auto kind = std::find(std::begin(kKeptAncillary), std::end(kKeptAncillary), type);
            const uint bit = kind == std::end(kKeptAncillary) ? 0 : 1u << (kind - std::begin(kKeptAncillary));
            kept = bit != 0 && (keptKinds & bit) == 0;
            keptKinds |= bit;
            if (!kept)
                ++walk.unused;
            if (type == kTransparency && !pixels)
                walk.transparentColour = true;
        }
        pixels = pixels || type == kPixels;
        seen(at, size, kept);
        if (type == kEnd) {
            walk.whole = pixels;
            return walk;
        }
        at += size;
    }
    return walk;
}

} // namespace

Walk walk(const QByteArray &png)
{
    return walkChunks(png, [](qsizetype, qsizetype, bool) {});
}

QByteArray withoutUnusedChunks(QByteArray png)
{
    if (!walk(png).whole)
        return png;
    // The walk reads only from the chunk it tells of on, so the chunks kept move down in place behind it.
    qsizetype kept = kSignatureBytes;
    char *data = png.data();
    walkChunks(png, [&](qsizetype at, qsizetype size, bool keep) {
        if (!keep)
            return;
        if (at != kept)
            std::memmove(data + kept, data + at, size_t(size));
        kept += size;
    });
    png.truncate(kept);
    return png;
}

} // namespace PngChunks
