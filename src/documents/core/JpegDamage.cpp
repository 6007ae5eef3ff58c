#include "JpegDamage.h"

#include "PictureLayout.h"

#include <QList>

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

namespace JpegDamage {

namespace {

// libjpeg's error manager, with what it told and which components the scans held. libjpeg holds a
// pointer to `manager`, the first member, so its callbacks reach the rest through it.
struct Listener
{
    jpeg_error_mgr manager;
    jpeg_progress_mgr progress;
    std::jmp_buf failed;
    const unsigned char *start = nullptr;
    QList<qsizetype> paddedMarkers; // where zeros were put before them, sorted
    int paddingsLeft = 0; // of those, where the decoder left some zeros unread
    int damageWarnings = 0;
    unsigned scannedComponents = 0; // a bit for each component index
    bool decodedWhole = false;
};

Listener *listenerOf(j_common_ptr info)
{
    return reinterpret_cast<Listener *>(info->err);
}

// Whether the bytes libjpeg skipped before the marker where it stands are all zero. libjpeg reads a
// few bytes ahead of the scan's last code and skips those without a count, so the count cannot tell
// how many were padded, only that nothing but zeros was.
bool skippedZeros(const Listener &listener, const unsigned char *at, long count)
{
    if (at - listener.start < count)
        return false;
    for (const unsigned char *byte = at - count; byte < at; ++byte) {
        if (*byte != 0)
            return false;
    }
    return true;
}

// Where the decoder stands, from the start of the file.
qsizetype position(j_common_ptr info)
{
    return reinterpret_cast<j_decompress_ptr>(info)->src->next_input_byte - listenerOf(info)->start;
}

bool isPaddedMarker(j_common_ptr info)
{
    const QList<qsizetype> &padded = listenerOf(info)->paddedMarkers;
    return std::binary_search(padded.cbegin(), padded.cend(), position(info));
}

// Zeros skipped before the end marker, or before a marker the zeros were put before.
bool isZeroPadding(j_common_ptr info)
{
    const jpeg_error_mgr &manager = *info->err;
    return manager.msg_code == JWRN_EXTRANEOUS_DATA && (manager.msg_parm.i[1] == 0xD9 || isPaddedMarker(info))
           && skippedZeros(*listenerOf(info), reinterpret_cast<j_decompress_ptr>(info)->src->next_input_byte,
                           manager.msg_parm.i[0]);
}

// A warning is damage unless it is of zeros padded before a marker. Trace messages (a level of 0
// and above) are not heard.
void hearMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    if (!isZeroPadding(info))
        ++listenerOf(info)->damageWarnings;
    else if (isPaddedMarker(info))
        ++listenerOf(info)->paddingsLeft;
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
bool decode(jpeg_decompress_struct *info, Listener *listener, const QByteArray &jpeg)
{
    if (setjmp(listener->failed))
        return false;
    jpeg_mem_src(info, listener->start, static_cast<unsigned long>(jpeg.size()));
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
// A scan cut short before a marker is fed them as well, for every code it lost. So zeros are put
// after each scan's data, one more than a sound scan may take, and a scan that reads them all is cut.
// A sound scan takes the bytes its last codes were flushed to and, when it ends in a plain area,
// what those codes cost: some bytes while the few choices they make settle, then a byte for about
// every million blocks. Hence 32 bytes, and one for each million pixels. (Sound files took 2 to 16
// up to 35 million pixels, 79 a plain white one of 200 million; pictures cut at 10 % to 99 % of
// their last scan took 130 to thousands.)
QByteArray withZerosAfterScans(const QByteArray &jpeg, const PictureLayout &layout, QList<qsizetype> *paddedMarkers)
{
    const qsizetype zeros = 33 + qint64(layout.size.width()) * layout.size.height() / 1'000'000;
    QByteArray padded;
    padded.reserve(jpeg.size() + zeros * layout.scanEnds.size());
    qsizetype copied = 0;
    for (const qsizetype end : layout.scanEnds) {
        padded.append(jpeg.constData() + copied, end - copied).append(zeros, '\0');
        paddedMarkers->append(padded.size());
        copied = end;
    }
    return padded.append(jpeg.constData() + copied, jpeg.size() - copied);
}

} // namespace

bool isDamaged(const QByteArray &jpeg)
{
    Listener listener;
    const PictureLayout layout = PictureLayout::of(jpeg);
    const QByteArray file = layout.arithmetic ? withZerosAfterScans(jpeg, layout, &listener.paddedMarkers) : jpeg;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&listener.manager);
    listener.manager.error_exit = stopDecoding;
    listener.manager.emit_message = hearMessage;
    listener.progress.progress_monitor = noteScan;
    listener.start = reinterpret_cast<const unsigned char *>(file.constData());
    jpeg_create_decompress(&info);
    info.progress = &listener.progress;
    const bool decoded = decode(&info, &listener, file);
    jpeg_destroy_decompress(&info);
    // A file libjpeg cannot decode is refused when it is read.
    return listener.damageWarnings > 0
           || (decoded && (!listener.decodedWhole || listener.paddingsLeft < listener.paddedMarkers.size()));
}

} // namespace JpegDamage
