#pragma once

#include <QByteArray>

// What libjpeg says of a JPEG while it decodes the whole of it. Its warnings are heard through its
// own error manager, so no rule of the program's log can silence them. Stray bytes between
// segments, which cost no pixel but are warned of, are cut before (PictureLayout).
namespace JpegDamage {

enum class Finding {
    None,
    // The one warning is of a few zero bytes before the end marker, after the last scan's data: a
    // device that pads its files so. Saved again by a picture program, the file is whole.
    PaddedEnd,
    Damage,
};

// Decoded at an eighth of its size: every scan's data is still read, but the rows cost little.
Finding of(const QByteArray &jpeg);

} // namespace JpegDamage
