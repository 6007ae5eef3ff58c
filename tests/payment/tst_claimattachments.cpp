/*
 * Drives the payment window from a claim's detail grid to the documents behind a line, and pages
 * through the stored pictures of its picture panel. Each test writes its own claims and
 * attachments to a fresh database, acts on the window, and checks what opened, what was shown or
 * which messages the responder recorded. Tests of the documents window go through clickDetail,
 * which runs their checks while that modal window is open and then closes it; the picture tests
 * build a payment window of their own. The signed-in user is global state, set again before each
 * test.
 */
#include "documents/frm报销单附件.h"
#include "documents/core/AttachmentPictureDocument.h"
#include "documents/core/PictureLayout.h"
#include "payment/AttachmentPicturePanel.h"
#include "payment/frm报销支付确认.h"
#include "ui/FlexGrid.h"
#include "session/core/DbConnection.h"
#include "session/core/LoginRecord.h"
#include "support/Controls.h"
#include "support/Gestures.h"
#include "support/TestDatabase.h"
#include "support/TestPictures.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// An approved, unpaid cash claim of 物业一部 with one line per summary.
QString claimSql(int id, const QString &type, const QStringList &summaries)
{
    // Every %1 takes the id, so claim 7 is numbered BX7 and all its lines point to 7. Department
    // D1 and account K are the ones init stores. Line ids are not given: in a fresh database they
    // run 1, 2 and so on in the order of the summaries.
    QString sql = QStringLiteral(
                      "INSERT INTO [报销单表] ([报销单ID], [报销单编号], [报销单类型], [部门代号], [报销日期], [审批日期], "
                      "[审批通过], [付款方式], [报销人], [出纳退回]) VALUES (%1, 'BX%1', '%2', 'D1', '2024-01-15 00:00:00', "
                      "'2024-01-16 00:00:00', 1, '现金', '甲', 0);")
                      .arg(id)
                      .arg(type);
    for (const QString &s : summaries)
        sql += QStringLiteral("INSERT INTO [报销单明细] ([报销单ID], [科目代号], [摘要], [金额], [税额]) VALUES (%1, 'K', '%2', 10, 0);")
                   .arg(id)
                   .arg(s);
    return sql;
}

// A small real picture, encoded in memory, for the tests in which the panel must have something it
// can decode and open.
QByteArray greenJpeg()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return jpeg;
}

QStringList rowTexts(const FlexGrid *grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid->cols(); ++c)
        texts << grid->textMatrix(row, c).trimmed(); // headings keep the blanks that set their widths
    return texts;
}

} // namespace

class tst_ClaimAttachments : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void attachmentColumnOpensTheLineDocuments_data();
    void attachmentColumnOpensTheLineDocuments();
    void costSharingView_data();
    void costSharingView();
    void costSharingFileOpens();
    void costSharingFileOpensOnKeys_data();
    void costSharingFileOpensOnKeys();
    void costSharingFailureOpensNothing();
    void picturePanelPages();
    void pictureOpensOnKeys_data();
    void pictureOpensOnKeys();
    void storedPicturesPassTheLimits_data();
    void storedPicturesPassTheLimits();

private:
    // Clicks the cell of the detail grid, or presses the keys named there ("space", "return");
    // `inspect` sees the documents window it opens, if any.
    bool clickDetail(int claimId, int row, int col, const std::function<void(frm报销单附件 *)> &inspect,
                     const QString &gesture = QStringLiteral("click"));

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm报销支付确认> m_window;
};

void tst_ClaimAttachments::init()
{
    // Qt Test calls init before each data row as well as before each plain test, so every row
    // starts on a new database and line ids begin at 1 again.
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(QStringLiteral("INSERT INTO [职能部门new] ([职能部门编号], [职能部门名称]) VALUES ('D1', '物业一部'), ('D2', '物业二部');"
                              "INSERT INTO [财务科目] ([科目代号], [科目名称]) VALUES ('K', '办公费');"));
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_ClaimAttachments::cleanup()
{
    // The window goes first, because it works on the database and the responder and must not
    // outlive them.
    m_window.reset();
    m_responder.reset();
    m_db.reset();
}

bool tst_ClaimAttachments::clickDetail(int claimId, int row, int col, const std::function<void(frm报销单附件 *)> &inspect,
                                       const QString &gesture)
{
    // Built on the first call only, so a test has to store its rows beforehand. The department and
    // 2024-01-31, a date after the claims' 2024-01-15, are set before the refresh so that it works
    // with them.
    if (!m_window) {
        m_window = std::make_unique<frm报销支付确认>();
        m_window->show();
        m_window->document().chooseDepartment(QStringLiteral("D1"));
        control<QDateTimeEdit>(m_window.get(), "DTPicker4")->setDate(QDate(2024, 1, 31));
        m_window->refreshAllPages();
    }
    const QList<ClaimRow> &claims = m_window->document().page(PaymentPage::Cash).claims;
    // Grid row 0 is the heading, so the claim at index i sits in row i + 1.
    for (int i = 0; i < claims.size(); ++i) {
        if (claims[i].id == claimId)
            control<FlexGrid>(m_window.get(), "MSFlexGrid1")->setRow(i + 1);
    }
    // This fills the detail grid with the lines of the selected claim, so the cell can be chosen
    // only afterwards.
    m_window->gridDblClick(PaymentPage::Cash);
    FlexGrid *grid = control<FlexGrid>(m_window.get(), "MSFlexGrid4");
    grid->setRow(row);
    grid->setCol(col);
    bool opened = false;
    // The documents window is modal and would hold the gesture below until it closes. A timer of 0
    // ms, started before the gesture, fires from that window's own event loop; there the checks
    // run, and reject() lets the gesture return.
    QTimer modalCheck; // stops with this call when no window opens
    modalCheck.setSingleShot(true);
    connect(&modalCheck, &QTimer::timeout, [&] {
        if (auto *documents = dynamic_cast<frm报销单附件 *>(QApplication::activeModalWidget())) {
            opened = true;
            inspect(documents);
            documents->reject();
        }
    });
    modalCheck.start(0);
    if (gesture == QStringLiteral("click"))
        emit grid->clicked();
    else if (!pressKeys(grid, gesture))
        qFatal("no key %s", qPrintable(gesture));
    return opened;
}

void tst_ClaimAttachments::attachmentColumnOpensTheLineDocuments_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("gesture"); // "click", or the keys pressed on the cell
    // Row 0 is the heading and the two lines fill rows 1 and 2, so row 3 is the total; column 8
    // holds the paper clip.
    QTest::newRow("paper clip of the second line") << "日常报销" << 2 << 8 << true << "click";
    // The type is compared with its blank: "分摊 " is not "分摊", so the line opens the attachment
    // viewer and not the cost-sharing view.
    QTest::newRow("type with a trailing blank is no cost-sharing") << "分摊 " << 2 << 8 << true << "click";
    QTest::newRow("total row") << "日常报销" << 3 << 8 << false << "click";
    QTest::newRow("another column") << "日常报销" << 2 << 4 << false << "click";
    QTest::newRow("space on the paper clip") << "日常报销" << 2 << 8 << true << "space";
    QTest::newRow("return on the paper clip") << "日常报销" << 2 << 8 << true << "return";
    QTest::newRow("return on the total row") << "日常报销" << 3 << 8 << false << "return";
    QTest::newRow("return on another column") << "日常报销" << 2 << 4 << false << "return";
}

void tst_ClaimAttachments::attachmentColumnOpensTheLineDocuments()
{
    QFETCH(QString, type);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(bool, opens);
    QFETCH(QString, gesture);
    // The attachment hangs on line id 2, the second line, so row 2 must find it. Its 4 papers, not
    // its amount of 5, make up the count shown.
    m_db->exec(claimSql(7, type, {"甲", "乙"})
               + "INSERT INTO [报销附件] ([报销单明细ID], [附件类型], [金额], [附件数量]) VALUES (2, '收据', 5, 4);");
    QString counter;
    bool viewer = false;
    const bool opened = clickDetail(7, row, col, [&](frm报销单附件 *w) {
        counter = control<QLabel>(w, "labCount")->text();
        viewer = w->isViewer() && control<QFrame>(w, "Frame1")->isVisible();
    }, gesture);
    QCOMPARE(opened, opens);
    const FlexGrid *grid = control<FlexGrid>(m_window.get(), "MSFlexGrid4");
    if (gesture == QStringLiteral("click")) {
        QCOMPARE(grid->col(), 0); // the selection runs from 序 to 报销金额 in every case
        QCOMPARE(grid->colSel(), 7);
    } else {
        QCOMPARE(grid->col(), col); // the keys stay on their cell
    }
    if (opens) {
        QCOMPARE(counter, QStringLiteral("第 1 份  共 1 份  票据张数合计：4"));
        QVERIFY(viewer);
    }
}

void tst_ClaimAttachments::costSharingView_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("share");
    QTest::newRow("by percentage") << "按比例分摊" << "分摊比例" << "25%";
    QTest::newRow("by quantity") << "按数量分摊" << "分摊数量" << "3";
}

void tst_ClaimAttachments::costSharingView()
{
    QFETCH(QString, method);
    QFETCH(QString, heading);
    QFETCH(QString, share);
    // The same stored column holds a percentage or a quantity, depending on the method: 25 must
    // appear as 25% and 3 as a plain 3, each under its own heading.
    const QString value = method == QStringLiteral("按数量分摊") ? QStringLiteral("3") : QStringLiteral("25");
    // Department D9 is not among those init stores, so its share is left out and the split grid
    // has 2 rows, the heading and D2. The NULL amount of D2 shows as 0.00 and its tax of 1.5 as
    // 1.50.
    m_db->exec(claimSql(7, QStringLiteral("分摊"), {"审计费"})
               + QStringLiteral("INSERT INTO [分摊单表] VALUES ('FT1', 7, '%1', '按面积', '审计费分摊');"
                                "INSERT INTO [分摊单明细表] ([分摊单编号], [部门编号], [分摊比例], [分摊金额], [分摊税额]) VALUES "
                                "('FT1', 'D2', %2, NULL, 1.5), ('FT1', 'D9', 10, 1, 1);"
                                "INSERT INTO [分摊单表附件] ([报销单ID], [附件类型], [附件文件名], [上传日期], [上传人], [附件]) "
                                "VALUES (7, '依据', '分摊依据.pdf', '2024-01-10 08:00:00', '张敏', X'25504446');")
                     .arg(method, value));
    // The documents window is closed once clickDetail returns, so the lambda copies out what it
    // shows and the comparisons follow afterwards.
    QStringList split;
    QStringList files;
    QString texts;
    bool covered = false;
    QColor link;
    QVERIFY(clickDetail(7, 1, 8, [&](frm报销单附件 *w) {
        // Heading, first row and row count form one list, so a stray row fails the same
        // comparison.
        split = rowTexts(control<FlexGrid>(w, "MSFlexGrid2"), 0) + rowTexts(control<FlexGrid>(w, "MSFlexGrid2"), 1) + QStringList{QString::number(control<FlexGrid>(w, "MSFlexGrid2")->rows())};
        files = rowTexts(control<FlexGrid>(w, "MSFlexGrid4"), 0).mid(0, 6) + rowTexts(control<FlexGrid>(w, "MSFlexGrid4"), 1).mid(0, 6);
        texts = control<QPlainTextEdit>(w, "Text2")->toPlainText() + u'|' + control<QPlainTextEdit>(w, "Text3")->toPlainText();
        covered = control<QFrame>(w, "Frame2")->isVisible() && !control<QFrame>(w, "Frame1")->isVisible();
        link = control<FlexGrid>(w, "MSFlexGrid4")->cellForeColor(1, 5);
    }));
    QCOMPARE(split, QStringList({"序", "部门", heading, "金额", "税额", "1", "D2 物业二部", share, "0.00", "1.50", "2"}));
    // The upload date was stored with 08:00:00, and the grid shows the day alone.
    QCOMPARE(files, QStringList({"序", "附件类型", "附件文件", "上传日期", "上传人", "操作", "1", "依据", "分摊依据.pdf",
                                 "2024-01-10", "张敏", "查看"}));
    QCOMPARE(texts, QStringLiteral("按面积|审计费分摊"));
    QVERIFY(covered);
    QCOMPARE(link, QColor(0, 0, 255));
}

void tst_ClaimAttachments::costSharingFileOpens()
{
    // The first stored name has a folder part, the second a script's ending. Only the first may
    // open, under the file name 依据.pdf; the second must end in a single message.
    m_db->exec(claimSql(7, QStringLiteral("分摊"), {"审计费"})
               + "INSERT INTO [分摊单表附件] ([报销单ID], [附件类型], [附件文件名], [附件]) VALUES "
                 "(7, '依据', '../依据.pdf', X'25504446'), (7, '脚本', 'run.sh', X'00');");
    QVERIFY(clickDetail(7, 1, 8, [](frm报销单附件 *w) {
        w->openSharingFile(1);
        w->openSharingFile(2);
    }));
    QCOMPARE(m_responder->opened.size(), 1);
    QCOMPARE(QFileInfo(m_responder->opened.first()).fileName(), QStringLiteral("依据.pdf"));
    QCOMPARE(m_responder->messages.size(), 1); // the script is refused
}

void tst_ClaimAttachments::costSharingFileOpensOnKeys_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("gesture"); // "click", or the keys pressed on the cell
    QTest::addColumn<bool>("opens");
    QTest::newRow("click on 查看") << 5 << "click" << true;
    QTest::newRow("space on 查看") << 5 << "space" << true;
    QTest::newRow("space on another cell") << 2 << "space" << false;
    QTest::newRow("return on another cell, as a double-click") << 2 << "return" << true;
}

// The cost-sharing's file opens by Space on its 查看 cell as by a click there, and by Return on
// its row as by a double-click.
void tst_ClaimAttachments::costSharingFileOpensOnKeys()
{
    QFETCH(int, col);
    QFETCH(QString, gesture);
    QFETCH(bool, opens);
    m_db->exec(claimSql(7, QStringLiteral("分摊"), {"审计费"})
               + "INSERT INTO [分摊单表附件] ([报销单ID], [附件类型], [附件文件名], [附件]) VALUES "
                 "(7, '依据', '依据.pdf', X'25504446');");
    // A QVERIFY that fails inside the lambda leaves only the lambda. clickDetail still rejects the
    // window afterwards, so the test does not hang on it.
    QVERIFY(clickDetail(7, 1, 8, [&](frm报销单附件 *w) {
        FlexGrid *files = control<FlexGrid>(w, "MSFlexGrid4");
        files->setRow(1);
        files->setCol(col);
        if (gesture == QStringLiteral("click"))
            emit files->clicked();
        else
            QVERIFY(pressKeys(files, gesture));
    }));
    QCOMPARE(m_responder->opened.size(), opens ? 1 : 0);
}

void tst_ClaimAttachments::costSharingFailureOpensNothing()
{
    // With the file table gone the cost-sharing cannot be read in full, so a single message takes
    // the place of the window instead of a window with part of the data.
    m_db->exec(claimSql(7, QStringLiteral("分摊"), {"审计费"}) + "DROP TABLE [分摊单表附件];");
    QVERIFY(!clickDetail(7, 1, 8, [](frm报销单附件 *) {}));
    QCOMPARE(m_responder->messages.size(), 1);
}

void tst_ClaimAttachments::picturePanelPages()
{
    // The JPEG bytes are bound as a parameter. Picture 2 has a row but NULL content, which is the
    // case of nothing to show.
    DBConnection().execute(QStringLiteral("INSERT INTO [报销附件图片] ([ID], [附件ID], [J图片], [后缀]) VALUES (1, 1, ?, 'Jpg'), (2, 1, NULL, 'Jpg')"),
                           {greenJpeg()});
    frm报销支付确认 window;
    AttachmentPicturePanel *panel = control<AttachmentPicturePanel>(&window, "Picture14");
    panel->setPictureIds({1, 2});
    panel->nextPicture();
    QCOMPARE(panel->position(), 1);
    QVERIFY(panel->hasPicture());
    panel->nextPicture(); // no picture there: the area empties and the position stays
    QCOMPARE(panel->position(), 1);
    QVERIFY(!panel->hasPicture());
    // The window is not shown in this test, so isVisible() would be false for all its children;
    // isHidden() tells the label's own state.
    QVERIFY(!control<QLabel>(panel, "Label17")->isHidden());
    panel->openPicture();
    QVERIFY(m_responder->opened.isEmpty());
    // Going back from the emptied area brings picture 1 into view again, so this time opening it
    // hands over a file.
    panel->previousPicture();
    panel->openPicture();
    QCOMPARE(m_responder->opened.size(), 1);
    QVERIFY(m_responder->messages.isEmpty());
    // Without a program for the picture the user is told, not left waiting.
    m_responder->openSucceeds = false;
    panel->openPicture();
    // The suffix stored as Jpg appears in lower case in the name the user reads.
    QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("没有可以打开此附件的程序：报销附件图片.jpg")});
}

void tst_ClaimAttachments::pictureOpensOnKeys_data()
{
    QTest::addColumn<QString>("gesture"); // "double-click", or the keys pressed on the picture
    QTest::newRow("double-click") << "double-click";
    QTest::newRow("return") << "return";
    QTest::newRow("space") << "space";
    QTest::newRow("down opens nothing") << "down";
}

// Tab reaches the picture, and Return or Space there opens it as a double-click does.
void tst_ClaimAttachments::pictureOpensOnKeys()
{
    QFETCH(QString, gesture);
    DBConnection().execute(QStringLiteral("INSERT INTO [报销附件图片] ([ID], [附件ID], [J图片], [后缀]) VALUES (1, 1, ?, 'Jpg')"),
                           {greenJpeg()});
    frm报销支付确认 window;
    AttachmentPicturePanel *panel = control<AttachmentPicturePanel>(&window, "Picture14");
    panel->setPictureIds({1});
    panel->nextPicture();
    // The mouse and key events go to the picture itself, so the window has to be on the screen
    // first, hence the wait until it is exposed.
    window.show();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLabel *picture = control<QLabel>(panel, "Image6");
    QVERIFY(picture->focusPolicy() & Qt::TabFocus);
    if (gesture == QStringLiteral("double-click"))
        QTest::mouseDClick(picture, Qt::LeftButton);
    else
        QVERIFY(pressKeys(picture, gesture));
    QCOMPARE(m_responder->opened.size(), gesture == QStringLiteral("down") ? 0 : 1);
}

void tst_ClaimAttachments::storedPicturesPassTheLimits_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("refusal"); // empty: shown
    const QByteArray progressive = encoded(gradientPicture(), "jpeg", true);
    QTest::newRow("a picture") << progressive << QString();
    // Rows only another program stores, which would hold the window for seconds as Qt decoded them.
    QTest::newRow("2 000 scans") << withScans(progressive, 2000) << QStringLiteral("这个图片文件不完整或已损坏，不能显示。");
    // The refusal counts the picture's own segments together with the 80000 added, so the number
    // expected is computed from the layout rather than written out.
    QTest::newRow("80 000 comments")
        << withEmptySegments(progressive, 80000, '\xFE')
        << QStringLiteral("这个图片文件除图像数据外还有 %1 个附加段（注释、拍摄信息等），超过了 500 个的上限，不能显示。")
               .arg(PictureLayout::of(progressive).segments + 80000);
    QTest::newRow("not a picture") << QByteArray("%PDF-1.4") << QStringLiteral("无法读取这个图片文件。");
    // Texts that would take the reader seconds and gigabytes, or end the program: counted, never inflated.
    const QByteArray png = encoded(gradientPicture(), "png");
    QTest::newRow("a PNG") << png << QString();
    // Inflated, 200 texts of 7.9 MB would come to about 1.58 GB. The refusal names only their
    // number, 200 against a limit of 32, which can be told without inflating one.
    QTest::newRow("a PNG of 200 compressed texts of 7.9 MB each")
        << withPngChunks(png, compressedTextChunk("zTXt", 7'900'000).repeated(200))
        << QStringLiteral("这个图片文件带有 200 段压缩的文字信息（说明、拍摄信息等），超过了 32 段的上限，不能显示。");
    // Both kinds of compressed text fall under the limit of 32: 50 iTXt chunks are refused just as
    // 200 zTXt chunks are.
    QTest::newRow("a PNG of 50 compressed international texts of 7.9 MB each")
        << withPngChunks(png, compressedTextChunk("iTXt", 7'900'000).repeated(50))
        << QStringLiteral("这个图片文件带有 50 段压缩的文字信息（说明、拍摄信息等），超过了 32 段的上限，不能显示。");
    QTest::newRow("a PNG whose chunk list is cut short")
        << png.left(png.size() / 2) << QStringLiteral("这个图片文件不完整或已损坏，不能显示。");
}

// A stored picture is read within the limits of one added, before anything decodes it; the panel
// tells why one is not shown in its place, and pages past it.
void tst_ClaimAttachments::storedPicturesPassTheLimits()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    // The suffix is Jpg for every row, whatever the content, so the plain PNG must be shown
    // although its suffix says otherwise.
    DBConnection().execute(QStringLiteral("INSERT INTO [报销附件图片] ([ID], [附件ID], [J图片], [后缀]) VALUES (1, 1, ?, 'Jpg')"),
                           {content});
    AttachmentPictureDocument document;
    // A refusal is not a failed read: read() is done for every row, and the reading then holds
    // either a picture or the reason for refusing it, not both.
    QVERIFY(document.read(1).isDone());
    QCOMPARE(document.reading().refusal, refusal);
    QCOMPARE(document.reading().picture.isNull(), !refusal.isEmpty());
    frm报销支付确认 window;
    AttachmentPicturePanel *panel = control<AttachmentPicturePanel>(&window, "Picture14");
    panel->setPictureIds({1});
    panel->nextPicture();
    // A refused picture still takes its position, whereas a NULL one leaves the panel at the
    // position before it. The reason stands in the picture's own label, and Label17, which a NULL
    // picture brings up, stays hidden.
    QCOMPARE(panel->position(), 1);
    QCOMPARE(panel->hasPicture(), refusal.isEmpty());
    QCOMPARE(control<QLabel>(panel, "Image6")->text(), refusal);
    QVERIFY(control<QLabel>(panel, "Label17")->isHidden());
    QVERIFY(m_responder->messages.isEmpty());
}

QTEST_MAIN(tst_ClaimAttachments)
#include "tst_claimattachments.moc"
