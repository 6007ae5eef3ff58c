#pragma once

#include <QByteArray>
#include <QString>

// Notes whether the hourglass is up each time a picture of its own is probed or decoded, through an
// image plugin of the test program that reads PNGs of its own: the program reads one as any PNG.
class PictureReadWatch
{
public:
    PictureReadWatch();
    ~PictureReadWatch();
    PictureReadWatch(const PictureReadWatch &) = delete;
    PictureReadWatch &operator=(const PictureReadWatch &) = delete;

    // The file of a small PNG that only this watch decodes.
    static QByteArray picture();
    // A file of the watch's own kind, no PNG: only a reader that asked every plugin to guess would
    // take it for a picture, and the watch notes that guess.
    static QByteArray otherKind();

    int noted() const;
    int withoutHourglass() const;
    // For a failure message: how many of the noted moments showed the arrow.
    QString summary() const;
};
