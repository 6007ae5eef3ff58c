#include "IssueFixture.h"
#include "billissue/Frm票据领用记录.h"
#include "billissue/frm票据领用.h"
#include "platform/FlexGrid.h"
#include "platform/Printer.h"
#include "platform/Settings.h"
#include "session/DbConnection.h"
#include "session/LoginRecord.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// The issue window driven as a bill manager does: a type, marks, ">", department and
// recipient, the slip, the confirmation and the records window.
class tst_IssueWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void issueTwoBooks();
    void totalsAreNotTyped();

private:
    void chooseType(const QString &name);
    void pressRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    std::unique_ptr<frm票据领用> m_window;
    QString m_pdf;
};

void tst_IssueWindow::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->exec(issueFixtureSql());
    QVERIFY(m_db->connect());
    Settings::useFolder(m_db->folder());
    m_pdf = m_db->folder() + QStringLiteral("/slip.pdf");
    Printer::setPdfOutput(m_pdf);
    m_responder = std::make_unique<TestResponder>();
    LoginRecord.LoginPostCode = QStringLiteral("P1");
    m_window = std::make_unique<frm票据领用>();
    m_window->show();
}

void tst_IssueWindow::cleanup()
{
    m_window.reset();
    delete Frm票据领用记录::open(0);
    Printer::setPdfOutput({});
    m_responder.reset();
    LoginRecord.clear();
    CloseDBConnection();
    m_db.reset();
}

void tst_IssueWindow::chooseType(const QString &name)
{
    m_window->Combo1->setCurrentIndex(m_window->Combo1->findText(name));
    emit m_window->Combo1->activated(m_window->Combo1->currentIndex());
}

void tst_IssueWindow::pressRow(int row, Qt::KeyboardModifiers modifiers)
{
    FlexGrid *grid = m_window->MSFlexGrid1;
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 2));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

void tst_IssueWindow::issueTwoBooks()
{
    // One group: chosen at opening.
    QCOMPARE(m_window->Combo4->currentText(), QStringLiteral("甲组"));
    QCOMPARE(m_window->Combo1->itemText(m_window->Combo1->count() - 1), QStringLiteral("全部"));
    chooseType(QStringLiteral("全部"));
    QCOMPARE(m_window->MSFlexGrid1->rows(), 4);
    QCOMPARE(m_window->Command5->text(), QStringLiteral("取消新增"));
    pressRow(3, Qt::ShiftModifier); // no anchor: rows 1 to 3
    pressRow(2);                    // unmarked again
    m_window->Command6->click();
    QCOMPARE(m_window->MSFlexGrid2->rows(), 3);
    QCOMPARE(m_window->MSFlexGrid1->textMatrix(1, 3), QStringLiteral("B-10"));
    QCOMPARE(m_window->Text1->text(), QStringLiteral("2"));
    QCOMPARE(m_window->Text2->text(), QStringLiteral("20.00"));

    m_window->Command8->click();
    m_window->TreeView1->setCurrentItem(m_window->TreeView1->topLevelItem(0));
    emit m_window->TreeView1->itemClicked(m_window->TreeView1->topLevelItem(0), 0);
    QCOMPARE(m_window->Text5->text(), QStringLiteral("02 一部"));
    m_window->Combo3->setCurrentIndex(0);

    m_window->Command1->click();
    const QString slip = pdfPages(m_pdf).value(0);
    QVERIFY2(slip.contains(QStringLiteral("<保存时自动生成>")) && slip.contains(QStringLiteral("A-1")), qPrintable(slip));

    m_responder->answers << Dialogs::Answer::Yes;
    m_window->Command2->click();
    QCOMPARE(m_responder->texts(),
             (QStringList{"您已选择【领用票据时不核销】，是否确定进行此操作？ ", "票据领用处理完成！"}));
    QCOMPARE(m_window->Text3->text(), QStringLiteral("PL-00000001"));
    QCOMPARE(m_window->MSFlexGrid2->rows(), 1);
    QCOMPARE(m_window->Command5->text(), QStringLiteral("新增领用"));
    QCOMPARE(DBConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM [票据领用清单]")).toInt(), 2);

    m_window->Command3->click();
    Frm票据领用记录 *records = Frm票据领用记录::open(1);
    QVERIFY(records->Check1->isChecked());
    QCOMPARE(records->ManagerID(), 1);
}

void tst_IssueWindow::totalsAreNotTyped()
{
    QVERIFY(m_window->Text1->isReadOnly());
    QVERIFY(m_window->Text2->isReadOnly());
}

QTEST_MAIN(tst_IssueWindow)
#include "tst_issuewindow.moc"
