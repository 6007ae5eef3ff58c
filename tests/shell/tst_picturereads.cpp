/*
 * Opens windows by four routes that load a picture and checks that reading it happened under the
 * wait cursor. Each data row gets its own test database, answering responder and signed-in user
 * from init(). The row then stores the picture bytes in a table or a file before it opens the
 * window or panel that will load them. A PictureReadWatch made before that setup counts the reads,
 * and its two totals decide the result at the end.
 */
#include "documents/frm报销单附件.h"
#include "payment/AttachmentPicturePanel.h"
#include "payment/frm报销支付确认.h"
#include "shell/MDIForm1.h"
#include "base/ProgramFolder.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/PictureReadWatch.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <functional>

namespace {

void storePicture(const QByteArray &picture, const QByteArray &thumbnail)
{
    DBConnection().execute(QStringLiteral("INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量]) VALUES (5, N'发票', 1, 1)"));
    // The picture refers to attachment 1 outright, so this counts on the row inserted just above
    // being the first in its table.
    DBConnection().execute(
        QStringLiteral("INSERT INTO [报销附件图片] ([ID], [附件ID], [J图片], [J图标], [后缀]) VALUES (1, 1, ?, ?, 'Jpg')"),
        {picture, thumbnail});
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The QFile closes as it leaves scope, so the bytes are on hand before a window opens the same
    // path.
    file.write(bytes);
}

// The documents window of claim line 5, opened as the claim list opens it.
std::unique_ptr<frm报销单附件> documentsWindow()
{
    auto window = std::make_unique<frm报销单附件>();
    window->setTag(QString());
    window->setLineTag(QStringLiteral("5"));
    window->show();
    return window;
}

} // namespace

// Every picture a window reads, from the database or a file, is read under the hourglass: one
// stored or chosen may be large enough to hold the window for a while.
class tst_PictureReads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readUnderTheHourglass_data();
    void readUnderTheHourglass();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

void tst_PictureReads::init()
{
    // No hourglass left from before, nor one waiting to be taken down.
    QCoreApplication::processEvents();
    // Override cursors form a stack and each restore takes off one, so the loop runs until none is
    // left.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_PictureReads::cleanup()
{
    // The main window was made last and goes first, while the database and the responder still
    // stand.
    MDIForm1::destroy();
    m_responder.reset();
    m_db.reset();
}

void tst_PictureReads::readUnderTheHourglass_data()
{
    QTest::addColumn<QString>("read");
    QTest::newRow("a document's thumbnails") << "thumbnails";
    QTest::newRow("a picture added") << "added";
    QTest::newRow("a claim's picture in the payment window") << "claim picture";
    QTest::newRow("the workspace picture") << "workspace";
}

void tst_PictureReads::readUnderTheHourglass()
{
    QFETCH(QString, read);
    const QByteArray picture = PictureReadWatch::picture();
    std::unique_ptr<QWidget> window;
    // Made after the picture bytes, so producing them lies outside the watch, and declared after
    // `window`, so it ends before the window does.
    PictureReadWatch watch;
    if (read == u"thumbnails") {
        storePicture(picture, picture);
        window = documentsWindow();
    } else if (read == u"added") {
        DBConnection().execute(QStringLiteral("INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量]) VALUES (5, N'发票', 1, 1)"));
        const QString path = QDir(m_db->folder()).filePath(QStringLiteral("扫描.jpg"));
        writeFile(path, picture);
        auto documents = documentsWindow();
        // The answer is queued before addPicture() runs, so that it is waiting when a file is
        // asked for.
        m_responder->fileNames << path;
        documents->addPicture();
        window = std::move(documents);
    } else if (read == u"claim picture") {
        storePicture(picture, {});
        auto payment = std::make_unique<frm报销支付确认>();
        AttachmentPicturePanel *panel = control<AttachmentPicturePanel>(payment.get(), "Picture14");
        panel->setPictureIds({1});
        panel->nextPicture();
        // A stored picture is read as one added is, by the reader of its kind.
        QVERIFY(panel->hasPicture());
        window = std::move(payment);
    } else {
        writeFile(ProgramFolder::filePath(QStringLiteral("MDI.BMP")), picture);
        // cleanup() destroys the main window after each row, so instance() builds it anew here;
        // the file must therefore be in place first.
        MDIForm1::instance();
    }
    // Without this check a row that read no picture would pass, as zero reads also means zero
    // reads without the hourglass.
    QVERIFY2(watch.noted() > 0, "the picture was never read");
    QVERIFY2(watch.withoutHourglass() == 0, qPrintable(watch.summary()));
}

QTEST_MAIN(tst_PictureReads)
#include "tst_picturereads.moc"
