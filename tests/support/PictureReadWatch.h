#pragma once

#include <QByteArray>
#include <QString>

// Notes whether the hourglass is up each time a picture of its own kind is probed or decoded,
// through an image plugin of the test program: the program reads it as it reads any picture.
class PictureReadWatch
{
public:
    PictureReadWatch();
    ~PictureReadWatch();
    PictureReadWatch(const PictureReadWatch &) = delete;
    PictureReadWatch &operator=(const PictureReadWatch &) = delete;

    // The file of a small picture that only this watch decodes.
    static QByteArray picture();

    int noted() const;
    int withoutHourglass() const;
    // For a failure message: how many of the noted moments showed the arrow.
    QString summary() const;
};
