#include "documents/core/AttachmentCache.h"
#include "documents/core/ChosenPicture.h"
#include "documents/core/ContractCard.h"
#include "documents/core/NumericText.h"
#include "documents/core/PictureLayout.h"
#include "documents/core/PictureReduction.h"
#include "documents/core/PurchasePayments.h"

#include "support/FileSizeLimit.h"
#include "support/PeakMemory.h"
#include "support/PictureReadWatch.h"
#include "support/SmallDisk.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <cstdio> // jpeglib.h needs FILE
#include <cstdlib>

#include <jpeglib.h>

#include <sys/stat.h>

using ContractCard::PlanRow;

namespace {

// An A4 page at 600 dpi, the left half dark and the right half light, as a scanner saves it.
QImage scannedPage(QImage::Format format)
{
    QImage grey(4960, 7016, QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    QPainter(&grey).fillRect(0, 0, grey.width() / 2, grey.height(), Qt::black);
    if (format == QImage::Format_Indexed8)
        return grey.convertToFormat(format, {qRgb(150, 0, 0), qRgb(200, 200, 255)});
    return grey.convertToFormat(format);
}

const QString kDamaged = QStringLiteral("这个图片文件不完整或已损坏，不能添加。请重新扫描或复制完整后再添加。");

// The file refused as damaged, or taken with every pixel of the sound one.
void compareTaken(const QByteArray &file, const QByteArray &whole, bool taken)
{
    const ChosenPicture::Reading reading = ChosenPicture::read(file, PictureReduction::kPictureBox);
    QCOMPARE(reading.refusal, taken ? QString() : kDamaged);
    if (taken)
        QCOMPARE(reading.picture, ChosenPicture::read(whole, PictureReduction::kPictureBox).picture);
}

// Bytes that belong to no segment, put before the marker at `at`.
QByteArray withStrayBytes(const QByteArray &jpeg, qsizetype at, int count = 3)
{
    return QByteArray(jpeg).insert(at, QByteArray::fromHex("0a0b0c").repeated(count).left(count));
}

// 3 000 bytes of scan data zeroed from `at` on, as a copy that lost them.
QByteArray withHole(const QByteArray &jpeg, qsizetype at)
{
    return QByteArray(jpeg).replace(at, 3000, QByteArray(3000, 0));
}

// The refusal of a JPEG with that many segments besides its scans.
QString tooManySegments(int count)
{
    return QStringLiteral("这个图片文件除图像数据外还有 %1 个附加段（注释、拍摄信息等），超过了 %2 个的上限，不能添加。"
                          "请用图片软件另存后再添加。")
        .arg(count)
        .arg(ChosenPicture::kMaxSegments);
}

// The refusal of a PNG with that many compressed texts.
QString tooManyCompressedTexts(int count)
{
    return QStringLiteral("这个图片文件带有 %1 段压缩的文字信息（说明、拍摄信息等），超过了 %2 段的上限，不能添加。"
                          "请用图片软件另存后再添加。")
        .arg(count)
        .arg(ChosenPicture::kMaxCompressedTexts);
}

// A text as a camera, a scanner or an editor writes it, not compressed.
QByteArray plainTextChunk(const QByteArray &keyword, const QByteArray &text)
{
    return pngChunk("tEXt", keyword + '\0' + text);
}

// What cameras and editors put in a PNG besides its pixels: the program, the time, a comment, an
// XMP packet, and camera data as ImageMagick keeps it, compressed; the time of its last change.
QByteArray chunksOfAnEditor()
{
    const QByteArray xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF>" + QByteArray("<rdf:Description/>").repeated(100)
                           + "</rdf:RDF></x:xmpmeta>";
    const QByteArray exif = zlibStream(QByteArray("\nexif\n     600\n") + QByteArray("45786966").repeated(150));
    return plainTextChunk("Software", "GIMP 2.10.34") + plainTextChunk("Creation Time", "2024:03:09 10:21:00")
           + pngChunk("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp)
           + pngChunk("zTXt", QByteArray("Raw profile type exif\0\0", 23) + exif) + pngChunk("tIME", QByteArray::fromHex("07e803090a1500"));
}

// A colour profile of `bytes`, its header telling so, that no reader takes: it has no tags.
QByteArray emptyProfileChunk(quint32 bytes)
{
    QByteArray profile(bytes, 0);
    qToBigEndian(bytes, profile.data());
    profile.replace(8, 4, QByteArray::fromHex("02100000"));
    profile.replace(12, 12, "mntrRGB XYZ ");
    profile.replace(36, 4, "acsp");
    profile.replace(68, 12, QByteArray::fromHex("0000f6d6000100000000d32d")); // D50
    return pngChunk("iCCP", QByteArray("Profile\0\0", 9) + zlibStream(profile));
}

// A libjpeg compressor writing into memory.
struct JpegInMemory
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    unsigned char *data = nullptr;
    unsigned long size = 0;

    JpegInMemory()
    {
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &data, &size);
    }
    JpegInMemory(const JpegInMemory &) = delete;
    JpegInMemory &operator=(const JpegInMemory &) = delete;

    QByteArray finished()
    {
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        std::free(data);
        return bytes;
    }
};

// The picture as libjpeg writes it arithmetic coded (Qt writes only Huffman codes), sequential or
// progressive, with a restart marker after each `restartRows` rows of blocks when not 0.
QByteArray arithmeticJpeg(const QImage &picture, bool progressive, int restartRows = 0)
{
    JpegInMemory jpeg;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg.info.image_width = JDIMENSION(rgb.width());
    jpeg.info.image_height = JDIMENSION(rgb.height());
    jpeg.info.input_components = 3;
    jpeg.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg.info);
    jpeg.info.arith_code = TRUE;
    jpeg.info.restart_in_rows = restartRows;
    if (progressive)
        jpeg_simple_progression(&jpeg.info);
    jpeg_start_compress(&jpeg.info, TRUE);
    while (jpeg.info.next_scanline < jpeg.info.image_height) {
        auto *row = const_cast<JSAMPROW>(rgb.constScanLine(int(jpeg.info.next_scanline)));
        jpeg_write_scanlines(&jpeg.info, &row, 1);
    }
    return jpeg.finished();
}

// A file's coefficients coded again, arithmetically or with Huffman codes, as a lossless tool does,
// with a restart marker after each `restartRows` rows of blocks when not 0.
QByteArray recoded(const QByteArray &jpeg, bool arithmetic, int restartRows = 0)
{
    jpeg_decompress_struct source;
    jpeg_error_mgr errors;
    source.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&source);
    jpeg_mem_src(&source, reinterpret_cast<const unsigned char *>(jpeg.constData()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&source, TRUE);
    jvirt_barray_ptr *coefficients = jpeg_read_coefficients(&source);
    JpegInMemory recoding;
    jpeg_copy_critical_parameters(&source, &recoding.info);
    recoding.info.arith_code = arithmetic ? TRUE : FALSE;
    recoding.info.restart_in_rows = restartRows;
    jpeg_write_coefficients(&recoding.info, coefficients);
    const QByteArray bytes = recoding.finished();
    jpeg_finish_decompress(&source);
    jpeg_destroy_decompress(&source);
    return bytes;
}

// The gradient above and white below, as a page with a margin: its last codes are all zeros.
QImage pageWithMargin()
{
    QImage page = gradientPicture();
    QPainter(&page).fillRect(0, page.height() / 2, page.width(), page.height() - page.height() / 2, Qt::white);
    return page;
}

// The file cut at `share` of its last scan's data, and an end marker put after it.
QByteArray cutInLastScan(const QByteArray &jpeg, double share)
{
    const qsizetype header = jpeg.lastIndexOf("\xFF\xDA");
    const qsizetype data = header + 2 + ((uchar(jpeg.at(header + 2)) << 8) | uchar(jpeg.at(header + 3)));
    const qsizetype end = jpeg.size() - 2;
    return jpeg.left(data + qsizetype((end - data) * share)) + "\xFF\xD9";
}

// The file with the `count` bytes of its last scan's data before its end marker zeroed.
QByteArray withZeroedTail(const QByteArray &jpeg, qsizetype count)
{
    return QByteArray(jpeg).replace(jpeg.size() - 2 - count, count, QByteArray(count, 0));
}

// The file with the `count` bytes before `at` cut out.
QByteArray cutBefore(const QByteArray &jpeg, qsizetype at, qsizetype count)
{
    return QByteArray(jpeg).remove(at - count, count);
}

// The first restart marker from the middle of the file on, its FF.
qsizetype middleRestartMarker(const QByteArray &jpeg)
{
    for (qsizetype at = jpeg.indexOf('\xFF', jpeg.size() / 2); at >= 0; at = jpeg.indexOf('\xFF', at + 1)) {
        if ((uchar(jpeg.at(at + 1)) & 0xF8) == 0xD0)
            return at;
    }
    return -1;
}

quint32 littleEndianAt(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// An uncompressed BMP of 32 bits a pixel (blue, green, red and an unused byte), its rows bottom up.
QByteArray thirtyTwoBitBmp(const QImage &picture)
{
    const auto le32 = [](quint32 value) {
        QByteArray bytes(4, 0);
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const quint32 pixelsAt = 14 + 40;
    const quint32 pixelBytes = quint32(picture.width() * picture.height() * 4);
    QByteArray bmp = QByteArray("BM") + le32(pixelsAt + pixelBytes) + le32(0) + le32(pixelsAt) + le32(40)
                     + le32(quint32(picture.width())) + le32(quint32(picture.height())) + QByteArray::fromHex("01002000")
                     + le32(0) + le32(pixelBytes) + QByteArray(16, 0);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            bmp += char(qBlue(pixel));
            bmp += char(qGreen(pixel));
            bmp += char(qRed(pixel));
            bmp += char(0);
        }
    }
    return bmp;
}

// The same BMP with its rows stored top down, as its negative height says.
QByteArray storedTopDown(const QByteArray &bmp)
{
    const qsizetype pixelsAt = littleEndianAt(bmp, 10);
    const qint32 width = qint32(littleEndianAt(bmp, 18));
    const qint32 height = qint32(littleEndianAt(bmp, 22));
    const int bitsPerPixel = qFromLittleEndian<quint16>(bmp.constData() + 28);
    const qsizetype rowBytes = (qsizetype(width) * bitsPerPixel + 31) / 32 * 4;
    QByteArray turned = bmp;
    for (qint32 row = 0; row < height; ++row)
        turned.replace(pixelsAt + row * rowBytes, rowBytes, bmp.mid(pixelsAt + (height - 1 - row) * rowBytes, rowBytes));
    qToLittleEndian<qint32>(-height, turned.data() + 22);
    return turned;
}

} // namespace

// The rules of the documents subsystem that have exact outputs.
class tst_DocumentParts : public QObject
{
    Q_OBJECT
private slots:
    void pictureSizes_data();
    void pictureSizes();
    void jpegDamageIsSeenPastStrayBytes_data();
    void jpegDamageIsSeenPastStrayBytes();
    void jpegDamageIsSeenWithQtLoggingOff();
    void damagedJpegsAreToldWhatHelps_data();
    void damagedJpegsAreToldWhatHelps();
    void jpegSegmentsAreLimited_data();
    void jpegSegmentsAreLimited();
    void pngChunksAreCountedBeforeAnyIsDecoded_data();
    void pngChunksAreCountedBeforeAnyIsDecoded();
    void pngChunkListsCutShortAreDamaged_data();
    void pngChunkListsCutShortAreDamaged();
    void picturesAtTheBoundsStayWithinTheirCost_data();
    void picturesAtTheBoundsStayWithinTheirCost();
    void onlyTheReaderOfTheFilesOwnKindIsAsked_data();
    void onlyTheReaderOfTheFilesOwnKindIsAsked();
    void arithmeticJpegsCutShortAreDamaged_data();
    void arithmeticJpegsCutShortAreDamaged();
    void arithmeticJpegDamageIsRefusedAsHuffmanIs_data();
    void arithmeticJpegDamageIsRefusedAsHuffmanIs();
    void scannedPagesAreReadAtTheirOwnDepth_data();
    void scannedPagesAreReadAtTheirOwnDepth();
    void scannedBitmapsAreReadAsThePngIs_data();
    void scannedBitmapsAreReadAsThePngIs();
    void bitmapsStoredTopDownAreRead_data();
    void bitmapsStoredTopDownAreRead();
    void bitmapsReadOverTheirBytesAsDecoded_data();
    void bitmapsReadOverTheirBytesAsDecoded();
    void scannedBitmapFilesCostWhatThePngFilesDo_data();
    void scannedBitmapFilesCostWhatThePngFilesDo();
    void leadingNumbers_data();
    void leadingNumbers();
    void hashAmounts_data();
    void hashAmounts();
    void endDates_data();
    void endDates();
    void overdue_data();
    void overdue();
    void contractTotalsCountEachInstalmentOnce();
    void purchaseBalanceCountsEachInstalmentOnce();
    void attachmentTheDiskCannotTakeIsNotOpened();
    void attachmentIsTheUsersAlone();
    void attachmentOnAFullDiskSaysSo();
};

void tst_DocumentParts::pictureSizes_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("thumbnail");
    QTest::newRow("3000x2000: width decides") << QSize(3000, 2000) << QSize(1024, 683) << QSize(75, 50);
    QTest::newRow("1100x1000: height decides, nothing cut") << QSize(1100, 1000) << QSize(845, 768) << QSize(62, 56);
    QTest::newRow("1100x760: too wide only") << QSize(1100, 760) << QSize(1024, 707) << QSize(75, 52);
    QTest::newRow("800x600 fits") << QSize(800, 600) << QSize(800, 600) << QSize(75, 56);
    QTest::newRow("tiny picture is never enlarged") << QSize(20, 10) << QSize(20, 10) << QSize(20, 10);
}

void tst_DocumentParts::pictureSizes()
{
    QFETCH(QSize, source);
    QFETCH(QSize, picture);
    QFETCH(QSize, thumbnail);
    QImage image(source, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QImage reduced = PictureReduction::reduced(image, PictureReduction::kPictureBox);
    QCOMPARE(reduced.size(), picture);
    QCOMPARE(PictureReduction::reduced(reduced, PictureReduction::kThumbnailBox).size(), thumbnail);
    QCOMPARE(QImage::fromData(PictureReduction::jpeg(reduced)).size(), picture);
}

void tst_DocumentParts::jpegDamageIsSeenPastStrayBytes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("whole"); // the same picture without stray bytes or damage
    QTest::addColumn<bool>("taken");
    // One scan, its tables before it.
    const QByteArray baseline = encoded(gradientPicture(), "jpeg");
    const qsizetype table = baseline.lastIndexOf("\xFF\xC4");
    const qsizetype scan = baseline.lastIndexOf("\xFF\xDA");
    const qsizetype lateInScan = baseline.size() * 3 / 5;
    QTest::newRow("baseline: stray bytes before a table") << withStrayBytes(baseline, table) << baseline << true;
    QTest::newRow("baseline: stray bytes before the scan") << withStrayBytes(baseline, scan) << baseline << true;
    QTest::newRow("baseline: stray bytes before a table and the scan")
        << withStrayBytes(withStrayBytes(baseline, scan, 7), table) << baseline << true;
    // FF 00 marks nothing outside a scan.
    QTest::newRow("baseline: stray bytes holding FF 00") << QByteArray(baseline).insert(scan, QByteArray::fromHex("0aff000b"))
                                                         << baseline << true;
    QTest::newRow("baseline: a hole") << withHole(baseline, lateInScan) << baseline << false;
    QTest::newRow("baseline: stray bytes, then a hole") << withStrayBytes(withHole(baseline, lateInScan), scan) << baseline << false;
    // A header the decoder does not know warns first as well.
    QTest::newRow("baseline: an unknown JFIF revision, then a hole")
        << withHole(baseline, lateInScan).replace(11, 1, "\x02") << baseline << false;
    // The scan's data was whole: the zeros hold no pixel, whatever their number.
    for (const int zeros : {3, 8, 23, 4096}) {
        QTest::addRow("baseline: %d zeros before the end marker", zeros)
            << QByteArray(baseline).insert(baseline.size() - 2, QByteArray(zeros, 0)) << baseline << true;
    }
    // Fill bytes before a marker are no stray data, however many.
    for (const int fill : {17, 100, 10000}) {
        QTest::addRow("baseline: %d fill bytes before the scan", fill)
            << QByteArray(baseline).insert(scan, QByteArray(fill, '\xFF')) << baseline << true;
    }
    QTest::newRow("baseline: other bytes before the end marker")
        << QByteArray(baseline).insert(baseline.size() - 2, QByteArray(23, 0x5a)) << baseline << false;
    QTest::newRow("baseline: a hole, then stray bytes")
        << withStrayBytes(withHole(baseline, lateInScan), baseline.size() - 2, 16) << baseline << false;
    // Ten scans, most with a table of their own before them; the last holds the second half of the file.
    const QByteArray progressive = encoded(gradientPicture(), "jpeg", true);
    const qsizetype firstScan = progressive.indexOf("\xFF\xDA");
    const qsizetype lastScan = progressive.lastIndexOf("\xFF\xDA");
    const qsizetype earlyInScans = progressive.size() / 5;
    const qsizetype inLastScan = progressive.size() * 3 / 5;
    QTest::newRow("progressive: stray bytes before the first scan") << withStrayBytes(progressive, firstScan) << progressive << true;
    QTest::newRow("progressive: stray bytes before the last scan") << withStrayBytes(progressive, lastScan) << progressive << true;
    QTest::newRow("progressive: a hole") << withHole(progressive, inLastScan) << progressive << false;
    // Its scan ends early: the decoder's first warning is of bytes left before the next marker.
    QTest::newRow("progressive: a hole in an early scan") << withHole(progressive, earlyInScans) << progressive << false;
    QTest::newRow("progressive: stray bytes, then a hole")
        << withStrayBytes(withHole(progressive, inLastScan), firstScan) << progressive << false;
    QTest::newRow("progressive: a hole, then stray bytes")
        << withStrayBytes(withHole(progressive, earlyInScans), lastScan) << progressive << false;
    // Nothing tells them from the data of a scan a hole made the decoder end early.
    QTest::newRow("progressive: bytes left after a scan's data")
        << withStrayBytes(progressive, progressive.indexOf("\xFF\xC4", firstScan), 16) << progressive << false;
    // Damage that looks like stray bytes: scans of a progressive file lost whole. Its decoder warns of
    // none when the picture ends early.
    const qsizetype fourthScan = nthMarker(progressive, '\xDA', 4);
    const qsizetype fourthScanTable = progressive.lastIndexOf("\xFF\xC4", fourthScan);
    const qsizetype eighthScanTable = progressive.lastIndexOf("\xFF\xC4", nthMarker(progressive, '\xDA', 8));
    QTest::newRow("progressive: the last scan's marker zeroed")
        << QByteArray(progressive).replace(lastScan, 2, QByteArray(2, 0)) << progressive << false;
    QTest::newRow("progressive: bytes gone across a table and a scan's header")
        << QByteArray(progressive).remove(eighthScanTable + 25, 69) << progressive << false;
    QTest::newRow("progressive: an end marker between two scans")
        << QByteArray(progressive).insert(fourthScanTable, "\xFF\xD9") << progressive << false;
    QTest::newRow("progressive: an end marker among zeros between two scans")
        << QByteArray(progressive).insert(fourthScanTable, QByteArray::fromHex("00ffd900")) << progressive << false;
    // Scans lost to an end marker, whatever follows it.
    QTest::newRow("progressive: a scan's marker turned into an end marker")
        << QByteArray(progressive).replace(fourthScan + 1, 1, "\xD9") << progressive << false;
    QTest::newRow("progressive: a table's marker turned into an end marker")
        << QByteArray(progressive).replace(fourthScanTable + 1, 1, "\xD9") << progressive << false;
    QTest::newRow("progressive: an end marker and 17 zeros between two scans")
        << QByteArray(progressive).insert(fourthScanTable, QByteArray("\xFF\xD9") + QByteArray(17, 0)) << progressive << false;
    QTest::newRow("progressive: an end marker and a start marker between two scans")
        << QByteArray(progressive).insert(fourthScanTable, "\xFF\xD9\xFF\xD8") << progressive << false;
    // 16 x 16, written by libjpeg with a scan of its own for each component.
    const QByteArray separateScans = QByteArray::fromHex(
        "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123"
        "251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffdb0043011112"
        "121815182f1a1a2f63423842636363636363636363636363636363636363636363636363636363636363636363636363"
        "6363636363636363636363636363ffc00011080010001003011100021101031101ffc400160001010100000000000000"
        "000000000000000405ffc4001510010100000000000000000000000000000013ffda0008010100003f00c0a954552aff"
        "c400160101010100000000000000000000000000000206ffc4001511010100000000000000000000000000000014ffda"
        "0008010211003f0098c8dab9091fffc4001501010100000000000000000000000000000006ffc4001511010100000000"
        "000000000000000000000014ffda0008010311003f00aca8a9355153ffd9");
    QTest::newRow("a scan for each component") << separateScans << separateScans << true;
    QTest::newRow("a scan for each component: the last one's marker turned into an end marker")
        << QByteArray(separateScans).replace(separateScans.lastIndexOf("\xFF\xDA") + 1, 1, "\xD9") << separateScans << false;
    // A camera's second picture, or its maker's trailer, after the end is not this picture's.
    QTest::newRow("progressive: another picture after the end") << progressive + baseline << progressive << true;
}

// Stray bytes between segments cost no pixel, but the decoder warns of them, and of a picture's
// warnings only the first is told.
void tst_DocumentParts::jpegDamageIsSeenPastStrayBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, whole);
    QFETCH(bool, taken);
    compareTaken(file, whole, taken);
}

// The decoder's warnings are heard from the decoder itself, whatever rules the program's log follows.
void tst_DocumentParts::jpegDamageIsSeenWithQtLoggingOff()
{
    const QByteArray baseline = encoded(gradientPicture(), "jpeg");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.*=false"));
    const ChosenPicture::Reading reading = ChosenPicture::read(withHole(baseline, baseline.size() * 3 / 5), PictureReduction::kPictureBox);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(reading.refusal, kDamaged);
}

void tst_DocumentParts::damagedJpegsAreToldWhatHelps_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal");
    const QByteArray baseline = encoded(gradientPicture(), "jpeg");
    QTest::newRow("stray bytes right after the start marker") << QByteArray(baseline).insert(2, "\x0a\x0b") << kDamaged;
    // Each scan costs a pass over the whole picture: more than encoders write are refused unread.
    const QByteArray progressive = encoded(gradientPicture(), "jpeg", true);
    QTest::newRow("as many scans as may be") << withScans(progressive, ChosenPicture::kMaxScans) << QString();
    QTest::newRow("one scan more") << withScans(progressive, ChosenPicture::kMaxScans + 1) << kDamaged;
}

void tst_DocumentParts::damagedJpegsAreToldWhatHelps()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    QCOMPARE(ChosenPicture::read(file, PictureReduction::kPictureBox).refusal, refusal);
}

void tst_DocumentParts::jpegSegmentsAreLimited_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal");
    const QByteArray baseline = encoded(gradientPicture(), "jpeg");
    const int own = PictureLayout::of(baseline).segments; // its header and tables
    const int room = ChosenPicture::kMaxSegments - own;
    QTest::newRow("100 comments") << withEmptySegments(baseline, 100, '\xFE') << QString();
    QTest::newRow("as many segments as may be") << withEmptySegments(baseline, room, '\xFE') << QString();
    QTest::newRow("one segment more") << withEmptySegments(baseline, room + 1, '\xFE') << tooManySegments(ChosenPicture::kMaxSegments + 1);
    QTest::newRow("as many application segments as may be") << withEmptySegments(baseline, room, '\xE1') << QString();
    QTest::newRow("one application segment more")
        << withEmptySegments(baseline, room + 1, '\xEB') << tooManySegments(ChosenPicture::kMaxSegments + 1);
    // Qt would take seconds over each: they are counted before it reads them.
    QTest::newRow("80 000 comments") << withEmptySegments(baseline, 80000, '\xFE') << tooManySegments(own + 80000);
    QTest::newRow("160 000 application segments")
        << withEmptySegments(baseline, 160000, '\xE0') << tooManySegments(own + 160000);
    const QByteArray progressive = encoded(gradientPicture(), "jpeg", true);
    QTest::newRow("progressive: 80 000 comments and application segments")
        << withEmptySegments(withEmptySegments(progressive, 40000, '\xFE'), 40000, '\xE2')
        << tooManySegments(PictureLayout::of(progressive).segments + 80000);
}

void tst_DocumentParts::jpegSegmentsAreLimited()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    const ChosenPicture::Reading reading = ChosenPicture::read(file, PictureReduction::kPictureBox);
    QCOMPARE(reading.refusal, refusal);
    QCOMPARE(reading.picture.isNull(), !refusal.isEmpty());
}

void tst_DocumentParts::pngChunksAreCountedBeforeAnyIsDecoded_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal");
    const QByteArray png = encoded(gradientPicture(), "png");
    const QByteArray zText = compressedTextChunk("zTXt", 7'900'000);
    const QByteArray iText = compressedTextChunk("iTXt", 7'900'000);
    QVERIFY(zText.size() < 8 * 1024 && iText.size() < 8 * 1024);
    const int room = ChosenPicture::kMaxCompressedTexts;
    QTest::newRow("as Qt writes it") << png << QString();
    QTest::newRow("a few small texts, as cameras and editors write") << withPngChunks(png, chunksOfAnEditor()) << QString();
    QTest::newRow("a few small texts after the pixel data") << withPngChunks(png, chunksOfAnEditor(), true) << QString();
    // Never inflated, whatever they would inflate to.
    QTest::newRow("as many compressed texts as may be, 7.9 MB each") << withPngChunks(png, zText.repeated(room)) << QString();
    QTest::newRow("as many compressed international texts as may be, after the pixel data")
        << withPngChunks(png, iText.repeated(room), true) << QString();
    QTest::newRow("one compressed text more") << withPngChunks(png, zText.repeated(room + 1)) << tooManyCompressedTexts(room + 1);
    QTest::newRow("50 zTXt of 7.9 MB each") << withPngChunks(png, zText.repeated(50)) << tooManyCompressedTexts(50);
    QTest::newRow("50 iTXt of 7.9 MB each") << withPngChunks(png, iText.repeated(50)) << tooManyCompressedTexts(50);
    QTest::newRow("200 zTXt of 7.9 MB each, half after the pixel data")
        << withPngChunks(withPngChunks(png, zText.repeated(100)), zText.repeated(100), true) << tooManyCompressedTexts(200);
    // Counted as a JPEG's segments are.
    const int own = PictureLayout::of(png).segments;
    const int chunkRoom = ChosenPicture::kMaxSegments - own;
    QTest::newRow("50 international texts not compressed")
        << withPngChunks(png, pngChunk("iTXt", QByteArray("Comment\0\0\0\0\0", 12) + QByteArray(1000, 'a')).repeated(50)) << QString();
    QTest::newRow("as many chunks as may be") << withPngChunks(png, plainTextChunk("Comment", "a").repeated(chunkRoom)) << QString();
    QTest::newRow("one chunk more")
        << withPngChunks(png, plainTextChunk("Comment", "a").repeated(chunkRoom + 1)) << tooManySegments(ChosenPicture::kMaxSegments + 1);
    QTest::newRow("80 000 empty private chunks") << withPngChunks(png, pngChunk("prIv", {}).repeated(80000)) << tooManySegments(own + 80000);
}

// A PNG costs what its pixels do: texts and other data are counted from the bytes, never given to
// the decoder, which would inflate each text, up to 8 MB, and keep copies of it (50: 2 GB, 12 s).
void tst_DocumentParts::pngChunksAreCountedBeforeAnyIsDecoded()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    const QImage clean = ChosenPicture::read(encoded(gradientPicture(), "png"), PictureReduction::kPictureBox).picture;
    QVERIFY(!clean.isNull());
    const long startKb = PeakMemory::start();
    const ChosenPicture::Reading reading = ChosenPicture::read(file, PictureReduction::kPictureBox);
    const qint64 addedBytes = qint64(PeakMemory::addedKb(startKb)) * 1024;
    QCOMPARE(reading.refusal, refusal);
    if (refusal.isEmpty())
        QCOMPARE(reading.picture, clean); // every pixel
    else
        QVERIFY(reading.picture.isNull());
    // A copy of the file and the picture: one text inflated would take 7.9 MB, and Qt's copy twice that.
    QVERIFY2(addedBytes < file.size() + 6 * 1024 * 1024, qPrintable(QString::number(addedBytes / 1024) + QStringLiteral(" kB")));
    // A stored row passes the same limits, told in the words of one shown.
    if (!refusal.isEmpty()) {
        QCOMPARE(ChosenPicture::read(file, PictureReduction::kPictureBox, ChosenPicture::Use::Show).refusal,
                 refusal.left(refusal.indexOf(QStringLiteral("，不能添加。"))) + QStringLiteral("，不能显示。"));
    }
}

void tst_DocumentParts::pngChunkListsCutShortAreDamaged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal");
    const QByteArray png = encoded(gradientPicture(), "png");
    const QByteArray withText = withPngChunks(png, plainTextChunk("Comment", QByteArray(5000, 'a')));
    const qsizetype textAt = 8 + 25;
    QTest::newRow("cut in its pixel data") << png.left(png.size() * 2 / 3) << kDamaged;
    QTest::newRow("cut in a text before the pixel data") << withText.left(textAt + 2000) << kDamaged;
    QTest::newRow("without its end chunk") << png.chopped(12) << kDamaged;
    QTest::newRow("its end chunk cut") << png.chopped(3) << kDamaged;
    QByteArray pastTheEnd = withText;
    qToBigEndian<quint32>(quint32(withText.size()), pastTheEnd.data() + textAt);
    QTest::newRow("a text's length past the file's end") << pastTheEnd << kDamaged;
    QByteArray overLongest = withText;
    qToBigEndian<quint32>(0xFFFFFFF0u, overLongest.data() + textAt);
    QTest::newRow("a length beyond any chunk's") << overLongest << kDamaged;
    QTest::newRow("a chunk type of other than letters") << QByteArray(withText).replace(textAt + 5, 1, "#") << kDamaged;
    QTest::newRow("a text before the header")
        << QByteArray("\x89PNG\r\n\x1a\n", 8) + plainTextChunk("Comment", "a") + png.mid(8) << kDamaged;
    QTest::newRow("no pixel data") << png.left(8 + 25) + png.right(12) << kDamaged;
    // Whatever follows the end chunk is not the picture's.
    QTest::newRow("bytes after the end chunk") << png + QByteArray(100, 'x') << QString();
}

void tst_DocumentParts::pngChunkListsCutShortAreDamaged()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    const ChosenPicture::Reading reading = ChosenPicture::read(file, PictureReduction::kPictureBox);
    QCOMPARE(reading.refusal, refusal);
    QCOMPARE(reading.picture.isNull(), !refusal.isEmpty());
    if (!refusal.isEmpty())
        QCOMPARE(ChosenPicture::read(file, PictureReduction::kPictureBox, ChosenPicture::Use::Show).refusal,
                 QStringLiteral("这个图片文件不完整或已损坏，不能显示。"));
}

void tst_DocumentParts::picturesAtTheBoundsStayWithinTheirCost_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("cost"); // the most its reading may add at its peak
    const qint64 megabyte = 1024 * 1024;
    const QByteArray png = encoded(gradientPicture(), "png");
    const int own = PictureLayout::of(png).segments;
    const int texts = ChosenPicture::kMaxCompressedTexts;
    const int profiles = 100;
    // libpng inflates one profile, up to 8 MB, and keeps a copy; Qt copies it to parse it. The
    // file's other chunks cost the copy of it they are cut from.
    const QByteArray profile = emptyProfileChunk(7'900'000);
    QVERIFY(profile.size() < 16 * 1024);
    const QByteArray fullPng = withPngChunks(png, profile.repeated(profiles) + compressedTextChunk("zTXt", 7'900'000).repeated(texts)
                                                      + plainTextChunk("Comment", QByteArray(65000, 'a'))
                                                            .repeated(ChosenPicture::kMaxSegments - own - profiles - texts));
    QTest::newRow("PNG: as many chunks as may be, compressed texts and colour profiles of 7.9 MB, texts of 64 kB")
        << fullPng << fullPng.size() + 32 * megabyte;
    // Qt's JPEG reader keeps the comments and camera data it reads, and copies of them: they cost
    // more than their bytes (comments five times), within the reading's whole budget, the file's
    // bytes included (ChosenPicture.h).
    const QByteArray jpeg = encoded(gradientPicture(), "jpeg");
    const int segmentRoom = ChosenPicture::kMaxSegments - PictureLayout::of(jpeg).segments;
    const QByteArray longest(65533, 'x');
    const QByteArray comments = QByteArray(jpeg).insert(2, (QByteArray("\xFF\xFE\xFF\xFF", 4) + longest).repeated(segmentRoom));
    QTest::newRow("JPEG: as many comments of 64 kB as may be") << comments << 250 * megabyte - comments.size();
    const QByteArray cameraData = QByteArray(jpeg).insert(2, (QByteArray("\xFF\xE1\xFF\xFF", 4) + "Exif" + longest.mid(4)).repeated(segmentRoom));
    QTest::newRow("JPEG: as many pieces of camera data of 64 kB as may be") << cameraData << 250 * megabyte - cameraData.size();
}

// The worst file each bound lets through, by what its reading holds at its peak.
void tst_DocumentParts::picturesAtTheBoundsStayWithinTheirCost()
{
    QFETCH(QByteArray, file);
    QFETCH(qint64, cost);
    const long startKb = PeakMemory::start();
    const ChosenPicture::Reading reading = ChosenPicture::read(file, PictureReduction::kPictureBox);
    const qint64 addedBytes = qint64(PeakMemory::addedKb(startKb)) * 1024;
    QCOMPARE(reading.refusal, QString());
    QCOMPARE(reading.picture.size(), QSize(600, 400));
    QVERIFY2(addedBytes < cost, qPrintable(QStringLiteral("file %1 MB, added %2 MB, at most %3 MB")
                                               .arg(file.size() / 1024 / 1024)
                                               .arg(addedBytes / 1024 / 1024)
                                               .arg(cost / 1024 / 1024)));
}

void tst_DocumentParts::onlyTheReaderOfTheFilesOwnKindIsAsked_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal");
    const QString otherKind = QStringLiteral("只能添加JPEG、PNG或BMP格式的图片，请另存为这几种格式后再添加。");
    const QString unreadable = QStringLiteral("无法读取这个图片文件。");
    QTest::newRow("a file only a guess would take for a picture") << PictureReadWatch::otherKind() << unreadable;
    QTest::newRow("GIF") << QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b") << otherKind;
    QTest::newRow("TIFF") << QByteArray("II*\0\x08\0\0\0", 8) + QByteArray(64, 0) << otherKind;
    QTest::newRow("WebP") << QByteArray("RIFF\x24\0\0\0WEBPVP8 ", 16) + QByteArray(32, 0) << otherKind;
    QTest::newRow("HEIC") << QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24) << otherKind;
    QTest::newRow("a PDF") << QByteArray("%PDF-1.4\n") << unreadable;
    // A PNG is read by the reader of PNGs: the watch's, for a PNG of its own.
    QTest::newRow("the watch's PNG") << PictureReadWatch::picture() << QString();
}

// The kind is told by the file's own signature, and its reader alone is asked: no other plug-in
// installed (GIF, ICO, SVG, TIFF, ...) probes a chosen or stored file.
void tst_DocumentParts::onlyTheReaderOfTheFilesOwnKindIsAsked()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    const PictureReadWatch watch;
    const ChosenPicture::Reading reading = ChosenPicture::read(file, PictureReduction::kPictureBox);
    QCOMPARE(reading.refusal, refusal);
    ChosenPicture::read(file, PictureReduction::kPictureBox, ChosenPicture::Use::Show);
    QCOMPARE(watch.noted() > 0, file == PictureReadWatch::picture());
}

void tst_DocumentParts::arithmeticJpegsCutShortAreDamaged_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refusal");
    const struct
    {
        const char *name;
        QImage picture;
    } pictures[] = {{"detail throughout", gradientPicture()}, {"a white margin at the end", pageWithMargin()}};
    for (const auto &picture : pictures) {
        const struct
        {
            const char *name;
            QByteArray file;
        } forms[] = {
            {"sequential", arithmeticJpeg(picture.picture, false)},
            {"progressive", arithmeticJpeg(picture.picture, true)},
            {"transcoded", recoded(encoded(picture.picture, "jpeg"), true)},
            {"sequential, a restart each row", arithmeticJpeg(picture.picture, false, 1)},
            {"progressive, a restart each row", arithmeticJpeg(picture.picture, true, 1)},
        };
        for (const auto &form : forms) {
            QTest::addRow("%s, %s: whole", form.name, picture.name) << form.file << QString();
            for (const int percent : {10, 50, 90, 98})
                QTest::addRow("%s, %s: cut at %d %% of the last scan", form.name, picture.name, percent)
                    << cutInLastScan(form.file, percent / 100.0) << kDamaged;
        }
    }
}

// A marker within an arithmetic-coded scan is no damage to its decoder, which reads zeros after it
// without a warning; the zeros a cut scan would need tell it.
void tst_DocumentParts::arithmeticJpegsCutShortAreDamaged()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    QVERIFY(PictureLayout::of(file).arithmetic);
    const ChosenPicture::Reading reading = ChosenPicture::read(file, PictureReduction::kPictureBox);
    QCOMPARE(reading.refusal, refusal);
    QCOMPARE(reading.picture.isNull(), !refusal.isEmpty());
}

void tst_DocumentParts::arithmeticJpegDamageIsRefusedAsHuffmanIs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("whole"); // the same picture, sound
    QTest::addColumn<bool>("taken");
    const struct
    {
        const char *name;
        QImage picture;
    } pictures[] = {{"grey", gradientPicture().scaled(1500, 1000).convertToFormat(QImage::Format_Grayscale8)},
                    {"colour", gradientPicture()}};
    for (const auto &picture : pictures) {
        const QByteArray whole = encoded(picture.picture, "jpeg");
        for (const bool arithmetic : {true, false}) {
            const char *coding = arithmetic ? "arithmetic" : "Huffman";
            const QByteArray file = recoded(whole, arithmetic);
            QTest::addRow("%s, %s: sound", picture.name, coding) << file << whole << true;
            // Fewer lost are taken from an arithmetic-coded file (README).
            for (const int zeros : {200, 20000}) {
                QTest::addRow("%s, %s: the last %d bytes zeroed", picture.name, coding, zeros)
                    << withZeroedTail(file, zeros) << whole << false;
            }
            QTest::addRow("%s, %s: 200 bytes cut before the end", picture.name, coding)
                << cutBefore(file, file.size() - 2, 200) << whole << false;
            const QByteArray restarts = recoded(whole, arithmetic, 1);
            QTest::addRow("%s, %s, a restart each row: sound", picture.name, coding) << restarts << whole << true;
            QTest::addRow("%s, %s, a restart each row: 40 bytes cut before a restart marker", picture.name, coding)
                << cutBefore(restarts, middleRestartMarker(restarts), 40) << whole << false;
        }
    }
}

// Zeros are data to an arithmetic decoder, in the file or past its end; damage the Huffman decoder
// warns of is refused in the arithmetic-coded twin as well.
void tst_DocumentParts::arithmeticJpegDamageIsRefusedAsHuffmanIs()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, whole);
    QFETCH(bool, taken);
    compareTaken(file, whole, taken);
}

void tst_DocumentParts::scannedPagesAreReadAtTheirOwnDepth_data()
{
    QTest::addColumn<QImage>("page");
    QTest::addColumn<QByteArray>("depthAndColourType"); // as the PNG's header holds them
    QTest::addColumn<qint64>("heldBytes"); // the page at that depth
    const qint64 pixels = qint64(4960) * 7016;
    QTest::newRow("grey") << scannedPage(QImage::Format_Grayscale8) << QByteArray::fromHex("0800") << pixels;
    QTest::newRow("palette") << scannedPage(QImage::Format_Indexed8) << QByteArray::fromHex("0803") << pixels;
    QTest::newRow("black and white") << scannedPage(QImage::Format_Mono) << QByteArray::fromHex("0103") << pixels / 8;
}

// Neither read whole at four bytes a pixel nor reduced so.
void tst_DocumentParts::scannedPagesAreReadAtTheirOwnDepth()
{
    QFETCH(QImage, page);
    QFETCH(QByteArray, depthAndColourType);
    QFETCH(qint64, heldBytes);
    QByteArray png = encoded(page, "png");
    page = QImage();
    QCOMPARE(png.mid(24, 2), depthAndColourType);
    const long startKb = PeakMemory::start();
    const ChosenPicture::Reading reading = ChosenPicture::read(png, PictureReduction::kPictureBox);
    const qint64 addedBytes = qint64(PeakMemory::addedKb(startKb)) * 1024;
    QCOMPARE(reading.refusal, QString());
    QCOMPARE(reading.picture.size(), QSize(543, 768));
    QVERIFY2(addedBytes < heldBytes + 24 * 1024 * 1024, qPrintable(QString::number(addedBytes / 1024 / 1024)));
    QVERIFY(qGray(reading.picture.pixel(135, 384)) < 100);
    QVERIFY(qGray(reading.picture.pixel(407, 384)) > 150);
}

void tst_DocumentParts::scannedBitmapsAreReadAsThePngIs_data()
{
    QTest::addColumn<QImage>("page");
    QTest::addColumn<int>("bitsPerPixel"); // as the BMP's header holds it
    QTest::addColumn<qint64>("heldBytes"); // the page as its decoder holds it
    const qint64 pixels = qint64(4960) * 7016;
    QTest::newRow("grey") << scannedPage(QImage::Format_Grayscale8) << 8 << pixels;
    QTest::newRow("palette of two colours") << scannedPage(QImage::Format_Indexed8) << 4 << pixels;
    QTest::newRow("black and white") << scannedPage(QImage::Format_Mono) << 1 << pixels / 8;
}

// Neither refused nor read at four bytes a pixel.
void tst_DocumentParts::scannedBitmapsAreReadAsThePngIs()
{
    QFETCH(QImage, page);
    QFETCH(int, bitsPerPixel);
    QFETCH(qint64, heldBytes);
    const QImage fromPng = ChosenPicture::read(encoded(page, "png"), PictureReduction::kPictureBox).picture;
    QByteArray bmp = encoded(page, "bmp");
    page = QImage();
    QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), bitsPerPixel);
    const long startKb = PeakMemory::start();
    const ChosenPicture::Reading reading = ChosenPicture::read(std::move(bmp), PictureReduction::kPictureBox);
    const qint64 addedBytes = qint64(PeakMemory::addedKb(startKb)) * 1024;
    QCOMPARE(reading.refusal, QString());
    QVERIFY2(addedBytes < heldBytes + 24 * 1024 * 1024, qPrintable(QString::number(addedBytes / 1024 / 1024)));
    QCOMPARE(reading.picture.size(), QSize(543, 768));
    QCOMPARE(reading.picture, fromPng);
}

void tst_DocumentParts::bitmapsStoredTopDownAreRead_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::newRow("colour") << gradientPicture();
    QTest::newRow("black and white") << gradientPicture().convertToFormat(QImage::Format_Mono);
    QTest::newRow("larger than the box") << gradientPicture().scaled(2400, 1600);
}

void tst_DocumentParts::bitmapsStoredTopDownAreRead()
{
    QFETCH(QImage, picture);
    const QByteArray bottomUp = encoded(picture, "bmp");
    const ChosenPicture::Reading reading = ChosenPicture::read(storedTopDown(bottomUp), PictureReduction::kPictureBox);
    QCOMPARE(reading.refusal, QString());
    QCOMPARE(reading.picture, ChosenPicture::read(bottomUp, PictureReduction::kPictureBox).picture);
}

void tst_DocumentParts::bitmapsReadOverTheirBytesAsDecoded_data()
{
    QTest::addColumn<QByteArray>("bmp");
    // Odd widths pad their rows; a picture within the box is taken as it is.
    const QImage grey = gradientPicture().copy(0, 0, 301, 203).convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("grey within the box") << encoded(grey, "bmp");
    QTest::newRow("grey within the box, top down") << storedTopDown(encoded(grey, "bmp"));
    QTest::newRow("grey larger than the box") << encoded(grey.scaled(2403, 1601), "bmp");
    QTest::newRow("grey larger than the box, top down") << storedTopDown(encoded(grey.scaled(2403, 1601), "bmp"));
    const QImage mono = gradientPicture().copy(0, 0, 299, 201).convertToFormat(QImage::Format_Mono);
    QTest::newRow("black and white within the box") << encoded(mono, "bmp");
    QTest::newRow("black and white larger than the box") << encoded(mono.scaled(2403, 1601), "bmp");
    QTest::newRow("black and white larger than the box, top down") << storedTopDown(encoded(mono.scaled(2403, 1601), "bmp"));
    const QList<QRgb> five{qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(250, 250, 0), qRgb(9, 9, 9)};
    QTest::newRow("palette of five colours")
        << encoded(gradientPicture().scaled(1501, 999).convertToFormat(QImage::Format_Indexed8, five), "bmp");
    // Left to the decoder, with nothing counted from its depth before it is known to be one read here.
    QTest::newRow("32 bits a pixel") << thirtyTwoBitBmp(gradientPicture().copy(0, 0, 301, 203));
}

// A BMP read over its own bytes gives the picture its decoder gives, fitted alike.
void tst_DocumentParts::bitmapsReadOverTheirBytesAsDecoded()
{
    QFETCH(QByteArray, bmp);
    const QImage decoded = QImage::fromData(bmp, "bmp");
    QVERIFY(!decoded.isNull());
    const QSize size = PictureReduction::fittedSize(decoded.size(), PictureReduction::kPictureBox);
    const ChosenPicture::Reading reading = ChosenPicture::read(bmp, PictureReduction::kPictureBox);
    QCOMPARE(reading.refusal, QString());
    QCOMPARE(reading.picture, size == decoded.size() ? decoded : PictureReduction::reducedByRows(decoded, size));
}

void tst_DocumentParts::scannedBitmapFilesCostWhatThePngFilesDo_data()
{
    QTest::addColumn<QImage>("page");
    QTest::newRow("grey") << scannedPage(QImage::Format_Grayscale8);
    QTest::newRow("black and white") << scannedPage(QImage::Format_Mono);
}

// Counting the file read as well: the BMP's bytes are all the picture it holds whole.
void tst_DocumentParts::scannedBitmapFilesCostWhatThePngFilesDo()
{
    QFETCH(QImage, page);
    QTemporaryDir folder;
    const QString bmpPath = folder.filePath(QStringLiteral("page.bmp"));
    const QString pngPath = folder.filePath(QStringLiteral("page.png"));
    QVERIFY(page.save(bmpPath) && page.save(pngPath));
    page = QImage();
    const auto addedReading = [](const QString &path) {
        const long startKb = PeakMemory::start();
        QFile file(path);
        [&] { QVERIFY(file.open(QIODevice::ReadOnly)); }();
        const ChosenPicture::Reading reading = ChosenPicture::read(file.readAll(), PictureReduction::kPictureBox);
        [&] { QCOMPARE(reading.picture.size(), QSize(543, 768)); }();
        return qint64(PeakMemory::addedKb(startKb)) * 1024;
    };
    const qint64 png = addedReading(pngPath);
    const qint64 bmp = addedReading(bmpPath);
    QVERIFY2(bmp < png + 8 * 1024 * 1024,
             qPrintable(QStringLiteral("BMP %1 MB, PNG %2 MB").arg(bmp / 1024 / 1024).arg(png / 1024 / 1024)));
}

void tst_DocumentParts::leadingNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::newRow("plain") << "12.5" << "12.5";
    QTest::newRow("blanks first") << "  7" << "7";
    QTest::newRow("trailing text") << "3张" << "3";
    QTest::newRow("no number") << "abc" << "0";
    QTest::newRow("empty") << "" << "0";
}

void tst_DocumentParts::leadingNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QCOMPARE(leadingNumber(text).toPlainString(), number);
}

void tst_DocumentParts::hashAmounts_data()
{
    QTest::addColumn<QString>("amount"); // empty for Null
    QTest::addColumn<QString>("shown");
    QTest::newRow("thousands") << "1234.5" << "1234.50";
    QTest::newRow("below one") << "0.5" << ".50";
    QTest::newRow("zero") << "0" << ".00";
    QTest::newRow("null") << "" << "0.00";
}

void tst_DocumentParts::hashAmounts()
{
    QFETCH(QString, amount);
    QFETCH(QString, shown);
    QCOMPARE(ContractCard::hashAmount(Money::parse(amount)), shown);
}

void tst_DocumentParts::endDates_data()
{
    QTest::addColumn<QDate>("effective");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QDate>("end"); // invalid: left unchanged
    QTest::newRow("months clamp to the month's end") << QDate(2010, 1, 31) << "3" << "月" << QDate(2010, 4, 30);
    QTest::newRow("one month to February") << QDate(2010, 1, 31) << "1" << "月" << QDate(2010, 2, 28);
    QTest::newRow("years") << QDate(2012, 2, 29) << "1" << "年" << QDate(2013, 2, 28);
    QTest::newRow("days") << QDate(2010, 1, 31) << "30" << "日" << QDate(2010, 3, 2);
    QTest::newRow("empty term") << QDate(2010, 1, 31) << "" << "月" << QDate();
    QTest::newRow("unknown unit") << QDate(2010, 1, 31) << "3" << "周" << QDate();
}

void tst_DocumentParts::endDates()
{
    QFETCH(QDate, effective);
    QFETCH(QString, term);
    QFETCH(QString, unit);
    QFETCH(QDate, end);
    QCOMPARE(ContractCard::endDate(effective, term, unit), end);
}

void tst_DocumentParts::overdue_data()
{
    QTest::addColumn<int>("daysFromToday");
    QTest::addColumn<QString>("balance"); // empty for Null
    QTest::addColumn<bool>("overdue");
    QTest::newRow("due today, a cent open") << 0 << "0.01" << true;
    QTest::newRow("due today, settled") << 0 << "0" << false;
    QTest::newRow("due tomorrow") << 1 << "5" << false;
    QTest::newRow("past, null balance") << -3 << "" << false;
}

void tst_DocumentParts::overdue()
{
    QFETCH(int, daysFromToday);
    QFETCH(QString, balance);
    QFETCH(bool, overdue);
    const QDate today(2026, 5, 10);
    PlanRow row{1, today.addDays(daysFromToday), Money::fromInt(10), Money::parse(balance), {}};
    QCOMPARE(ContractCard::isOverdue(row, today), overdue);
}

void tst_DocumentParts::contractTotalsCountEachInstalmentOnce()
{
    // Instalment 1 has two payment records, so it is listed twice.
    const QList<PlanRow> rows = {{1, QDate(2026, 1, 1), Money::fromInt(1000), Money::fromInt(300), "6602"},
                                 {1, QDate(2026, 1, 1), Money::fromInt(1000), Money::fromInt(300), "6603"},
                                 {2, QDate(2026, 6, 1), Money::fromInt(200), std::nullopt, {}}};
    QCOMPARE(ContractCard::totalsText(rows, false), QStringLiteral("合同总金额：1200.00   应付余额：300.00"));
    QCOMPARE(ContractCard::totalsText(rows, true), QStringLiteral("合同总金额：1200.00   应收余额：300.00"));
    QCOMPARE(ContractCard::totalsText({}, false), QStringLiteral("合同总金额：0.00   应付余额：0.00"));
}

void tst_DocumentParts::purchaseBalanceCountsEachInstalmentOnce()
{
    using PurchasePayments::PlanRow;
    // Instalment 7 was paid twice and its rows are not neighbours.
    const QList<PlanRow> rows = {{7, "2026-01-01", Money::fromInt(500), Money::fromInt(300), {}, Money::fromInt(100), "BX1", {}},
                                 {8, "2026-02-01", Money::fromInt(80), Money(), {}, std::nullopt, {}, {}},
                                 {7, "2026-01-01", Money::fromInt(500), Money::fromInt(300), {}, Money::fromInt(200), {}, "已支付"}};
    QCOMPARE(PurchasePayments::balanceTotal(rows).toString(2), QStringLiteral("280.00"));
    QCOMPARE(rows[2].cells(), QStringList({"2026-01-01", "500.00", "", "200.00", " 已支付", "200.00"}));
    QCOMPARE(rows[1].cells(), QStringList({"2026-02-01", "80.00", "", "", "", "80.00"}));
}

// A copy cut short would open as a damaged document, or pass for the whole one.
void tst_DocumentParts::attachmentTheDiskCannotTakeIsNotOpened()
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    bool opened = false;
    AttachmentCache attachments([&](const QString &) { return opened = true; });
    const QString folder = attachments.folder();
    QVERIFY(!folder.isEmpty());
    Outcome outcome = Outcome::done();
    {
        FileSizeLimit limit(1024);
        outcome = attachments.open(QStringLiteral("合同.pdf"), QByteArray(8192, 'x'));
    }
    QVERIFY(!outcome.isDone());
    QVERIFY(!opened);
    QVERIFY(QDir(folder).isEmpty());
}

// An attachment copy may be an invoice naming a payee and an amount: whatever the umask, its
// user's alone.
void tst_DocumentParts::attachmentIsTheUsersAlone()
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QString opened;
    AttachmentCache attachments([&](const QString &path) {
        opened = path;
        return true;
    });
    const mode_t saved = ::umask(0);
    const Outcome outcome = attachments.open(QStringLiteral("发票.pdf"), QByteArray("%PDF-1.4 张三 442.17"));
    ::umask(saved);
    QVERIFY(outcome.isDone());
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(opened).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, 0600u);
}

namespace {

// The test program run again as a second process that opens an attachment on a disk of its own.
const char kFullDiskChild[] = "--open-on-a-full-disk";
constexpr int kCannotMount = 77;

// The second process: mounts a file system of 64 KB as the cache folder, fills it once the
// attachments' folder is made, opens an attachment there and prints what the user is told and
// what the folder holds.
int openOnAFullDisk(const QByteArray &cache)
{
    if (!mountSmallDisk(cache, "64k"))
        return kCannotMount;
    qputenv("XDG_CACHE_HOME", cache);
    AttachmentCache attachments([](const QString &) { return true; });
    const QString folder = attachments.folder();
    QFile filler(QFile::decodeName(cache) + QStringLiteral("/filler"));
    if (folder.isEmpty() || !filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 1;
    filler.write(QByteArray(64 * 1024, 'x'));
    const Outcome outcome = attachments.open(QStringLiteral("合同.pdf"), QByteArray(8192, 'x'));
    std::fputs((outcome.message().text + u'\n' + QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u',')).toUtf8().constData(), stdout);
    return 0;
}

} // namespace

// The user is told why: the disk is full, as the payment files say.
void tst_DocumentParts::attachmentOnAFullDiskSaysSo()
{
    QTemporaryDir cache;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFullDiskChild), cache.path()});
    QVERIFY(child.waitForFinished(-1));
    if (child.exitCode() == kCannotMount)
        QSKIP("mounting a small file system takes root's rights");
    QCOMPARE(child.exitCode(), 0);
    const QStringList shown = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    QVERIFY2(shown.first().startsWith(QStringLiteral("无法写入附件文件：")), qPrintable(shown.first()));
    QVERIFY2(shown.first().endsWith(QStringLiteral("合同.pdf(磁盘空间不足)")), qPrintable(shown.first()));
    QCOMPARE(shown.value(1), QString());
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], kFullDiskChild) == 0)
        return openOnAFullDisk(argv[2]);
    QGuiApplication app(argc, argv);
    tst_DocumentParts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_documentparts.moc"
