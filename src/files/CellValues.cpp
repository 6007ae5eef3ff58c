/*
 * Copies a value into the last block and returns where it starts; at() needs the length as well.
 */
#include "CellValues.h"

#include <algorithm>

CellValues::Place CellValues::add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    // A value over 256 kB gets a block of its own size.
    if (m_blocks.empty() || m_blocks.back().capacity() - m_blocks.back().size() < bytes.size()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlockSize, bytes.size()));
    }
    QByteArray &block = m_blocks.back();
    const Place place{int(m_blocks.size() - 1), int(block.size())};
    block.append(bytes);
    m_size += bytes.size();
    return place;
}
