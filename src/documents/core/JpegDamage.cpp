#include "JpegDamage.h"

#include "PictureLayout.h"

#include <QList>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

namespace JpegDamage {

namespace {

// libjpeg's error manager, with what it told and which components the scans held, and the source
// that feeds it the file. libjpeg holds a pointer to `manager`, the first member, so its callbacks
// reach the rest through it.
struct Listener
{
    jpeg_error_mgr manager;
    jpeg_progress_mgr progress;
    jpeg_source_mgr source;
    std::jmp_buf failed;
    QByteArrayView file;
    QList<qsizetype> dataEnds; // where zeros are served before the marker, sorted
    QByteArray zeros;
    qsizetype served = 0; // of the file
    qsizetype nextEnd = 0; // in dataEnds
    bool servingZeros = false;
    int paddingsLeft = 0; // of the data ends, where the decoder took fewer zeros than were served
    int damageWarnings = 0;
    unsigned scannedComponents = 0; // a bit for each component index
    bool decodedWhole = false;
};

Listener *listenerOf(j_common_ptr info)
{
    return reinterpret_cast<Listener *>(info->err);
}

Listener *listenerOf(j_decompress_ptr info)
{
    return listenerOf(reinterpret_cast<j_common_ptr>(info));
}

// The file in pieces, with the zeros served after each end of coded data, so that no copy of the
// file is made however many restart markers it holds.
boolean servePiece(j_decompress_ptr info)
{
    Listener &listener = *listenerOf(info);
    jpeg_source_mgr &source = listener.source;
    const bool atEnd = listener.nextEnd < listener.dataEnds.size() && listener.served == listener.dataEnds[listener.nextEnd];
    if (atEnd && !listener.servingZeros) {
        ++listener.nextEnd;
        listener.servingZeros = true;
        source.next_input_byte = reinterpret_cast<const JOCTET *>(listener.zeros.constData());
        source.bytes_in_buffer = size_t(listener.zeros.size());
        return TRUE;
    }
    listener.servingZeros = false;
    const qsizetype end = listener.nextEnd < listener.dataEnds.size() ? listener.dataEnds[listener.nextEnd] : listener.file.size();
    if (listener.served == end) {
        // As libjpeg's own memory source does: warned of, and an end marker in place of what is missing.
        static const JOCTET endMarker[] = {0xFF, JPEG_EOI};
        WARNMS(info, JWRN_JPEG_EOF);
        source.next_input_byte = endMarker;
        source.bytes_in_buffer = 2;
        return TRUE;
    }
    source.next_input_byte = reinterpret_cast<const JOCTET *>(listener.file.data()) + listener.served;
    source.bytes_in_buffer = size_t(end - listener.served);
    listener.served = end;
    return TRUE;
}

void skipBytes(j_decompress_ptr info, long count)
{
    jpeg_source_mgr &source = *info->src;
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        servePiece(info);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
    }
}

void noSourceStep(j_decompress_ptr) {}

// Where the decoder stands in the file; -1 among the zeros served.
qsizetype position(const Listener &listener)
{
    return listener.servingZeros ? -1 : listener.served - qsizetype(listener.source.bytes_in_buffer);
}

// How many of the `most` bytes of the file before `at` are zeros, counted back from `at`.
qsizetype zerosBefore(QByteArrayView file, qsizetype at, qsizetype most)
{
    qsizetype zeros = 0;
    while (zeros < most && zeros < at && file[at - zeros - 1] == 0)
        ++zeros;
    return zeros;
}

bool isDataEnd(const Listener &listener, qsizetype at)
{
    return at >= 0 && listener.nextEnd > 0 && listener.dataEnds[listener.nextEnd - 1] == at;
}

// libjpeg skipped `skipped` bytes before the marker at `at`. After an arithmetic-coded scan's data
// or restart interval, the zeros served before it and the zeros of the file just before them are
// all one to the decoder: it took too many when it left no more than the file's own.
void hearSkipped(Listener *listener, qsizetype at, qsizetype skipped, uint marker)
{
    const qsizetype fileZeros = zerosBefore(listener->file, qMax<qsizetype>(at, 0), skipped);
    if (isDataEnd(*listener, at)) {
        if (skipped > listener->zeros.size() + fileZeros)
            ++listener->damageWarnings;
        else if (fileZeros < skipped)
            ++listener->paddingsLeft;
    } else if (marker != JPEG_EOI || fileZeros < skipped) {
        ++listener->damageWarnings;
    }
}

// A warning is damage unless it is of zeros before a marker (see hearSkipped). Trace messages (a
// level of 0 and above) are not heard.
void hearMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    Listener *listener = listenerOf(info);
    const jpeg_error_mgr &manager = *info->err;
    if (manager.msg_code == JWRN_EXTRANEOUS_DATA)
        hearSkipped(listener, position(*listener), manager.msg_parm.i[0], uint(manager.msg_parm.i[1]));
    else
        ++listener->damageWarnings;
}

// Called as each scan is read (and as rows are given): the scan's components are noted.
void noteScan(j_common_ptr info)
{
    const auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    for (int i = 0; i < decompress->comps_in_scan; ++i)
        listenerOf(info)->scannedComponents |= 1u << decompress->cur_comp_info[i]->component_index;
}

[[noreturn]] void stopDecoding(j_common_ptr info)
{
    std::longjmp(listenerOf(info)->failed, 1);
}

// Every component was in a scan and, when progressive, every coefficient of each was refined to
// its last bit (libjpeg keeps the bit still missing, or -1 when none came).
bool wholeDecoded(const jpeg_decompress_struct &info, unsigned scannedComponents)
{
    if (scannedComponents != (1u << info.num_components) - 1)
        return false;
    if (!info.progressive_mode)
        return true;
    for (int c = 0; c < info.num_components; ++c) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (info.coef_bits[c][k] != 0)
                return false;
        }
    }
    return true;
}

// Reads every scan and every row, or stops where libjpeg fails. No object here needs its
// destructor run, so the jump out of libjpeg leaves nothing behind. Whether the picture was decoded
// whole is read before the end, which frees what libjpeg keeps of it.
bool decode(jpeg_decompress_struct *info, Listener *listener)
{
    if (setjmp(listener->failed))
        return false;
    jpeg_read_header(info, TRUE);
    info->scale_num = 1;
    info->scale_denom = 8;
    jpeg_start_decompress(info);
    const JDIMENSION rowBytes = info->output_width * JDIMENSION(info->output_components);
    JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, rowBytes, 1);
    while (info->output_scanline < info->output_height)
        jpeg_read_scanlines(info, row, 1);
    listener->decodedWhole = wholeDecoded(*info, listener->scannedComponents);
    jpeg_finish_decompress(info);
    return true;
}

// In arithmetic coding a scan's encoder leaves off the zero bytes its last codes end in, and the
// decoder, once it meets the marker after the data, is fed zeros in their place without a warning.
// A scan or a restart interval cut short before a marker is fed them as well, for every code it
// lost, and so is one whose lost bytes were zeroed. So zeros are served after each run of data, one
// more than a sound run may take, and a run that takes them all, with the file's own zeros before
// them, was cut.
// A sound run takes the bytes its last codes were flushed to and, when it ends in a plain area,
// what those codes cost: some bytes while the few choices they make settle, then a byte for about
// every million blocks. Hence 32 bytes, and one for each million pixels. (Sound files took 2 to 16
// up to 35 million pixels, 79 a plain white one of 200 million; pictures cut at 10 % to 99 % of
// their last scan took 130 to thousands.)
QByteArray zerosAfterData(const PictureLayout &layout)
{
    return QByteArray(33 + qint64(layout.size.width()) * layout.size.height() / 1'000'000, '\0');
}

} // namespace

bool isDamaged(const QByteArray &jpeg)
{
    Listener listener;
    const PictureLayout layout = PictureLayout::of(jpeg);
    if (layout.arithmetic) {
        listener.dataEnds = layout.dataEnds;
        listener.zeros = zerosAfterData(layout);
    }
    listener.file = jpeg;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&listener.manager);
    listener.manager.error_exit = stopDecoding;
    listener.manager.emit_message = hearMessage;
    listener.progress.progress_monitor = noteScan;
    listener.source.init_source = noSourceStep;
    listener.source.fill_input_buffer = servePiece;
    listener.source.skip_input_data = skipBytes;
    listener.source.resync_to_restart = jpeg_resync_to_restart;
    listener.source.term_source = noSourceStep;
    listener.source.bytes_in_buffer = 0;
    jpeg_create_decompress(&info);
    info.progress = &listener.progress;
    info.src = &listener.source;
    const bool decoded = decode(&info, &listener);
    jpeg_destroy_decompress(&info);
    // A file libjpeg cannot decode is refused when it is read.
    return listener.damageWarnings > 0
           || (decoded && (!listener.decodedWhole || listener.paddingsLeft < listener.dataEnds.size()));
}

} // namespace JpegDamage
