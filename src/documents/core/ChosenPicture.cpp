#include "ChosenPicture.h"

#include "BitmapInPlace.h"
#include "JpegDamage.h"
#include "PictureLayout.h"
#include "PictureReduction.h"
#include "PngChunks.h"

#include <QBuffer>
#include <QImageReader>

#include <string_view>

namespace ChosenPicture {

namespace {

constexpr qint64 kMegabyte = 1024 * 1024;

Reading refused(const QString &text)
{
    return {QImage(), text};
}

// A refusal naming its cause and what cannot be done; for a picture to add, what helps.
Reading refused(const QString &cause, Use use, const QString &cure)
{
    return refused(cause + (use == Use::Add ? QStringLiteral("，不能添加。") + cure : QStringLiteral("，不能显示。")));
}

Reading unreadable()
{
    return refused(QStringLiteral("无法读取这个图片文件。"));
}

Reading damaged(Use use)
{
    return refused(QStringLiteral("这个图片文件不完整或已损坏"), use, QStringLiteral("请重新扫描或复制完整后再添加。"));
}

Reading otherFormat(Use use)
{
    if (use == Use::Add)
        return refused(QStringLiteral("只能添加JPEG、PNG或BMP格式的图片，请另存为这几种格式后再添加。"));
    return refused(QStringLiteral("这个图片文件不是JPEG、PNG或BMP格式"), use, {});
}

// A picture of a kind other programs save, told by its file's own signature, as a program reading
// the kind itself tells it. Asking Qt instead would have every image plug-in installed probe the bytes.
bool isOtherPicture(const QByteArray &bytes)
{
    using namespace std::string_view_literals;
    static constexpr std::string_view kStarts[] = {
        "GIF87a"sv, "GIF89a"sv,
        "II*\0"sv, "MM\0*"sv, "II+\0"sv, "MM\0+"sv, // TIFF, BigTIFF, and the camera raw files built on them
        "\0\0\0\x0CjP  \r\n\x87\n"sv, "\xFF\x4F\xFF\x51"sv, // JPEG 2000, in its box or bare
        "\0\0\0\x0CJXL \r\n\x87\n"sv, "\xFF\x0A"sv, // JPEG XL, in its box or bare
        "8BPS"sv, // Photoshop
        "\0\0\1\0"sv, "\0\0\2\0"sv, // icons and cursors
    };
    // HEIF (HEIC, AVIF) by its file type box's brand.
    static constexpr std::string_view kBrands[] = {"heic"sv, "heix"sv, "hevc"sv, "hevx"sv, "heim"sv, "heis"sv,
                                                   "mif1"sv, "msf1"sv, "avif"sv, "avis"sv};
    const QByteArrayView file(bytes);
    const auto startsWith = [&](qsizetype at, std::string_view start) {
        return file.size() >= at && file.sliced(at).startsWith(QByteArrayView(start.data(), qsizetype(start.size())));
    };
    for (const std::string_view start : kStarts) {
        if (startsWith(0, start))
            return true;
    }
    if (startsWith(0, "RIFF"sv) && startsWith(8, "WEBP"sv))
        return true;
    if (startsWith(4, "ftyp"sv)) {
        for (const std::string_view brand : kBrands) {
            if (startsWith(8, brand))
                return true;
        }
    }
    return false;
}

// How a picture of this kind is saved so that it is reduced row by row while read.
QString lighterForm(PictureLayout::Kind kind)
{
    switch (kind) {
    case PictureLayout::Kind::Jpeg: return QStringLiteral("请另存为普通（非渐进式）JPEG图片或缩小后再添加。");
    case PictureLayout::Kind::Png: return QStringLiteral("请另存为普通（非隔行扫描、8位彩色）PNG图片或缩小后再添加。");
    default: return QStringLiteral("请另存为JPEG或PNG图片，或缩小后再添加。");
    }
}

// Qt refuses a picture past its allocation limit, which it measures at four bytes a pixel whatever
// the picture's depth. One reduced while decoded stays within kMaxHeldBytes; for one decoded whole,
// what its decoder holds at its own depth was checked from the header before, so the limit lets a
// grey, palette or black-and-white page through for this read.
QImage readFitted(QImageReader &reader, const PictureLayout &layout, const QSize &box)
{
    const int previousLimit = QImageReader::allocationLimit();
    const QSize size = layout.size;
    const qint64 atFourBytes = layout.heldBytes > 0 ? qint64(size.width()) * size.height() * 4 : 0;
    QImageReader::setAllocationLimit(int((qMax(kMaxHeldBytes, atFourBytes) + kMegabyte - 1) / kMegabyte));
    const QImage picture = PictureReduction::readFitted(reader, size, box);
    QImageReader::setAllocationLimit(previousLimit);
    return picture;
}

// The picture fitted to the box, apart from the bytes `picture` may lie over.
QImage fitted(const QImage &picture, const QSize &box)
{
    const QSize size = PictureReduction::fittedSize(picture.size(), box);
    return size == picture.size() ? picture.copy() : PictureReduction::reducedByRows(picture, size);
}

} // namespace

Reading read(QByteArray bytes, const QSize &box, Use use)
{
    const PictureLayout layout = PictureLayout::of(bytes);
    if (layout.kind == PictureLayout::Kind::Other)
        return isOtherPicture(bytes) ? otherFormat(use) : unreadable();
    // A decoder fills what is missing with grey and says nothing.
    // Counted from the bytes, so that neither decoder spends its time on the scans.
    if (!layout.whole || layout.scans > kMaxScans)
        return damaged(use);
    if (layout.segments > kMaxSegments)
        return refused(QStringLiteral("这个图片文件除图像数据外还有 %1 个附加段（注释、拍摄信息等），超过了 %2 个的上限")
                           .arg(layout.segments)
                           .arg(kMaxSegments),
                       use, QStringLiteral("请用图片软件另存后再添加。"));
    // Never given to the decoder, nor inflated: refused for their number alone.
    if (layout.compressedTexts > kMaxCompressedTexts)
        return refused(QStringLiteral("这个图片文件带有 %1 段压缩的文字信息（说明、拍摄信息等），超过了 %2 段的上限")
                           .arg(layout.compressedTexts)
                           .arg(kMaxCompressedTexts),
                       use, QStringLiteral("请用图片软件另存后再添加。"));
    // The header's size: the reader gives a BMP stored top down a negative height.
    const QSize size = layout.size;
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels)
        return refused(QStringLiteral("图片尺寸为 %1 × %2 像素，超过了 %3 亿像素的上限")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(kMaxPixels / 100000000),
                       use, {});
    if (layout.heldBytes > kMaxHeldBytes)
        return refused(QStringLiteral("图片尺寸为 %1 × %2 像素，这种图片读取时需要约 %3 MB 内存，超过了 %4 MB 的上限")
                           .arg(size.width())
                           .arg(size.height())
                           .arg((layout.heldBytes + kMegabyte - 1) / kMegabyte)
                           .arg(kMaxHeldBytes / kMegabyte),
                       use, lighterForm(layout.kind));
    if (layout.kind == PictureLayout::Kind::Bmp && size.isValid()) {
        if (const QImage inPlace = BitmapInPlace::picture(bytes); !inPlace.isNull())
            return {fitted(inPlace, box), {}};
    }
    if (layout.strayRuns > 0)
        bytes = PictureLayout::withoutStrayBytes(std::move(bytes));
    // Texts and other data the PNG decoder would inflate or keep, changing no pixel.
    if (layout.unusedChunks > 0)
        bytes = PngChunks::withoutUnusedChunks(std::move(bytes));
    // What libjpeg itself says of the file, heard before Qt decodes it.
    if (layout.kind == PictureLayout::Kind::Jpeg && JpegDamage::isDamaged(bytes))
        return damaged(use);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, layout.format());
    // That kind's reader alone: no other plug-in is asked to guess, even should it refuse the file.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QImage picture = size.isValid() ? readFitted(reader, layout, box) : QImage();
    return picture.isNull() ? unreadable() : Reading{picture, {}};
}

} // namespace ChosenPicture
