#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// The bytes of a sheet's cell values, appended into blocks that never move: a growing sheet
// copies none of them, and a cell costs no allocation of its own.
class CellValues
{
public:
    struct Place
    {
        int block = 0;
        int position = 0;
    };

    Place add(QByteArrayView bytes);
    QByteArrayView at(Place place, int length) const
    {
        return length > 0 ? QByteArrayView(m_blocks[size_t(place.block)].constData() + place.position, length)
                          : QByteArrayView();
    }
    qsizetype size() const { return m_size; }

private:
    static constexpr qsizetype kBlockSize = 256 * 1024;

    std::vector<QByteArray> m_blocks; // each filled within the capacity it was made with
    qsizetype m_size = 0;
};
