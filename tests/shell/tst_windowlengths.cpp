#include "ui/TextLimit.h"
#include "session/core/LoginRecord.h"
#include "support/CatalogWindows.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <utility>

// Every box of every window that takes a text holds it to the length of the column it is written
// to, unless it writes no column at all.
class tst_WindowLengths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyTextBoxHasItsColumnsLength_data();
    void everyTextBoxHasItsColumnsLength();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

namespace {

// Boxes whose text goes into no column, as window.box (a whole window as its name), by reason.
const QList<std::pair<QString, QStringList>> kWritesNoColumn = {
    {QStringLiteral("shows a contract and writes nothing"), {QStringLiteral("frm合同信息浏览")}},
    {QStringLiteral("a search or a filter"),
     {QStringLiteral("frm报销支付确认单.Text1"), QStringLiteral("frm报销支付确认单.Combo1"),
      QStringLiteral("frm收入凭证审核.Text6"), QStringLiteral("frm票据使用查询.Text1"),
      QStringLiteral("frm票据使用查询.Text2"), QStringLiteral("frm票据入库.Text6"), QStringLiteral("frm票据入库.Text7"),
      QStringLiteral("frm票据入库.Text8"), QStringLiteral("frm票据领用.Text4"), QStringLiteral("frm管理处现有票据查询.Combo1")}},
    {QStringLiteral("a number the program parses"),
     {QStringLiteral("frm批量生成票据.Text1(1)"), QStringLiteral("frm批量生成票据.Text2"),
      QStringLiteral("frm批量生成票据.Text5"), QStringLiteral("frm票据入库.Text2")}},
    {QStringLiteral("a date"), {QStringLiteral("frm奖金Finora.Text3(0)"), QStringLiteral("frm奖金Finora.Text3(1)")}},
    {QStringLiteral("a choice from its list, written as the item's code"), {QStringLiteral("frm票据簿共用设置.Combo1")}},
    {QStringLiteral("the server's address, kept in the settings"),
     {QStringLiteral("frm财务凭证上传.Text1(0)"), QStringLiteral("frm财务凭证上传New.Text1(0)")}},
    {QStringLiteral("the grid's editor, limited to each column as it moves onto a cell"),
     {QStringLiteral("frm奖金Finora.Text2")}},
};

bool writesNoColumn(const QString &window, const QString &box)
{
    for (const auto &[reason, boxes] : kWritesNoColumn) {
        if (boxes.contains(window) || boxes.contains(window + u'.' + box))
            return true;
    }
    return false;
}

// The boxes a user can type into; a combo box's line and a spin box's are counted with their box.
QList<QWidget *> textBoxes(const QWidget *window)
{
    QList<QWidget *> boxes;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            if (!line->isReadOnly() && !qobject_cast<QComboBox *>(w->parent())
                && !qobject_cast<QAbstractSpinBox *>(w->parent()))
                boxes << w;
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (combo->isEditable())
                boxes << w;
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            if (!text->isReadOnly())
                boxes << w;
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(w)) {
            if (!text->isReadOnly())
                boxes << w;
        }
    }
    return boxes;
}

} // namespace

void tst_WindowLengths::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_WindowLengths::cleanupTestCase()
{
    m_responder.reset();
    m_db.reset();
}

void tst_WindowLengths::everyTextBoxHasItsColumnsLength_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : catalogWindowNames())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_WindowLengths::everyTextBoxHasItsColumnsLength()
{
    QFETCH(QString, window);
    QPointer<QWidget> opened = openCatalogWindow(window);
    QVERIFY2(opened, qPrintable(m_responder->texts().join(u'|')));
    const std::unique_ptr<QWidget> owner(opened.data());
    QStringList unlimited;
    for (QWidget *box : textBoxes(opened)) {
        if (!isTextLimited(box) && !writesNoColumn(window, box->objectName()))
            unlimited << window + u'.' + box->objectName() + u' ' + box->metaObject()->className();
    }
    QVERIFY2(unlimited.isEmpty(), qPrintable(unlimited.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_WindowLengths)
#include "tst_windowlengths.moc"
