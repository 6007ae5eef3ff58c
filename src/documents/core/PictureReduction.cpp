#include "PictureReduction.h"

#include <QBuffer>
#include <QImageReader>

namespace PictureReduction {

namespace {

// a * b / c, to the nearest whole number, at least 1.
int scaledSide(qint64 a, qint64 b, qint64 c)
{
    return int(qMax<qint64>(1, (a * b * 2 + c) / (2 * c)));
}

} // namespace

QSize fittedSize(const QSize &source, const QSize &box)
{
    if (source.width() <= box.width() && source.height() <= box.height())
        return source;
    // The side that overshoots its limit by more decides the factor.
    if (qint64(source.width()) * box.height() >= qint64(source.height()) * box.width())
        return {box.width(), scaledSide(source.height(), box.width(), source.width())};
    return {scaledSide(source.width(), box.height(), source.height()), box.height()};
}

QImage reduced(const QImage &source, const QSize &box)
{
    const QSize size = fittedSize(source.size(), box);
    if (size == source.size())
        return source;
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage readFitted(QImageReader &reader, const QSize &box)
{
    const QSize source = reader.size();
    const bool turned = reader.autoTransform() && (reader.transformation() & QImageIOHandler::TransformationRotate90);
    const QSize target = turned ? fittedSize(source.transposed(), box).transposed() : fittedSize(source, box);
    if (target != source)
        reader.setScaledSize(target);
    return reader.read();
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 85))
        return {};
    return bytes;
}

} // namespace PictureReduction
