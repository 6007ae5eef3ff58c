#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

// A part's bytes deflated as they are written, as a zip entry holds them, so that a large sheet
// is never held whole: only the deflated bytes, the length and the checksum stay.
class DeflatedPart
{
public:
    // libzip would deflate at level 9: three times slower on a large sheet, for 0.2% smaller.
    static constexpr int kCompressionLevel = 6;

    DeflatedPart();
    ~DeflatedPart();
    DeflatedPart(const DeflatedPart &) = delete;
    DeflatedPart &operator=(const DeflatedPart &) = delete;

    void append(const char *data, qsizetype size);
    void append(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    // Ends the stream; nothing is appended after.
    void finish();

    // The deflated bytes, in blocks of 64 kB: one array grown to hold them all would take up to twice
    // their size, and copy them as it grows.
    const QList<QByteArray> &deflated() const { return m_deflated; }
    // What the deflated bytes take in memory, the block being filled whole.
    qint64 heldBytes() const;
    quint32 crc() const { return m_crc; }
    qint64 size() const { return m_size; }

    // The bytes written, inflated again from `deflated`; false when they are damaged.
    static bool inflate(const QList<QByteArray> &deflated, qint64 size, QByteArray *bytes);

private:
    void compress(const char *data, qsizetype size, bool last);

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    QList<QByteArray> m_deflated;
    quint32 m_crc = 0;
    qint64 m_size = 0;
};
