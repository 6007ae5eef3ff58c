/*
 * Runs bytes through zlib as they arrive and gathers the output in fixed-size blocks. append()
 * takes the checksum and length from the plain bytes before compress() deflates them. finish()
 * writes out what zlib still holds and frees the stream, so append() must not follow it. inflate()
 * turns such blocks back with a stream of its own.
 */
#include "DeflatedPart.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {

constexpr qsizetype kBlockBytes = 64 * 1024;

} // namespace

struct DeflatedPart::Stream
{
    z_stream z{};
};

DeflatedPart::DeflatedPart()
    : m_stream(std::make_unique<Stream>())
{
    // Raw deflate, as a zip entry holds it: no zlib header, no trailer.
    deflateInit2(&m_stream->z, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    m_crc = quint32(crc32(0, nullptr, 0));
}

DeflatedPart::~DeflatedPart()
{
    if (m_stream)
        deflateEnd(&m_stream->z);
}

void DeflatedPart::append(const char *data, qsizetype size)
{
    while (size > 0) {
        // zlib counts input in a uInt, so longer input goes in steps of at most INT_MAX bytes.
        const qsizetype step = std::min<qsizetype>(size, INT_MAX);
        m_crc = quint32(crc32(m_crc, reinterpret_cast<const Bytef *>(data), uInt(step)));
        m_size += step;
        compress(data, step, false);
        data += step;
        size -= step;
    }
}

void DeflatedPart::finish()
{
    if (!m_stream)
        return;
    compress(nullptr, 0, true);
    deflateEnd(&m_stream->z);
    m_stream.reset();
    if (!m_deflated.isEmpty())
        m_deflated.last().squeeze();
}

qint64 DeflatedPart::heldBytes() const
{
    qint64 bytes = 0;
    for (const QByteArray &block : m_deflated)
        bytes += block.capacity();
    return bytes;
}

void DeflatedPart::compress(const char *data, qsizetype size, bool last)
{
    z_stream &z = m_stream->z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    // Space left in the block means zlib has taken all the input, or ended the stream when `last`;
    // a full block may mean more output, so another follows.
    do {
        if (m_deflated.isEmpty() || m_deflated.last().size() == kBlockBytes) {
            m_deflated.append(QByteArray());
            m_deflated.last().reserve(kBlockBytes);
        }
        QByteArray &block = m_deflated.last();
        const qsizetype at = block.size();
        const qsizetype step = kBlockBytes - at;
        block.resize(kBlockBytes);
        z.next_out = reinterpret_cast<Bytef *>(block.data() + at);
        z.avail_out = uInt(step);
        ::deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        // With 1000 bytes in the block and 300 more produced, avail_out is 64236 and the size goes
        // from 65536 back to 1300.
        block.resize(block.size() - qsizetype(z.avail_out));
    } while (z.avail_out == 0);
}

bool DeflatedPart::inflate(const QList<QByteArray> &deflated, qint64 size, QByteArray *bytes)
{
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    bytes->resize(qsizetype(size));
    z.next_out = reinterpret_cast<Bytef *>(bytes->data());
    z.avail_out = uInt(size);
    int result = Z_OK;
    for (const QByteArray &block : deflated) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData()));
        z.avail_in = uInt(block.size());
        result = ::inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK)
            break;
    }
    inflateEnd(&z);
    // Blocks cut short never reach Z_STREAM_END; output space left over means fewer bytes than
    // `size` came out.
    return result == Z_STREAM_END && z.avail_out == 0;
}
