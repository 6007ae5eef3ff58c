#include "documents/core/BitmapInPlace.h"

#include <QBuffer>
#include <QtEndian>
#include <QTest>

// Built with the undefined-behaviour sanitizer stopping at its first finding: a header's depth,
// whatever it says, is judged before anything is counted from it.
class tst_BitmapDepths : public QObject
{
    Q_OBJECT

private slots:
    void onlyOneAndEightBitsAreReadInPlace_data();
    void onlyOneAndEightBitsAreReadInPlace();
};

namespace {

QByteArray bmpOf(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

} // namespace

void tst_BitmapDepths::onlyOneAndEightBitsAreReadInPlace_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("inPlace");
    for (const int depth : {1, 4, 8, 16, 24, 31, 32, 33, 64, 65535})
        QTest::addRow("%d bits", depth) << depth << (depth == 1 || depth == 8);
}

void tst_BitmapDepths::onlyOneAndEightBitsAreReadInPlace()
{
    QFETCH(int, depth);
    QFETCH(bool, inPlace);
    QImage picture(24, 6, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(3, 2, qRgb(0, 0, 0));
    // Eight bits are written for a palette of more than sixteen colours.
    QList<QRgb> greys;
    for (int level = 0; level < 256; ++level)
        greys << qRgb(level, level, level);
    QByteArray bmp = bmpOf(depth == 1 ? picture.convertToFormat(QImage::Format_Mono)
                                      : picture.convertToFormat(QImage::Format_Indexed8, greys));
    // The header's own word for the depth, as a hostile or unusual file gives it.
    qToLittleEndian(quint16(depth), bmp.data() + 28);
    QCOMPARE(!BitmapInPlace::picture(bmp).isNull(), inPlace);
}

QTEST_GUILESS_MAIN(tst_BitmapDepths)
#include "tst_bitmapdepths.moc"
