/*
 * Exercises the window that keeps a claim line's documents, and the browser beneath it, through a
 * database set up anew before each test row. A test puts rows in with SQL, opens the window as
 * viewer or editor, calls its methods or sends it keys, then compares the controls, the questions
 * and messages the responder recorded, and what the tables hold. Rows and file names must be in
 * place before the window opens or the action runs. Helpers at the top build pictures byte by
 * byte, some whole, some damaged, some only claiming a huge size. The window, the responder and
 * the database are fixture members that cleanup() takes down in that order.
 */
#include "documents/frm报销单附件.h"
#include "documents/core/PictureLayout.h"
#include "db/Connection.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/TestDatabase.h"
#include "support/TestPictures.h"
#include "support/TestResponder.h"

#include <QColorSpace>
#include <QComboBox>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include <sys/stat.h>
#include <zlib.h>

namespace {

// Documents of claim line 5: `rows` are (附件类型, 金额, 附件数量, 采购单编号) value lists.
QString documentsSql(const QStringList &rows)
{
    QStringList values;
    // Each entry goes into the statement as raw SQL, so a text must bring its own quotes and a
    // missing value must be written NULL: "'发票', 1, 1, NULL" becomes (5, '发票', 1, 1, NULL). The 5
    // matches the line open() gives the window.
    for (const QString &r : rows)
        values << QStringLiteral("(5, %1)").arg(r);
    // An empty list would leave nothing after VALUES, which is no valid statement, so callers
    // without documents have to skip this.
    return QStringLiteral("INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量], [采购单编号]) VALUES ")
           + values.join(QStringLiteral(", ")) + u';';
}

// The counts 2, 1 and NULL add up to the 3 in the expected counters. Tests also rely on the order:
// the ids run from 1, and the second document is the one with a purchase order number.
const QStringList kThreeDocuments = {"'发票', 12.5, 2, NULL", "'收据', 30, 1, 'CG-1'", "'其他', NULL, NULL, NULL"};

// Documents as stored by other programs: an amount and a count finer than the fields show,
// remarks with CR LF line ends, a document without an amount, and the last save's stamp.
void storeDocumentsOfOthers()
{
    const QString insert = QStringLiteral(
        "INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量], [备注], [CzyDH], [updatedate]) "
        "VALUES (5, ?, ?, ?, ?, 'L001', ?)");
    // The column holds the stamp as text, in the form the program writes it.
    const QString stamp = SupportingDocuments::stampText(QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
    // Amount and count are bound as text, so 12.345 and 2.5 are sent digit for digit. With the 1
    // of the next document the counts add up to 3.5.
    DBConnection().execute(insert, {QStringLiteral("发票"), QStringLiteral("12.345"), QStringLiteral("2.5"),
                                    QStringLiteral("第一行\r\n第二行"), stamp});
    // The null QVariant stores NULL as the amount, which differs from an empty text. The remarks
    // end in a line break, so a trim on the way through the window would show as a change.
    DBConnection().execute(insert, {QStringLiteral("收据"), QVariant(QMetaType(QMetaType::QString)), QStringLiteral("1"),
                                    QStringLiteral("无金额\r\n"), stamp});
}

// Every column of every document, to show that nothing was written.
QStringList storedDocuments()
{
    // The order of the columns matters to callers that split a row again: 2 is the amount, 3 the
    // count, 4 the bill number, 5 the remarks, 6 the user and 7 the stamp. Sorting by id makes two
    // snapshots comparable.
    Recordset rs = DBConnection().query(QStringLiteral(
        "SELECT [id], [附件类型], [金额], [附件数量], [票据编号], [备注], [CzyDH], [updatedate] FROM [报销附件] ORDER BY [id]"));
    QStringList rows;
    while (rs.next()) {
        QStringList cells;
        // NULL gets a mark of its own, so a save that turned NULL into an empty text would be
        // noticed.
        for (int c = 0; c < 8; ++c)
            cells << (rs.value(c).isNull() ? QStringLiteral("<null>") : rs.text(c));
        rows << cells.join(u'|');
    }
    return rows;
}

int count(const QString &sql)
{
    return DBConnection().scalar(sql).toInt();
}

// PNG and JPEG keep their numbers with the highest byte first. Where a JPEG field has two bytes,
// callers take right(2): 5000 is 00 00 13 88, of which 13 88 remains. That holds up to 65535.
QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, 0);
    qToBigEndian(value, bytes.data());
    return bytes;
}

void writePngChunk(QFile &file, const char *type, const QByteArray &data)
{
    file.write(pngChunk(type, data));
}

// An 8-bit RGB PNG whose header claims `size`, with `rows` (filter byte and pixels each) deflated one by one,
// so that no picture of that size is ever held in memory.
void writePng(const QString &path, const QSize &size, int rows, const QByteArray &row)
{
    QFile file(path);
    // A failed check in a helper records the failure and leaves the helper alone; the test that
    // called it runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n", 8);
    // The claimed size and the number of rows sent are independent, so a header can announce
    // 100000 rows while ten follow.
    writePngChunk(file, "IHDR", bigEndian(size.width()) + bigEndian(size.height()) + QByteArray::fromHex("0802000000"));
    // The zeroed structure matters: deflateInit reads the allocator fields, and null there selects
    // zlib's own.
    z_stream z{};
    // Level 1 trades size for speed. A row of 12000 pixels has 36001 bytes, so 8400 rows put some
    // 302 million bytes through here.
    QCOMPARE(deflateInit(&z, 1), Z_OK);
    QByteArray out(1 << 20, 0);
    // The loop makes one pass more than there are rows: the last brings no input and asks deflate
    // to finish, which pushes out what it still holds back.
    for (int y = 0; y <= rows; ++y) {
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        z.avail_in = y < rows ? uInt(row.size()) : 0;
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room. Stopping earlier would lose data or the end of the stream.
        do {
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, y < rows ? Z_NO_FLUSH : Z_FINISH);
            // Deflate often just gathers input and gives nothing back, and no chunk is written
            // then. The pieces may fall anywhere, since PNG readers join consecutive IDAT chunks
            // into one stream.
            if (const qsizetype n = out.size() - z.avail_out)
                writePngChunk(file, "IDAT", out.left(n));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    writePngChunk(file, "IEND", {});
}

// The left half red, the right half blue.
QByteArray halvesRow(int width)
{
    // The leading byte is the row's filter and stays 0 for none, so the pixels that follow stand
    // for themselves.
    QByteArray row(1 + 3 * width, 0);
    // Byte 0 of a pixel is red and byte 2 blue. With a width of 4, pixels 0 and 1 set bytes 1 and
    // 4 of the row, and pixels 2 and 3 set bytes 9 and 12.
    for (int x = 0; x < width; ++x)
        row[1 + 3 * x + (x < width / 2 ? 0 : 2)] = char(255);
    return row;
}

// A JPEG with the left half red and the right half blue; `turned` adds the EXIF orientation of a
// camera held upright (turn 90 degrees clockwise to show).
void writeJpeg(const QString &path, const QSize &size, bool turned)
{
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the picture is saved.
    QPainter(&picture).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG", 50));
    if (turned) {
        // The explicit length 6 keeps the two zero bytes after the name, at which a plain C string
        // would end.
        const QByteArray exif = QByteArray("Exif\0\0", 6)
            + QByteArray::fromHex("4d4d002a00000008" "0001" "0112000300000001" "00060000" "00000000");
        // A segment's length counts its own two bytes but not the marker, hence the + 2: 32 bytes
        // of content give 34.
        QByteArray segment = QByteArray::fromHex("ffe1") + bigEndian(quint32(exif.size() + 2)).right(2) + exif;
        // Offset 2 lies right behind the start marker, ahead of every other segment.
        jpeg.insert(2, segment);
    }
    // The file is flushed and closed as it goes out of scope, so it is complete on disk when the
    // caller passes the path on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
}

// Whole-number division rounds down: of 1000 bytes the first 666 stay. The end marker goes with
// the rest.
QByteArray cutToTwoThirds(const QByteArray &bytes)
{
    return bytes.left(bytes.size() * 2 / 3);
}

// A fifth of the file from two fifths on, inside the scan data: zeroed, or gone, as a copy that
// lost a block. The markers at both ends stay.
QByteArray withHole(const QByteArray &bytes, bool gone)
{
    // Of 1000 bytes this takes the 200 from offset 400 on. The caller's picture must be large
    // enough for that stretch to fall inside the scan data.
    const qsizetype from = bytes.size() * 2 / 5;
    const qsizetype length = bytes.size() / 5;
    // Both operations change the array they work on, so each gets a copy and the caller's bytes
    // can serve further rows. Removing shortens the 1000 bytes to 800, zeroing keeps their number.
    return gone ? QByteArray(bytes).remove(from, length) : QByteArray(bytes).replace(from, length, QByteArray(length, 0));
}

// The markers of a JPEG of `size` without tables or data: enough for its header to be read.
// `frame` is the frame marker (C0 baseline, C2 progressive); three colours sampled alike.
QByteArray jpegHeader(uchar frame, const QSize &size, int firstScanColours)
{
    // The frame lists three colours in any case, while `firstScanColours` says how many the first
    // scan carries; with 1, the other colours would have to come in scans of their own. The scan
    // header's length is 6 and two bytes a colour: 8 for one, 12 for three.
    QByteArray bytes = QByteArray::fromHex("ffd8ff") + char(frame) + QByteArray::fromHex("001108")
                       + bigEndian(quint32(size.height())).right(2) + bigEndian(quint32(size.width())).right(2)
                       + QByteArray::fromHex("03011100021100031100ffda")
                       + bigEndian(quint32(6 + 2 * firstScanColours)).right(2) + char(firstScanColours);
    // Colours are numbered from 1, as in the frame above, and each is followed by a zero byte in
    // place of its choice of tables.
    for (int c = 1; c <= firstScanColours; ++c)
        bytes += char(c) + QByteArray(1, 0);
    return bytes + QByteArray::fromHex("003f00ffd9");
}

// A PNG header of that bit depth, colour type (2 colour, 0 grey) and interlacing, without pixels.
QByteArray pngHeader(const QSize &size, int depth, int colour, bool interlaced)
{
    // The array has no terminating zero and holds zeros itself, so its length has to come from
    // sizeof.
    const char form[] = {char(depth), char(colour), 0, 0, char(interlaced ? 1 : 0)};
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", bigEndian(size.width()) + bigEndian(size.height()) + QByteArray(form, sizeof form))
           + pngChunk("IDAT", {}) + pngChunk("IEND", {});
}

// BMP keeps its numbers with the lowest byte first, the reverse of PNG and JPEG.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, 0);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The low half comes first in this order, so the two bytes to keep are the left ones; bigEndian()
// needs right(2) for the same purpose.
QByteArray littleEndian16(quint16 value)
{
    return littleEndian(value).left(2);
}

// A BMP of `size` with a palette of two colours and `pixels` as its pixel data.
QByteArray bmpFile(const QSize &size, quint16 bitsPerPixel, quint32 compression, const QByteArray &pixels)
{
    // The pixels start behind the file header of 14 bytes, the picture header of 40 and two
    // palette entries of 4 each, at 62. The palette written below must keep to these 8 bytes.
    const quint32 offset = 14 + 40 + 8;
    return QByteArray("BM") + littleEndian(offset + quint32(pixels.size())) + littleEndian(0) + littleEndian(offset)
           + littleEndian(40) + littleEndian(size.width()) + littleEndian(size.height()) + littleEndian16(1)
           + littleEndian16(bitsPerPixel) + littleEndian(compression) + QByteArray(12, 0) + littleEndian(2) + littleEndian(0)
           + QByteArray::fromHex("00000000ffffff00") + pixels;
}

// A black-and-white BMP of `size` with all its rows.
QByteArray monochromeBmp(const QSize &size)
{
    // BMP rows are padded to whole groups of 4 bytes: 6000 pixels need 750 bytes and take (6000 +
    // 31) / 32 * 4 = 752.
    const qsizetype rowBytes = (size.width() + 31) / 32 * 4;
    return bmpFile(size, 1, 0, QByteArray(rowBytes * size.height(), 0));
}

// An 8-bit BMP of `size` coded in run lengths, whose end of bitmap comes at once: the decoder
// fills the rest.
QByteArray runLengthBmp(const QSize &size)
{
    // The file comes to 64 bytes whatever size it claims, which is how a row can offer 12000 ×
    // 12000 pixels at no cost.
    return bmpFile(size, 8, 1, QByteArray::fromHex("0001"));
}

// The row that uses it saves it under a .jpg name, so the refusal has to come from the content and
// not from the suffix.
const QByteArray kSmallGif = QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401003b");

// A sparse file of `bytes`: no time goes into writing it.
void writeSparse(const QString &path, qint64 bytes)
{
    // Resizing the new, empty file extends it to the wanted length, and the stretch reads as
    // zeros. It passes for a large file but not for a picture.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(bytes));
}

} // namespace

// Qt Test runs init() and cleanup() around every row, and a slot ending in _data supplies the rows
// of the slot it is named after. Tests that open the window or build a browser share the login
// record and the connection that init() prepares.
class tst_DocumentsWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void counterAtOpening_data();
    void counterAtOpening();
    void steppingThroughInTheViewer();
    void viewerNeverAsksNorWrites();
    void viewerDocumentRefusesToWrite();
    void storedTextIsNotAChange_data();
    void storedTextIsNotAChange();
    void saveKeepsWhatWasNotChanged();
    void previousKeepsAListWhoseFirstTypeIsEmpty();
    void savingANewDocument();
    void newDocumentState();
    void updatedateText();
    void moveAsksForWhatIsMissing_data();
    void moveAsksForWhatIsMissing();
    void failedSaveKeepsTheTypingAndTheDocument_data();
    void failedSaveKeepsTheTypingAndTheDocument();
    void deletingTheMiddleDocumentDeletesItsPictures();
    void refusedKeyStaysInItsBox();
    void tabGoesDownThePanel();
    void pastedTextFollowsTheKeyRule_data();
    void pastedTextFollowsTheKeyRule();
    void boxesStopAtTheColumnsLength_data();
    void boxesStopAtTheColumnsLength();
    void pasteBeyondTheLengthIsRefused_data();
    void pasteBeyondTheLengthIsRefused();
    void tooLongTextIsRefusedAndNothingStored_data();
    void tooLongTextIsRefusedAndNothingStored();
    void purchaseOrderNumberIsReadOnly();
    void readOnlyBoxesLookReadOnly_data();
    void readOnlyBoxesLookReadOnly();
    void costSharingTakesNoTyping_data();
    void costSharingTakesNoTyping();
    void stripDeletion();
    void stripTakesTheKeys_data();
    void stripTakesTheKeys();
    void addingNeedsAStoredDocument();
    void addedFileKeepsItsSuffix();
    void largePicturesAreReducedWhileRead_data();
    void largePicturesAreReducedWhileRead();
    void thumbnailIsDrawnInSrgbWithoutTheProfile();
    void storedThumbnailsPassTheLimits_data();
    void storedThumbnailsPassTheLimits();
    void addedFilesHaveLimits_data();
    void addedFilesHaveLimits();
    void onlyPlainFilesAreRead_data();
    void onlyPlainFilesAreRead();
    void onlyWholePicturesWithinTheMemoryLimitAreAdded_data();
    void onlyWholePicturesWithinTheMemoryLimitAreAdded();
    void openingChecksTheSuffix_data();
    void openingChecksTheSuffix();

private:
    // The window stays owned by m_window; a second call replaces the first window.
    frm报销单附件 *open(const QString &tag);
    // Needs a table without documents, so that the window opens on a new one. What it returns is
    // the box itself, not the line edit inside a combo box.
    QWidget *emptiedBox(const QString &name);
    void addToAStoredDocument(bool picture, const QString &path);

    // Declared in the order of their making: members are destroyed from the last to the first, so
    // the window goes before the responder and the database even if cleanup() did not run.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm报销单附件> m_window;
};

// Documents, recorded messages and ids all start over for every row, which is why tests can name
// ids such as 1 and 2 outright.
void tst_DocumentsWindow::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    // The first field, 1001, is what the tests look for in the CzyDH column after a save;
    // documents of others carry L001 there.
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_DocumentsWindow::cleanup()
{
    // The window goes first, while the responder and the database it works with still exist.
    m_window.reset();
    m_responder.reset();
    m_db.reset();
}

frm报销单附件 *tst_DocumentsWindow::open(const QString &tag)
{
    m_window = std::make_unique<frm报销单附件>();
    // The tag chooses the mode: 审核 opens the viewer, which changes nothing, and an empty tag opens
    // the editor. Tag and line are both set before the window is shown.
    m_window->setTag(tag);
    m_window->setLineTag(QStringLiteral("5"));
    m_window->show();
    return m_window.get();
}

// The user adds the file at `path` as a picture or as a file to a stored document.
void tst_DocumentsWindow::addToAStoredDocument(bool picture, const QString &path)
{
    // The document has to be stored first, since pictures and files can be added to a stored
    // document only.
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    open(QString());
    // The name is queued ahead of the call, because the choice of a file is answered while
    // addPicture() or addFile() is still running.
    m_responder->fileNames << path;
    if (picture)
        m_window->addPicture();
    else
        m_window->addFile();
}

void tst_DocumentsWindow::counterAtOpening_data()
{
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<QString>("amount");
    // A missing count adds nothing to the total: 2 + 1 + NULL is 3. The amount 12.5 is shown with
    // two decimals.
    QTest::newRow("three documents") << kThreeDocuments << "第 1 份  共 3 份  票据张数合计：3" << "12.50";
    // With nothing stored the position is 0 of 0 and the amount stays empty rather than 0.00. The
    // invitation line stands before the counter.
    QTest::newRow("none") << QStringList() << "您可以输入新的附件内容\n第 0 份  共 0 份  票据张数合计：0" << "";
}

void tst_DocumentsWindow::counterAtOpening()
{
    QFETCH(QStringList, documents);
    QFETCH(QString, counter);
    QFETCH(QString, amount);
    if (!documents.isEmpty())
        m_db->exec(documentsSql(documents));
    open(QStringLiteral("审核"));
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), counter);
    QCOMPARE(control<QLineEdit>(m_window.get(), "Text1", 0)->text(), amount);
    // The type reads 发票 with and without documents: in one row it is the first document's, in the
    // other the preset of an empty panel.
    QCOMPARE(control<QComboBox>(m_window.get(), "Combo1")->currentText(), QStringLiteral("发票"));
    QVERIFY(control<QLineEdit>(m_window.get(), "Text1", 0)->isReadOnly());
    // isHidden() tells whether the button itself was hidden, where isVisible() would also be false
    // for a button in a window not yet shown.
    QVERIFY(control<QPushButton>(m_window.get(), "Command3")->isHidden());
    QVERIFY(control<QPushButton>(m_window.get(), "Label1", 1)->isHidden());
}

void tst_DocumentsWindow::steppingThroughInTheViewer()
{
    m_db->exec(documentsSql(kThreeDocuments));
    open(QStringLiteral("审核"));
    // Already at the first document, so this must stay there instead of going to 0 or round to the
    // end.
    m_window->previousDocument();
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("第 1 份  共 3 份  票据张数合计：3"));
    m_window->nextDocument();
    QCOMPARE(control<QComboBox>(m_window.get(), "Combo1")->currentText(), QStringLiteral("收据"));
    QVERIFY(control<QWidget>(m_window.get(), "Picture1")->isVisibleTo(m_window.get())); // the purchase row covers the contract row
    m_window->nextDocument();
    // The third step has nowhere to go. The viewer stops at the last document, where the editor
    // would go on to a new one.
    m_window->nextDocument();
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("第 3 份  共 3 份  票据张数合计：3"));
    // The third document has no purchase order number, so the row that the second one brought up
    // must vanish again.
    QVERIFY(!control<QWidget>(m_window.get(), "Picture1")->isVisibleTo(m_window.get()));
    QVERIFY(m_responder->messages.isEmpty());
}

void tst_DocumentsWindow::viewerNeverAsksNorWrites()
{
    storeDocumentsOfOthers();
    const QStringList before = storedDocuments();
    // Checks the setup: had the line ends been lost on the way in, the comparison at the end would
    // prove nothing about them.
    QVERIFY(before.first().contains(QStringLiteral("第一行\r\n第二行")));
    open(QStringLiteral("审核"));
    m_window->nextDocument();
    QCOMPARE(control<QComboBox>(m_window.get(), "Combo1")->currentText(), QStringLiteral("收据"));
    m_window->nextDocument(); // the last one, without an amount
    m_window->previousDocument();
    // One step more than there are documents before this one, so the start of the list is tried as
    // well.
    m_window->previousDocument();
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("第 1 份  共 2 份  票据张数合计：3.5"));
    // An editor would have reason to ask here, with an amount missing and texts its boxes cannot
    // show exactly. The viewer must ask nothing at all.
    QCOMPARE(m_responder->texts(), QStringList());
    QCOMPARE(storedDocuments(), before);
}

void tst_DocumentsWindow::viewerDocumentRefusesToWrite()
{
    storeDocumentsOfOthers();
    const QStringList before = storedDocuments();
    // Works on the browser without a window, so the refusal cannot come from boxes being read-only
    // or buttons being hidden.
    DocumentBrowser browser(DBConnection());
    browser.setViewOnly(true);
    browser.setLine(5);
    QVERIFY(browser.load().isDone());
    // Positions count from 1. show() moves there and hands back the fields as the boxes would hold
    // them.
    DocumentFields typed = browser.show(1);
    typed.billNumber = QStringLiteral("FP-9");
    // Even a real difference does not count as a change while viewing, so nothing could lead to
    // the question about saving.
    QVERIFY(!browser.isChanged(typed));
    // A caller that skips isChanged() is still turned away, both here and when deleting.
    QCOMPARE(browser.save(typed, {QStringLiteral("1001"), QDateTime::currentDateTime()}).kind(), Outcome::Kind::Refused);
    QCOMPARE(browser.removeCurrent().kind(), Outcome::Kind::Refused);
    QCOMPARE(storedDocuments(), before);
}

void tst_DocumentsWindow::storedTextIsNotAChange_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    // A text box hands such texts back altered: CR LF and the separators come out as plain line
    // feeds, a no-break space as a space. Comparing the box with the column directly would
    // therefore report a change nobody made.
    QTest::newRow("remarks with CR LF") << "备注" << "一\r\n二\r\n";
    QTest::newRow("remarks with a lone CR") << "备注" << "一\r二";
    QTest::newRow("remarks with a no-break space") << "备注" << "一\u00a0二";
    QTest::newRow("remarks with a line separator") << "备注" << "一\u2028二\u2029";
    // The box shows two decimals, so what it holds differs from the stored 12.345 although nobody
    // typed.
    QTest::newRow("amount of three decimals") << "金额" << "12.345";
    QTest::newRow("count with a fraction") << "附件数量" << "2.5";
}

void tst_DocumentsWindow::storedTextIsNotAChange()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    m_db->exec(documentsSql({"'发票', 1, 1, NULL", "'收据', 2, 1, NULL"}));
    // A column's name cannot be bound, so it is put into the statement, while the value is bound
    // to arrive unaltered. Without a WHERE both documents get it.
    DBConnection().execute(QStringLiteral("UPDATE [报销附件] SET [%1] = ?").arg(column), {value});
    const QStringList before = storedDocuments();
    open(QString());
    // Leaving the first document is the moment at which a change would be noticed and the question
    // asked.
    m_window->nextDocument();
    QCOMPARE(m_responder->texts(), QStringList());
    QCOMPARE(control<QComboBox>(m_window.get(), "Combo1")->currentText(), QStringLiteral("收据"));
    QCOMPARE(storedDocuments(), before);
}

void tst_DocumentsWindow::saveKeepsWhatWasNotChanged()
{
    storeDocumentsOfOthers();
    open(QString());
    // Just the bill number is touched; the other boxes still hold their shortened view of the
    // stored values.
    control<QLineEdit>(m_window.get(), "Text1", 2)->setText(QStringLiteral("FP-9"));
    m_window->nextDocument();
    // The question is answered with yes by the responder, as the stored bill number below shows.
    QCOMPARE(m_responder->texts(), QStringList{"是否要保存修改后的数据？"});
    QCOMPARE(control<QComboBox>(m_window.get(), "Combo1")->currentText(), QStringLiteral("收据"));
    const QStringList first = storedDocuments().first().split(u'|');
    QCOMPARE(first.at(4), QStringLiteral("FP-9"));
    // Amount, count and remarks must come through as they were stored, not as the boxes show them:
    // 12.345 and not its two-decimal form, CR LF and not a single line feed.
    QCOMPARE(first.at(2), QStringLiteral("12.345"));
    QCOMPARE(first.at(3), QStringLiteral("2.5"));
    QCOMPARE(first.at(5), QStringLiteral("第一行\r\n第二行"));
    QCOMPARE(first.at(6), QStringLiteral("1001"));
    // Leaves the second document, which has no amount. As nothing was typed there, it is not asked
    // for, and the list of questions stays at one.
    m_window->previousDocument(); // what was saved is no change
    QCOMPARE(m_responder->texts(), QStringList{"是否要保存修改后的数据？"});
}

void tst_DocumentsWindow::previousKeepsAListWhoseFirstTypeIsEmpty()
{
    // The first document has NULL for its type, which must not be taken for a sign that the list
    // is empty.
    m_db->exec(documentsSql({"NULL, 5, 1, NULL", "'收据', 6, 1, NULL"}));
    open(QStringLiteral("审核"));
    // A step back from the first document has to keep it on show, with both documents still
    // counted.
    m_window->previousDocument();
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("第 1 份  共 2 份  票据张数合计：2"));
    QCOMPARE(control<QLineEdit>(m_window.get(), "Text1", 0)->text(), QStringLiteral("5.00"));
}

void tst_DocumentsWindow::savingANewDocument()
{
    // With no document stored the editor opens ready for a new one, so typing can begin at once.
    open(QString());
    control<QLineEdit>(m_window.get(), "Text1", 0)->setText(QStringLiteral("88.8"));
    control<QLineEdit>(m_window.get(), "Text1", 2)->setText(QStringLiteral("  FP-1 "));
    m_window->saveDocument();
    // A saved document without pictures is followed by the request to add them. It is the only
    // message: saving on demand does not ask first.
    QCOMPARE(m_responder->texts(), QStringList{"请添加票据图片"});
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("第 1 份  共 1 份  票据张数合计：0"));
    // Adding pictures becomes possible with the save, since there is now a stored document for
    // them to belong to.
    QVERIFY(control<QPushButton>(m_window.get(), "Label1", 1)->isEnabled());
    Recordset rs = DBConnection().query(
        QStringLiteral("SELECT [报销单明细ID], [附件类型], [金额], [附件数量], [票据编号], [签报号], [CzyDH] FROM [报销附件]"));
    QVERIFY(rs.next());
    QCOMPARE(rs.text(0), QStringLiteral("5"));
    // Nothing was chosen for the type and nothing typed for the count, so these are the presets of
    // a new document: 发票 and 0.
    QCOMPARE(rs.text(1), QStringLiteral("发票"));
    QCOMPARE(rs.money(QStringLiteral("金额")).toString(2), QStringLiteral("88.80"));
    QCOMPARE(rs.text(3), QStringLiteral("0"));
    // The spaces typed around the number are gone: "  FP-1 " is stored as FP-1.
    QCOMPARE(rs.text(4), QStringLiteral("FP-1"));
    // What was left empty is stored as NULL, not as an empty text.
    QVERIFY(rs.isNull(QStringLiteral("签报号")));
    QCOMPARE(rs.text(6), QStringLiteral("1001"));
}

void tst_DocumentsWindow::newDocumentState()
{
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    open(QString());
    // From the last document the editor steps one place further, to position 2 of a list of one,
    // where a new document is typed.
    m_window->nextDocument();
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("您可以输入新的附件内容"));
    // A new document has no id yet, so the buttons that would add to it are off.
    QVERIFY(!control<QPushButton>(m_window.get(), "Label1", 1)->isEnabled());
    QVERIFY(!control<QPushButton>(m_window.get(), "Label1", 6)->isEnabled());
    m_window->nextDocument(); // stays there
    QCOMPARE(m_window->browser().position(), 2);
    m_window->deleteDocument(); // asks, then has nothing to delete
    QCOMPARE(m_responder->texts(), QStringList{"是否要删除当前的附件？"});
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件]"), 1);
    // Back on the stored document, so that the next deletion has something to delete.
    m_window->previousDocument();
    m_window->deleteDocument(); // the only document: the new-document state again
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件]"), 0);
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("您可以输入新的附件内容"));
    // The strip is emptied along with the panel, as it belongs to the document shown.
    QCOMPARE(control<QListWidget>(m_window.get(), "MSFlexGrid3")->count(), 0);
}

void tst_DocumentsWindow::updatedateText()
{
    // Every part has a fixed width, 9 hours being written 09, so stamps compared as text sort by
    // time.
    QCOMPARE(SupportingDocuments::stampText(QDateTime(QDate(2026, 3, 1), QTime(9, 5, 3))),
             QStringLiteral("2026/03/01 09:05:03"));
}

void tst_DocumentsWindow::moveAsksForWhatIsMissing_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("billCount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // Each row empties one box and fills the other, so exactly one complaint can be expected.
    QTest::newRow("no amount") << "" << "2" << "必须输入金额" << "Text1(0)";
    QTest::newRow("no bill count") << "9" << "" << "必须输入票据张数" << "Text1(1)";
}

void tst_DocumentsWindow::moveAsksForWhatIsMissing()
{
    QFETCH(QString, amount);
    QFETCH(QString, billCount);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    m_db->exec(documentsSql(kThreeDocuments));
    open(QString());
    // Without an active window Qt reports no focus widget, and the check on the focus at the end
    // could not work.
    QApplication::setActiveWindow(m_window.get());
    control<QLineEdit>(m_window.get(), "Text1", 0)->setText(amount);
    control<QLineEdit>(m_window.get(), "Text1", 1)->setText(billCount);
    m_window->nextDocument();
    // The question comes first and is answered with yes; the save is then refused for the missing
    // value.
    QCOMPARE(m_responder->texts(), (QStringList{"是否要保存修改后的数据？", message}));
    // The move must not go ahead after a refused save. The total stays 3, so what was typed into
    // the count does not enter it before it is stored.
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("第 1 份  共 3 份  票据张数合计：3"));
    // The focus lands in the box that has to be filled in, by its object name.
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
}

void tst_DocumentsWindow::failedSaveKeepsTheTypingAndTheDocument_data()
{
    QTest::addColumn<QString>("fault");
    // The id 1 belongs to the first of the three documents, the one on show as the fault strikes.
    QTest::newRow("document deleted meanwhile") << "DELETE FROM [报销附件] WHERE [id] = 1;";
    QTest::newRow("database failure") << "DROP TABLE [报销附件];";
}

void tst_DocumentsWindow::failedSaveKeepsTheTypingAndTheDocument()
{
    QFETCH(QString, fault);
    m_db->exec(documentsSql(kThreeDocuments));
    open(QString());
    control<QPlainTextEdit>(m_window.get(), "Text1", 5)->setPlainText(QStringLiteral("改过的备注"));
    // The fault is set after the window has read its list, so the window goes on believing in
    // documents the database no longer has.
    DBConnection().execute(fault);
    m_window->nextDocument();
    QCOMPARE(m_responder->messages.size(), 2); // the question, then why nothing was stored
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("第 1 份  共 3 份  票据张数合计：3"));
    QCOMPARE(control<QPlainTextEdit>(m_window.get(), "Text1", 5)->toPlainText(), QStringLiteral("改过的备注"));
    // The typed text still counts as a change, so nothing has been marked as saved and another
    // move would ask again.
    QVERIFY(m_window->browser().isChanged(m_window->typedFields()));
}

void tst_DocumentsWindow::deletingTheMiddleDocumentDeletesItsPictures()
{
    // Two pictures belong to the document to be deleted and one to its neighbour, so deleting too
    // little and deleting too much both show.
    m_db->exec(documentsSql(kThreeDocuments)
               + "INSERT INTO [报销附件图片] ([附件ID], [J图片], [后缀]) VALUES (2, X'01', 'Pdf'), (2, X'02', 'Pdf'), (1, X'03', 'Pdf');");
    open(QString());
    m_window->nextDocument();
    m_window->deleteDocument();
    QCOMPARE(m_responder->texts(), QStringList{"是否要删除当前的附件？"});
    // The window falls back to the document before the deleted one. The total drops from 3 to 2,
    // since the remaining counts are 2 and NULL.
    QCOMPARE(control<QLabel>(m_window.get(), "labCount")->text(), QStringLiteral("第 1 份  共 2 份  票据张数合计：2"));
    QCOMPARE(control<QComboBox>(m_window.get(), "Combo1")->currentText(), QStringLiteral("发票"));
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件]"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件图片] WHERE [附件ID] = 2"), 0);
    // The neighbour's picture is still there.
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件图片]"), 1);
}

void tst_DocumentsWindow::refusedKeyStaysInItsBox()
{
    open(QString());
    QApplication::setActiveWindow(m_window.get());
    control<QLineEdit>(m_window.get(), "Text1", 0)->setFocus();
    // The second full stop and the letter are refused one by one, and the digit between them is
    // taken: 12.3.4x becomes 12.34.
    QTest::keyClicks(control<QLineEdit>(m_window.get(), "Text1", 0), QStringLiteral("12.3.4x"));
    QCOMPARE(control<QLineEdit>(m_window.get(), "Text1", 0)->text(), QStringLiteral("12.34"));
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(m_window.get(), "Text1", 0));
    // Return is the one key here that moves on, and it must do so without altering the text.
    QTest::keyClick(control<QLineEdit>(m_window.get(), "Text1", 0), Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != control<QLineEdit>(m_window.get(), "Text1", 0));
    QCOMPARE(control<QLineEdit>(m_window.get(), "Text1", 0)->text(), QStringLiteral("12.34"));
    control<QLineEdit>(m_window.get(), "Text1", 1)->setFocus();
    // A count takes digits alone, so the letter is dropped and the 3 stays. The refused key leaves
    // the focus where it was.
    QTest::keyClicks(control<QLineEdit>(m_window.get(), "Text1", 1), QStringLiteral("a3"));
    QCOMPARE(control<QLineEdit>(m_window.get(), "Text1", 1)->text(), QStringLiteral("3"));
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(m_window.get(), "Text1", 1));
}

// Tab reads the panel as a person does, from the top down and each row from the left; a disabled
// button is passed by.
void tst_DocumentsWindow::tabGoesDownThePanel()
{
    m_db->exec(documentsSql(kThreeDocuments));
    open(QString());
    m_window->nextDocument(); // the one with a purchase order and no contract
    QApplication::setActiveWindow(m_window.get());
    control(m_window.get(), "Combo1")->setFocus();
    QStringList passed;
    // There are 17 stops in the round, and the 18th press shows that it starts over at Text1(0).
    for (int i = 0; i < 18; ++i) {
        QVERIFY(pressKeys(nullptr, QStringLiteral("tab")));
        passed << QApplication::focusWidget()->objectName();
    }
    // Label1(2) is missing from the list: it is disabled as long as no picture is highlighted.
    QCOMPARE(passed, (QStringList{"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text1(4)", "Text1(6)",
                                  "Command8", "Text1(5)", "Label1(1)", "Label1(6)", "MSFlexGrid3", "Command1",
                                  "Command2", "Command3", "Command5", "Command4", "Combo1", "Text1(0)"}));
}

void tst_DocumentsWindow::pastedTextFollowsTheKeyRule_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");
    // Pasting is all or nothing: -3 leaves the box empty instead of dropping the sign and leaving
    // 3.
    QTest::newRow("negative count") << "Text1(1)" << "" << "-3" << "";
    QTest::newRow("count") << "Text1(1)" << "1" << "2" << "12";
    QTest::newRow("count in words") << "Text1(1)" << "" << "三张" << "";
    QTest::newRow("amount") << "Text1(0)" << "" << "12.5" << "12.5";
    QTest::newRow("amount with a sign") << "Text1(0)" << "" << "+12.5" << "";
    QTest::newRow("amount with grouping") << "Text1(0)" << "" << "1,234.50" << "";
    // 3.4 would pass by itself. It is refused because the box would then read 12.3.4, so the rule
    // looks at the resulting text.
    QTest::newRow("second full stop") << "Text1(0)" << "12." << "3.4" << "12.";
    // Full-width digits are digits to Unicode, and QChar::isDigit() accepts them, so the rule has
    // to ask for 0 to 9 itself.
    QTest::newRow("full-width digits") << "Text1(0)" << "" << "１２" << "";
}

void tst_DocumentsWindow::pastedTextFollowsTheKeyRule()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    open(QString());
    QApplication::setActiveWindow(m_window.get());
    auto *edit = m_window->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    QApplication::clipboard()->setText(pasted);
    edit->setFocus();
    // Typing leaves the cursor at the end, so the paste lands behind what is there: 1 and 2 make
    // 12.
    QTest::keyClicks(edit, before);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), after);
    // The second round starts from the same text again and reaches the box without a key press, so
    // a check tied to Ctrl+V alone would fail here.
    edit->clear();
    QTest::keyClicks(edit, before);
    edit->paste(); // from the box's menu
    QCOMPARE(edit->text(), after);
}

namespace {

// The widget that takes the keys of a box, and the text the box holds.
QWidget *typingTarget(QWidget *box)
{
    // The keys and the selection of an editable combo box live in its inner line edit, so events
    // sent to the combo box itself would miss them.
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return box;
}

QString textOf(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->currentText();
    if (auto *multiLine = qobject_cast<QPlainTextEdit *>(box))
        return multiLine->toPlainText();
    // What is neither of the two must be a QLineEdit, since the result of the cast is used
    // unchecked.
    return qobject_cast<QLineEdit *>(box)->text();
}

// One table serves typing and pasting: the box, how many characters its column holds, and the name
// by which messages call the field.
void addLengthRows()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("field");
    QTest::newRow("type") << "Combo1" << 20 << "附件类型";
    QTest::newRow("bill number") << "Text1(2)" << 50 << "票据编号";
    QTest::newRow("file number") << "Text1(3)" << 50 << "文件号";
    QTest::newRow("contract number") << "Text1(4)" << 50 << "合同编号";
    QTest::newRow("remarks") << "Text1(5)" << 500 << "备注";
}

} // namespace

// Opens a new document with this box emptied and the keys in it.
QWidget *tst_DocumentsWindow::emptiedBox(const QString &name)
{
    open(QString());
    QApplication::setActiveWindow(m_window.get());
    QWidget *box = control(m_window.get(), name);
    QWidget *target = typingTarget(box);
    target->setFocus();
    // The type box opens filled with a preset, which would count towards the length, so its text
    // is selected and deleted as a user would do it.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    return box;
}

void tst_DocumentsWindow::boxesStopAtTheColumnsLength_data()
{
    addLengthRows();
}

void tst_DocumentsWindow::boxesStopAtTheColumnsLength()
{
    QFETCH(QString, box);
    QFETCH(int, length);
    QWidget *edit = emptiedBox(box);
    QWidget *target = typingTarget(edit);
    // For a length of 20 this types 19 times x, then y as the twentieth, which fits, and z as the
    // twenty-first, which must not appear.
    QTest::keyClicks(target, QString(length - 1, u'x') + QStringLiteral("yz"));
    QCOMPARE(textOf(edit), QString(length - 1, u'x') + u'y');
    QVERIFY(m_responder->messages.isEmpty()); // typing just stops
}

void tst_DocumentsWindow::pasteBeyondTheLengthIsRefused_data()
{
    addLengthRows();
}

void tst_DocumentsWindow::pasteBeyondTheLengthIsRefused()
{
    QFETCH(QString, box);
    QFETCH(int, length);
    QFETCH(QString, field);
    QWidget *edit = emptiedBox(box);
    QWidget *target = typingTarget(edit);
    // Two characters are typed first, so the check has to count what is already there and not the
    // pasted text alone.
    QTest::keyClicks(target, QStringLiteral("ab"));
    const QString typed = textOf(edit);
    // Beside what is typed, one character too many: refused whole, not cut.
    QApplication::clipboard()->setText(QString(length - typed.size() + 1, u'签'));
    // For a length of 20 the clipboard holds 19 characters, which with the two typed make 21. The
    // text in the box must stay as it was, with one message.
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(textOf(edit), typed);
    QCOMPARE(m_responder->messages.size(), 1);
    QVERIFY2(m_responder->messages[0].text.startsWith(field + QStringLiteral("最多只能有%1个字").arg(length)),
             qPrintable(m_responder->messages[0].text));
    // The box's menu pastes through the same check.
    QWidget *menuTarget = qobject_cast<QPlainTextEdit *>(edit) ? qobject_cast<QPlainTextEdit *>(edit)->viewport() : target;
    // The menu is opened as the keyboard would open it. A multi-line box receives it through its
    // viewport, which is why the target differs.
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), menuTarget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(menuTarget, &menuEvent);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // Qt's own context menus give the paste action this object name, which holds in any language
    // of the interface.
    QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    QVERIFY(paste);
    paste->trigger();
    // An open popup takes the keyboard, so it has to go before the next Ctrl+V.
    menu->close();
    QCOMPARE(textOf(edit), typed);
    QCOMPARE(m_responder->messages.size(), 2);
    // What fits goes in.
    QApplication::clipboard()->setText(QString(length - typed.size(), u'签'));
    // Eighteen characters beside the two typed fill the 20 exactly, and no third message comes.
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(textOf(edit).size(), length);
    QCOMPARE(m_responder->messages.size(), 2);
}

void tst_DocumentsWindow::tooLongTextIsRefusedAndNothingStored_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("field");
    // New and changed documents are both tried, as one is inserted and the other updated.
    QTest::newRow("new, file number") << false << "文件号";
    QTest::newRow("new, remarks") << false << "备注";
    QTest::newRow("changed, contract number") << true << "合同编号";
    QTest::newRow("changed, remarks") << true << "备注";
}

// A text that came past the box (read from elsewhere, or a box left unlimited) is refused by the
// document before it writes: SQLite would keep it, SQL Server refuse it on every retry.
void tst_DocumentsWindow::tooLongTextIsRefusedAndNothingStored()
{
    QFETCH(bool, stored);
    QFETCH(QString, field);
    if (stored)
        m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    DocumentBrowser browser(DBConnection());
    browser.setLine(5);
    QVERIFY(browser.load().isDone());
    // An existing document starts from its stored fields, a new one from fields that hold nothing
    // but a type.
    DocumentFields typed = stored ? browser.show(1) : DocumentFields::ofType(QStringLiteral("发票"));
    if (!stored)
        browser.enterNew();
    // Amount and bill number are changed as well and are both acceptable. If either turned up in
    // the table, part of a refused document would have been written.
    typed.amount = QStringLiteral("10");
    typed.billNumber = QString(50, u'票'); // exactly the length: fine
    // 520 characters go beyond the 500 of the remarks and 58 beyond the 50 of the two numbers.
    const QString tooLong = QString(field == u"备注" ? 520 : 58, u'长');
    if (field == u"文件号")
        typed.fileNumber = tooLong;
    else if (field == u"合同编号")
        typed.contractNumber = tooLong;
    else
        typed.remarks = tooLong;
    const Outcome outcome = browser.save(typed, SaveStamp{QStringLiteral("1001"), QDateTime::currentDateTime()});
    QCOMPARE(outcome.kind(), Outcome::Kind::Refused);
    QVERIFY2(outcome.message().text.startsWith(field + QStringLiteral("最多只能有")), qPrintable(outcome.message().text));
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件]"), stored ? 1 : 0);
    // Finds any trace of a partial write: the stored document has the amount 1 and no bill number,
    // the typed one 10 and fifty characters.
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件] WHERE [票据编号] IS NOT NULL OR [金额] <> 1"), 0);
}

void tst_DocumentsWindow::purchaseOrderNumberIsReadOnly()
{
    m_db->exec(documentsSql(kThreeDocuments));
    open(QString());
    // The purchase order number is closed to typing even in the editor, while the amount beside it
    // stays open.
    QVERIFY(control<QLineEdit>(m_window.get(), "Text1", 6)->isReadOnly());
    QVERIFY(!control<QLineEdit>(m_window.get(), "Text1", 0)->isReadOnly());
}

void tst_DocumentsWindow::readOnlyBoxesLookReadOnly_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("readOnly");
    for (const char *box : {"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text1(4)", "Text1(5)", "Text1(6)"})
        QTest::addRow("viewer %s", box) << "审核" << box << true;
    QTest::newRow("editing amount") << "" << "Text1(0)" << false;
    QTest::newRow("editing remarks") << "" << "Text1(5)" << false;
    // The one box that is read-only in both modes, so its look must follow the box and not the
    // mode.
    QTest::newRow("editing purchase order") << "" << "Text1(6)" << true;
}

// A box the user cannot change shows the window's colour instead of the colour of an input box.
void tst_DocumentsWindow::readOnlyBoxesLookReadOnly()
{
    QFETCH(QString, tag);
    QFETCH(QString, box);
    QFETCH(bool, readOnly);
    m_db->exec(documentsSql(kThreeDocuments));
    open(tag);
    m_window->nextDocument(); // the one with a purchase order
    auto *edit = m_window->findChild<QWidget *>(box);
    QVERIFY(edit && edit->isVisibleTo(m_window.get()));
    const QImage look = edit->grab().toImage();
    // Taken at mid width, four pixels down. The spot has to lie inside the frame and clear of the
    // text for the comparison to mean anything.
    const QColor background = look.pixelColor(look.width() / 2, 4);
    // Works both ways: a read-only box must have the window's colour and an open one must not.
    QCOMPARE(background == m_window->palette().color(QPalette::Window), readOnly);
}

void tst_DocumentsWindow::costSharingTakesNoTyping_data()
{
    QTest::addColumn<QString>("tag");
    QTest::newRow("viewer") << "审核";
    QTest::newRow("editing") << "";
}

// Nothing typed into the cost-sharing's texts would be saved, so none can be typed.
void tst_DocumentsWindow::costSharingTakesNoTyping()
{
    QFETCH(QString, tag);
    m_db->exec(documentsSql(kThreeDocuments));
    open(tag);
    // Keys are sent to the boxes directly, so neither the focus nor the window's own handling of
    // keys is needed to find out whether they take text.
    for (const char *box : {"Text2", "Text3"}) {
        auto *text = control<QPlainTextEdit>(m_window.get(), box);
        QTest::keyClicks(text, QStringLiteral("abc"));
        QVERIFY2(text->isReadOnly() && text->toPlainText().isEmpty(), box);
    }
}

void tst_DocumentsWindow::stripDeletion()
{
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"})
               + "INSERT INTO [报销附件图片] ([附件ID], [J图片], [后缀]) VALUES (1, X'01', 'Pdf'), (1, X'02', 'Pdf'), (1, X'03', 'Pdf');");
    open(QString());
    QListWidget *strip = control<QListWidget>(m_window.get(), "MSFlexGrid3");
    QCOMPARE(strip->count(), 3);
    // Opening the document highlights no picture, so there is nothing yet for the delete button to
    // work on.
    QVERIFY(!control<QPushButton>(m_window.get(), "Label1", 2)->isEnabled());
    strip->setCurrentRow(1);
    m_window->deletePicture();
    QCOMPARE(strip->count(), 2);
    // Every cell carries the id of its picture. After the second of three is deleted, 1 and 3
    // remain and have moved together.
    QCOMPARE(strip->item(0)->data(Qt::UserRole).toLongLong(), 1);
    QCOMPARE(strip->item(1)->data(Qt::UserRole).toLongLong(), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件图片]"), 2);
    strip->setCurrentRow(0);
    m_window->deletePicture();
    // The row is chosen anew before each deletion, so the test does not depend on what is
    // highlighted after one.
    strip->setCurrentRow(0);
    m_window->deletePicture();
    QCOMPARE(strip->count(), 0);
    QCOMPARE(m_responder->texts(), QStringList(3, "确定要删除选定的图片？"));
}

void tst_DocumentsWindow::stripTakesTheKeys_data()
{
    QTest::addColumn<QString>("keys"); // in the strip, which Tab brought the focus to
    QTest::addColumn<bool>("deletable");
    QTest::addColumn<QByteArray>("opened"); // by Return: the picture's content, empty for none
    // A picture that is merely framed is current but not selected, so it can be neither deleted
    // nor opened.
    QTest::newRow("the picture only framed") << "" << false << QByteArray();
    QTest::newRow("space highlights the framed picture") << "space" << true << QByteArray("\x01");
    // The frame starts on the first picture, so one step to the right ends on the second, with the
    // content 02.
    QTest::newRow("right highlights the next") << "right" << true << QByteArray("\x02");
}

// A picture the keys highlight can be deleted, and Return opens it as a double-click does; the
// picture the strip merely frames as it takes the focus is neither.
void tst_DocumentsWindow::stripTakesTheKeys()
{
    QFETCH(QString, keys);
    QFETCH(bool, deletable);
    QFETCH(QByteArray, opened);
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"})
               + "INSERT INTO [报销附件图片] ([附件ID], [J图片], [后缀]) VALUES (1, X'01', 'Pdf'), (1, X'02', 'Pdf');");
    open(QString());
    // The focus and the frame it brings depend on an active window, and activation may take a
    // moment.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *strip = control<QListWidget>(m_window.get(), "MSFlexGrid3");
    // The reason matters as well as the focus: the strip is to behave as though Tab had brought
    // the user there.
    strip->setFocus(Qt::TabFocusReason);
    QVERIFY(strip->hasFocus());
    QVERIFY(keys.isEmpty() || pressKeys(strip, keys));
    QCOMPARE(control<QPushButton>(m_window.get(), "Label1", 2)->isEnabled(), deletable);

    QVERIFY(pressKeys(strip, QStringLiteral("return")));

    QCOMPARE(m_responder->opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty()) {
        // The desktop is given a file, not the database row, so its content tells which of the two
        // pictures was opened.
        QFile file(m_responder->opened.first());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), opened);
    }
}

void tst_DocumentsWindow::addingNeedsAStoredDocument()
{
    const QString unreadable = QDir(m_db->folder()).filePath(QStringLiteral("不是图片.Jpg"));
    QFile file(unreadable);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The suffix promises a picture and the content is plain text, so only reading the file can
    // tell.
    file.write("no picture");
    file.close();
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    open(QString());
    m_responder->fileNames.enqueue(unreadable);
    m_window->addPicture();
    QCOMPARE(m_responder->texts(), QStringList{"无法读取这个图片文件。"});
    m_window->nextDocument(); // the new-document state: nothing stored yet to add to
    QCOMPARE(m_window->browser().isNew(), true);
    // The button for adding is off in this state, so the browser is called directly to show that
    // it refuses by itself.
    QCOMPARE(m_window->browser().addFile(unreadable).message().text, QStringLiteral("请先保存附件内容，再添加图片或文件。"));
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件图片]"), 0);
}

void tst_DocumentsWindow::addedFileKeepsItsSuffix()
{
    // The folder has a dot in its name, so a suffix must be looked for in the file's name alone.
    QDir(m_db->folder()).mkpath(QStringLiteral("2014.01"));
    const QString path = QDir(m_db->folder()).filePath(QStringLiteral("2014.01/清单.Xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("sheet");
    file.close();
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString picturePath = QDir(m_db->folder()).filePath(QStringLiteral("票.jpg"));
    QVERIFY(picture.save(picturePath));
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    open(QString());
    // Names are handed out in the order they were queued: the sheet goes to addFile(), the picture
    // to addPicture().
    m_responder->fileNames << path << picturePath;
    m_window->addFile();
    m_window->addPicture();
    QCOMPARE(m_responder->texts(), QStringList(2, "票据图片上传完成"));
    QCOMPARE(control<QListWidget>(m_window.get(), "MSFlexGrid3")->count(), 2);
    Recordset rs = DBConnection().query(QStringLiteral("SELECT [后缀], [J图片], [J图标] FROM [报销附件图片] ORDER BY [ID]"));
    QVERIFY(rs.next());
    QCOMPARE(rs.text(0), QStringLiteral("Xlsx"));
    // A file is stored byte for byte and gets no thumbnail.
    QCOMPARE(rs.value(1).toByteArray(), QByteArray("sheet"));
    QVERIFY(rs.isNull(QStringLiteral("J图标")));
    QVERIFY(rs.next());
    // The picture was chosen as .jpg and is filed under Jpg, while the sheet's suffix kept its
    // spelling.
    QCOMPARE(rs.text(0), QStringLiteral("Jpg"));
    // A picture of this size is small enough to keep its 300 × 200 pixels. Its thumbnail is a
    // quarter of that each way, 75 × 50.
    QCOMPARE(QImage::fromData(rs.value(1).toByteArray()).size(), QSize(300, 200));
    QCOMPARE(QImage::fromData(rs.value(2).toByteArray()).size(), QSize(75, 50));
}

void tst_DocumentsWindow::largePicturesAreReducedWhileRead_data()
{
    // Beyond Qt's decode limit of 128 MB each (four bytes a pixel), so they read only reduced.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QPointF>("redAt"); // where the red half lies in the stored picture
    // The picture is fitted into 1024 × 768 with its proportions kept: 8400 × 1024 / 12000 =
    // 716.8, rounded to 717. For the JPEG below, 5000 × 1024 / 7000 gives 731.
    QTest::newRow("100-megapixel PNG") << "png" << QSize(12000, 8400) << QSize(1024, 717) << QPointF(0.25, 0.5);
    QTest::newRow("35-megapixel JPEG") << "jpeg" << QSize(7000, 5000) << QSize(1024, 731) << QPointF(0.25, 0.5);
    // Upright, the picture is 5000 wide and 7000 high, so the height sets the scale: 5000 × 768 /
    // 7000 = 548.6, rounded to 549. The turn takes the red half from the left to the top, hence
    // the other point to look at.
    QTest::newRow("JPEG turned upright") << "turned" << QSize(7000, 5000) << QSize(549, 768) << QPointF(0.5, 0.25);
}

void tst_DocumentsWindow::largePicturesAreReducedWhileRead()
{
    QFETCH(QString, kind);
    QFETCH(QSize, source);
    QFETCH(QSize, stored);
    QFETCH(QPointF, redAt);
    const QString path = QDir(m_db->folder()).filePath(QStringLiteral("照片.") + (kind == u"png" ? "png" : "jpg"));
    if (kind == u"png")
        writePng(path, source, source.height(), halvesRow(source.width()));
    else
        writeJpeg(path, source, kind == u"turned");
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    open(QString());
    m_responder->fileNames << path;
    m_window->addPicture();
    QCOMPARE(m_responder->texts(), QStringList{"票据图片上传完成"});
    const QImage picture = QImage::fromData(DBConnection().scalar(QStringLiteral("SELECT [J图片] FROM [报销附件图片]")).toByteArray());
    QCOMPARE(picture.size(), stored);
    // The point is given as a share of the stored size and lies in the middle of the red half,
    // away from the edge between the colours.
    const QColor red = picture.pixelColor(int(redAt.x() * stored.width()), int(redAt.y() * stored.height()));
    // The limits are loose because JPEG does not give back the exact red. They still tell a
    // picture that was not turned or has its colours swapped.
    QVERIFY2(red.red() > 200 && red.blue() < 60, qPrintable(red.name()));
}

namespace {

// A wide-gamut space with a curve of 65 536 steps: its profile weighs about 128 kB or more.
QColorSpace heavyColourSpace()
{
    // An entry takes two bytes, so the curve alone weighs 131072, which no thumbnail of a few kB
    // could hide.
    QList<uint16_t> curve(65536);
    for (int i = 0; i < curve.size(); ++i)
        curve[i] = uint16_t(qRound(65535 * std::pow(i / 65535.0, 1.8)));
    return QColorSpace(QColorSpace::Primaries::AdobeRgb, curve);
}

} // namespace

// The thumbnail shows the picture's colours in sRGB and leaves the profile to the picture.
void tst_DocumentsWindow::thumbnailIsDrawnInSrgbWithoutTheProfile()
{
    const QColorSpace space = heavyColourSpace();
    // If the profile were small, the limit on the thumbnail's size further down would no longer
    // show that it was left out.
    QVERIFY(space.isValid() && space.iccProfile().size() > 100 * 1024);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(qRgb(60, 160, 90));
    picture.setColorSpace(space);
    const QColor inSrgb = picture.convertedToColorSpace(QColorSpace::SRgb).pixelColor(0, 0);
    // Red and green must be off by more than 30 together, so at least one is off by more than 15.
    // A thumbnail that ignored the profile then cannot pass the tolerance of 4.
    QVERIFY2(qAbs(inSrgb.green() - 160) + qAbs(inSrgb.red() - 60) > 30, qPrintable(inSrgb.name()));
    const QString path = QDir(m_db->folder()).filePath(QStringLiteral("扫描.jpg"));
    QVERIFY(picture.save(path, "JPG", 95));
    addToAStoredDocument(true, path);
    QCOMPARE(m_responder->texts(), QStringList{"票据图片上传完成"});
    Recordset rs = DBConnection().query(QStringLiteral("SELECT [J图片], [J图标] FROM [报销附件图片]"));
    QVERIFY(rs.next());
    // The stored picture keeps its colour space; the thumbnail alone is converted.
    QVERIFY(QImage::fromData(rs.value(0).toByteArray()).colorSpace().isValid());
    const QByteArray thumbnailFile = rs.value(1).toByteArray();
    QVERIFY2(thumbnailFile.size() < 8 * 1024, qPrintable(QString::number(thumbnailFile.size())));
    const QImage thumbnail = QImage::fromData(thumbnailFile);
    QCOMPARE(thumbnail.size(), QSize(75, 50));
    // A thumbnail without any colour space is read as sRGB, so both forms are acceptable.
    QVERIFY(!thumbnail.colorSpace().isValid() || thumbnail.colorSpace() == QColorSpace(QColorSpace::SRgb));
    const QColor shown = thumbnail.pixelColor(37, 25);
    // The tolerance of 4 a channel leaves room for what JPEG coding and rounding shift.
    QVERIFY2(qAbs(shown.red() - inSrgb.red()) <= 4 && qAbs(shown.green() - inSrgb.green()) <= 4
                 && qAbs(shown.blue() - inSrgb.blue()) <= 4,
             qPrintable(shown.name() + QStringLiteral(" for ") + inSrgb.name()));
}

void tst_DocumentsWindow::addedFilesHaveLimits_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("bytes"); // of a sparse file; 0 for a PNG that claims 100000 x 100000 pixels
    QTest::addColumn<QString>("message");
    // The limit itself is still accepted and one byte more is not. The message then reads 50.0 MB,
    // as the surplus vanishes in the rounding.
    const qint64 limit = 50 * 1024 * 1024;
    const QString tooLarge = QStringLiteral("文件大小为 50.0 MB，超过了 50 MB 的上限，不能添加。");
    QTest::newRow("document just over 50 MB") << false << "清单.pdf" << limit + 1 << tooLarge;
    QTest::newRow("document of 50 MB") << false << "清单.pdf" << limit << "票据图片上传完成";
    // The file is nothing but zeros, so the size must be judged before the content. Otherwise the
    // message would speak of an unreadable picture.
    QTest::newRow("picture file over 50 MB") << true << "照片.jpg" << limit + 1 << tooLarge;
    QTest::newRow("decompression bomb") << true << "炸弹.png" << qint64(0)
                                        << "图片尺寸为 100000 × 100000 像素，超过了 2 亿像素的上限，不能添加。";
    // A file without a suffix keeps its whole name in the suffix's column of 20.
    QTest::newRow("name past the suffix's column")
        << false << "二零二六年第一季度各部门费用分摊说明书甲乙" << qint64(10)
        << "文件的后缀(无后缀时为文件名)最多只能有20个字，这里有21个字。本次没有保存任何数据，请缩短后再保存。";
    // Twenty letters fill the column exactly and are accepted.
    QTest::newRow("suffix of 20") << false << "说明.abcdefghijklmnopqrst" << qint64(10) << "票据图片上传完成";
}

void tst_DocumentsWindow::addedFilesHaveLimits()
{
    QFETCH(bool, picture);
    QFETCH(QString, name);
    QFETCH(qint64, bytes);
    QFETCH(QString, message);
    const QString path = QDir(m_db->folder()).filePath(name);
    // A size of 0 stands for the PNG. Ten rows of 300001 bytes go through deflate for it, although
    // the header claims a hundred thousand.
    if (bytes > 0)
        writeSparse(path, bytes);
    else
        writePng(path, QSize(100000, 100000), 10, halvesRow(100000));
    QVERIFY(QFileInfo(path).size() < 100 * 1024 * 1024);
    addToAStoredDocument(picture, path);
    QCOMPARE(m_responder->texts(), QStringList{message});
    const bool stored = message == u"票据图片上传完成";
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件图片]"), stored ? 1 : 0);
    // The stored content has to be as long as the file, so nothing was cut off at or below the
    // limit.
    if (stored)
        QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT [J图片] FROM [报销附件图片]")).toByteArray().size(), bytes);
}

// A pipe would hold the window until someone writes to it, a device would be read without end.
void tst_DocumentsWindow::onlyPlainFilesAreRead_data()
{
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("path"); // empty: a pipe made for the row
    QTest::newRow("picture from a pipe") << true << QString();
    QTest::newRow("file from a pipe") << false << QString();
    QTest::newRow("picture from a device") << true << QStringLiteral("/dev/zero");
    QTest::newRow("file from a device") << false << QStringLiteral("/dev/zero");
}

void tst_DocumentsWindow::onlyPlainFilesAreRead()
{
    QFETCH(bool, picture);
    QFETCH(QString, path);
    if (path.isEmpty()) {
        path = QDir(m_db->folder()).filePath(QStringLiteral("管道.jpg"));
        // Nobody ever writes to the pipe, so merely opening it for reading would wait without end.
        // The window has to look at the kind of file first.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    addToAStoredDocument(picture, path);
    // The message for a file names its path, the one for a picture does not.
    QCOMPARE(m_responder->texts(), QStringList{picture ? QStringLiteral("无法读取这个图片文件。") : QStringLiteral("无法读取文件：") + path});
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件图片]"), 0);
}

void tst_DocumentsWindow::onlyWholePicturesWithinTheMemoryLimitAreAdded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString stored = QStringLiteral("票据图片上传完成");
    const QString incomplete = QStringLiteral("这个图片文件不完整或已损坏，不能添加。请重新扫描或复制完整后再添加。");
    // arg() fills the lowest number still open, so the size must be given before the memory.
    // asJpeg has the size filled in already and leaves %2 to the rows, while asPng leaves both.
    const QString heldWhole = QStringLiteral("图片尺寸为 %1 像素，这种图片读取时需要约 %2 MB 内存，超过了 128 MB 的上限，不能添加。");
    const QString asJpeg = heldWhole.arg(QStringLiteral("6000 × 6000")) + QStringLiteral("请另存为普通（非渐进式）JPEG图片或缩小后再添加。");
    const QString asPng = heldWhole + QStringLiteral("请另存为普通（非隔行扫描、8位彩色）PNG图片或缩小后再添加。");
    const QImage picture = gradientPicture();
    const QByteArray jpeg = encoded(picture, "jpeg");
    const QByteArray progressive = encoded(picture, "jpeg", true);
    QTest::newRow("JPEG") << "票.jpg" << jpeg << stored;
    QTest::newRow("grey PNG") << "票.png" << encoded(picture.convertToFormat(QImage::Format_Grayscale8), "png") << stored;
    QTest::newRow("progressive JPEG") << "票.jpg" << progressive << stored;
    // Bytes behind the end marker do no harm, so the check must not simply expect the marker at
    // the end of the file.
    QTest::newRow("JPEG followed by other data") << "票.jpg" << jpeg + QByteArray(64, 0) + jpeg << stored;
    QTest::newRow("JPEG cut at two thirds") << "票.jpg" << cutToTwoThirds(jpeg) << incomplete;
    QTest::newRow("progressive JPEG cut at two thirds") << "票.jpg" << cutToTwoThirds(progressive) << incomplete;
    // Two bytes less take away just the end marker; all of the picture's data is there, and the
    // file still counts as incomplete.
    QTest::newRow("JPEG without its end marker") << "票.jpg" << jpeg.chopped(2) << incomplete;
    QTest::newRow("JPEG with zeros in its scan data") << "票.jpg" << withHole(jpeg, false) << incomplete;
    QTest::newRow("JPEG with a block of its scan data gone") << "票.jpg" << withHole(jpeg, true) << incomplete;
    QTest::newRow("progressive JPEG with a block gone") << "票.jpg" << withHole(progressive, true) << incomplete;
    QTest::newRow("BMP cut at two thirds") << "票.bmp" << cutToTwoThirds(encoded(picture, "bmp")) << incomplete;
    // Their decoders keep the whole picture: coefficients of 2 bytes a sample, 4 bytes a pixel, or a byte for a palette.
    QTest::newRow("progressive JPEG of 36 megapixels") << "票.jpg" << jpegHeader(0xc2, {6000, 6000}, 3) << asJpeg.arg(206);
    // 6000 × 6000 pixels with three samples of 2 bytes are 216000000 bytes, or 206 MB when counted
    // in 1048576. The frame is a baseline one, but colours in separate scans cost the same memory
    // as a progressive picture.
    QTest::newRow("JPEG scanned one colour at a time") << "票.jpg" << jpegHeader(0xc0, {6000, 6000}, 1) << asJpeg.arg(206);
    // At 4 bytes a pixel 36 million pixels take 144000000 bytes, which is 137.3 MB and is given as
    // 138, rounded up.
    QTest::newRow("interlaced PNG of 36 megapixels") << "票.png" << pngHeader({6000, 6000}, 8, 2, true)
                                                     << asPng.arg(QStringLiteral("6000 × 6000")).arg(138);
    // Within the pixel limit, and too large for the decoder, which reads these whole (grey at a byte a pixel).
    QTest::newRow("grey PNG of 144 megapixels") << "票.png" << pngHeader({12000, 12000}, 8, 0, false)
                                                << asPng.arg(QStringLiteral("12000 × 12000")).arg(138);
    // Sixteen bits a channel double the cost to 8 bytes a pixel: 20.25 million pixels take 154.5
    // MB, shown as 155.
    QTest::newRow("16-bit PNG of 20 megapixels") << "票.png" << pngHeader({4500, 4500}, 16, 2, false)
                                                 << asPng.arg(QStringLiteral("4500 × 4500")).arg(155);
    // The file itself has 64 bytes, so its length says nothing about the memory its decoder would
    // need.
    QTest::newRow("8-bit BMP of 144 megapixels") << "票.bmp" << runLengthBmp({12000, 12000})
                                                 << heldWhole.arg(QStringLiteral("12000 × 12000")).arg(138)
                                                        + QStringLiteral("请另存为JPEG或PNG图片，或缩小后再添加。");
    // Held at a bit a pixel.
    QTest::newRow("black-and-white BMP of 36 megapixels") << "票.bmp" << monochromeBmp({6000, 6000}) << stored;
    QTest::newRow("GIF") << "票.jpg" << kSmallGif << "只能添加JPEG、PNG或BMP格式的图片，请另存为这几种格式后再添加。";
    // Texts that would take the reader 2 GB and 12 s: counted, never inflated.
    const QByteArray png = encoded(picture, "png");
    // Fifty is beyond the limit of 32. The file stays small, because each text is stored
    // compressed.
    QTest::newRow("PNG with 50 compressed texts of 7.9 MB each")
        << "票.png" << withPngChunks(png, compressedTextChunk("zTXt", 7'900'000).repeated(50))
        << QStringLiteral("这个图片文件带有 50 段压缩的文字信息（说明、拍摄信息等），超过了 32 段的上限，不能添加。请用图片软件另存后再添加。");
    // Exactly 32 is still accepted, and with the other kind of compressed text chunk.
    QTest::newRow("PNG with as many compressed texts as may be")
        << "票.png" << withPngChunks(png, compressedTextChunk("iTXt", 7'900'000).repeated(32)) << stored;
    QTest::newRow("PNG cut at two thirds") << "票.png" << cutToTwoThirds(png) << incomplete;
}

void tst_DocumentsWindow::onlyWholePicturesWithinTheMemoryLimitAreAdded()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = QDir(m_db->folder()).filePath(name);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    // Closing writes out what is still buffered; the window would otherwise read a shorter file
    // and call it incomplete.
    file.close();
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    open(QString());
    m_responder->fileNames << path;
    m_window->addPicture();
    QCOMPARE(m_responder->texts(), QStringList{message});
    QCOMPARE(count("SELECT COUNT(*) FROM [报销附件图片]"), message == u"票据图片上传完成" ? 1 : 0);
}

void tst_DocumentsWindow::openingChecksTheSuffix_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("opened"); // the file name given to the desktop, empty when refused
    // The file is named 附件 with the stored suffix, whose upper and lower case is kept.
    QTest::newRow("picture") << "Jpg" << "附件.Jpg";
    QTest::newRow("lower-case jpg") << "jpg" << "附件.jpg";
    QTest::newRow("upper-case JPG") << "JPG" << "附件.JPG";
    QTest::newRow("spreadsheet") << "Xlsx" << "附件.Xlsx";
    // Both kinds of slash have to count as separators. Of a suffix that holds a path only the last
    // part becomes the name, so the file cannot land in another folder.
    QTest::newRow("path in the suffix") << "..\\..\\evil.pdf" << "evil.pdf";
    // A script or a desktop entry would be run rather than shown, so it is not passed to the
    // desktop.
    QTest::newRow("shell script") << "sh" << "";
    QTest::newRow("desktop entry") << "desktop" << "";
}

void tst_DocumentsWindow::openingChecksTheSuffix()
{
    QFETCH(QString, suffix);
    QFETCH(QString, opened);
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    DBConnection().execute(QStringLiteral("INSERT INTO [报销附件图片] ([附件ID], [J图片], [后缀]) VALUES (1, ?, ?)"),
                           {QByteArray("content"), suffix});
    // Pictures can be opened from the viewer too, where nothing else may be changed.
    open(QStringLiteral("审核"));
    control<QListWidget>(m_window.get(), "MSFlexGrid3")->setCurrentRow(0);
    m_window->openStripItem();
    if (opened.isEmpty()) {
        QVERIFY(m_responder->opened.isEmpty());
        // A refusal has to be told to the user, and once.
        QCOMPARE(m_responder->messages.size(), 1);
        return;
    }
    QCOMPARE(m_responder->opened.size(), 1);
    const QString path = m_responder->opened.first();
    // Compares the bare name, as the folder it lies in differs from run to run.
    QCOMPARE(QFileInfo(path).fileName(), opened);
    QVERIFY(!path.startsWith(m_db->folder())); // not the program folder
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("content"));
    file.close();
    // Closing the window ends the life of the file, so whatever was opened must not be expected
    // there afterwards.
    m_window->reject();
    QVERIFY(!QFile::exists(path)); // the cache goes with the window
}

void tst_DocumentsWindow::storedThumbnailsPassTheLimits_data()
{
    QTest::addColumn<QByteArray>("thumbnail");
    QTest::addColumn<QString>("refusal"); // empty: shown
    const QByteArray progressive = encoded(gradientPicture(), "jpeg", true);
    QTest::newRow("a thumbnail") << encoded(gradientPicture().scaled(75, 50), "jpeg") << QString();
    // Rows only another program stores, which would hold the window for seconds as Qt decoded them.
    QTest::newRow("2 000 scans") << withScans(progressive, 2000) << QStringLiteral("这个图片文件不完整或已损坏，不能显示。");
    // The picture has segments of its own before the empty ones are added. They are counted at run
    // time, since the number in the message covers both.
    QTest::newRow("80 000 application segments")
        << withEmptySegments(progressive, 80000, '\xE1')
        << QStringLiteral("这个图片文件除图像数据外还有 %1 个附加段（注释、拍摄信息等），超过了 500 个的上限，不能显示。")
               .arg(PictureLayout::of(progressive).segments + 80000);
    // The count alone must decide here, as inflating 200 texts of 7.9 MB would take far longer
    // than showing a strip may.
    QTest::newRow("a PNG of 200 compressed texts of 7.9 MB each")
        << withPngChunks(encoded(gradientPicture().scaled(75, 50), "png"), compressedTextChunk("zTXt", 7'900'000).repeated(200))
        << QStringLiteral("这个图片文件带有 200 段压缩的文字信息（说明、拍摄信息等），超过了 32 段的上限，不能显示。");
}

// A stored thumbnail is read within the limits of a picture added, before anything decodes it; one
// that is not shows the file's icon, and why in its tip.
void tst_DocumentsWindow::storedThumbnailsPassTheLimits()
{
    QFETCH(QByteArray, thumbnail);
    QFETCH(QString, refusal);
    m_db->exec(documentsSql({"'发票', 1, 1, NULL"}));
    // The same bytes serve as picture and as thumbnail, bound so that they arrive unaltered.
    DBConnection().execute(QStringLiteral("INSERT INTO [报销附件图片] ([附件ID], [J图片], [J图标], [后缀]) VALUES (1, ?, ?, 'Jpg')"),
                           {thumbnail, thumbnail});
    open(QStringLiteral("审核"));
    QListWidgetItem *cell = control<QListWidget>(m_window.get(), "MSFlexGrid3")->item(0);
    // The tip is empty for a thumbnail that is shown and otherwise holds the reason. The cell has
    // an icon in either case.
    QCOMPARE(cell->toolTip(), refusal);
    QVERIFY(!cell->icon().isNull());
    // A bad thumbnail must not bring up a message, or a document with several would greet the user
    // with a row of them.
    QVERIFY(m_responder->messages.isEmpty());
}

// The class is declared in a source file and uses Q_OBJECT, so the code moc generates for it has
// to be included below, after the class.
QTEST_MAIN(tst_DocumentsWindow)
#include "tst_documentswindow.moc"
