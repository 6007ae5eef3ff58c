#pragma once

#include <QByteArray>

// What libjpeg says of a JPEG while it decodes the whole of it. Its warnings are heard through its
// own error manager, so no rule of the program's log can silence them. Stray bytes between
// segments, which cost no pixel but are warned of, are cut before (PictureLayout).
namespace JpegDamage {

// Whether libjpeg warned of damage or left part of the picture undecoded: a component no scan
// held, or, in a progressive picture, a coefficient not refined to its last bit (a scan or a table
// lost, or an end marker come early, of which libjpeg warns nothing), or an arithmetic-coded scan
// or restart interval cut short or zeroed at its end, which libjpeg decodes from zeros without a
// warning. Zero bytes after the last scan's data are no damage when every pixel was decoded before them.
// Decoded at an eighth of its size: every scan's data is still read, but the rows cost little.
bool isDamaged(const QByteArray &jpeg);

} // namespace JpegDamage
