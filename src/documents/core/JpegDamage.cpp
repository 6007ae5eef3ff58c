#include "JpegDamage.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

namespace JpegDamage {

namespace {

// The most zero bytes a device is taken to pad with before the end marker.
constexpr long kLongestPadding = 16;

// libjpeg's error manager, with what it told. libjpeg holds a pointer to `manager`, the first
// member, so its callbacks reach the rest through it.
struct Listener
{
    jpeg_error_mgr manager;
    std::jmp_buf failed;
    const unsigned char *start = nullptr;
    bool paddedEnd = false; // the first warning was of zero bytes before the end marker
};

Listener *listenerOf(j_common_ptr info)
{
    return reinterpret_cast<Listener *>(info->err);
}

// The bytes libjpeg skipped before a marker end where it stands when it warns of them.
bool skippedZeros(const Listener &listener, const unsigned char *at, long count)
{
    if (count > kLongestPadding || at - listener.start < count)
        return false;
    for (const unsigned char *byte = at - count; byte < at; ++byte) {
        if (*byte != 0)
            return false;
    }
    return true;
}

// A warning: counted, and the first one told apart when it is of padding before the end marker.
// Trace messages (a level of 0 and above) are not heard.
void hearMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    Listener *listener = listenerOf(info);
    const jpeg_error_mgr &manager = listener->manager;
    listener->paddedEnd = manager.num_warnings == 0 && manager.msg_code == JWRN_EXTRANEOUS_DATA
                          && manager.msg_parm.i[1] == 0xD9
                          && skippedZeros(*listener, reinterpret_cast<j_decompress_ptr>(info)->src->next_input_byte,
                                          manager.msg_parm.i[0]);
    ++listener->manager.num_warnings;
}

[[noreturn]] void stopDecoding(j_common_ptr info)
{
    std::longjmp(listenerOf(info)->failed, 1);
}

// Reads every scan and every row, or stops where libjpeg fails. No object here needs its
// destructor run, so the jump out of libjpeg leaves nothing behind.
void decode(jpeg_decompress_struct *info, Listener *listener, const QByteArray &jpeg)
{
    if (setjmp(listener->failed))
        return;
    jpeg_mem_src(info, listener->start, static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(info, TRUE);
    info->scale_num = 1;
    info->scale_denom = 8;
    jpeg_start_decompress(info);
    const JDIMENSION rowBytes = info->output_width * JDIMENSION(info->output_components);
    JSAMPARRAY row = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, rowBytes, 1);
    while (info->output_scanline < info->output_height)
        jpeg_read_scanlines(info, row, 1);
    jpeg_finish_decompress(info);
}

} // namespace

Finding of(const QByteArray &jpeg)
{
    Listener listener;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&listener.manager);
    listener.manager.error_exit = stopDecoding;
    listener.manager.emit_message = hearMessage;
    listener.start = reinterpret_cast<const unsigned char *>(jpeg.constData());
    jpeg_create_decompress(&info);
    decode(&info, &listener, jpeg);
    jpeg_destroy_decompress(&info);
    // A file libjpeg cannot decode is refused when it is read.
    if (listener.manager.num_warnings == 0)
        return Finding::None;
    return listener.manager.num_warnings == 1 && listener.paddedEnd ? Finding::PaddedEnd : Finding::Damage;
}

} // namespace JpegDamage
