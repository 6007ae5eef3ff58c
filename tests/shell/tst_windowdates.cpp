#include "ui/DateBox.h"
#include "session/core/LoginRecord.h"
#include "support/CatalogWindows.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QPointer>
#include <QTest>

#include <memory>

// Every date box of every window is the one date box: a day the calendar lacks, typed into any
// of them, is refused with the one message and the box keeps its date.
class tst_WindowDates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void impossibleDatesRefused_data();
    void impossibleDatesRefused();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
};

namespace {

// Types the text as a user does and leaves the box.
void typeAndLeave(QDateTimeEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    QCoreApplication::processEvents();
}

} // namespace

void tst_WindowDates::initTestCase()
{
    m_db = std::make_unique<TestDatabase>(true);
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    LoginRecord = LoginRecordFields::fromFields({"1001", "张敏", "0101", "财务部", "P001", "出纳"});
}

void tst_WindowDates::cleanupTestCase()
{
    m_responder.reset();
    m_db.reset();
}

void tst_WindowDates::impossibleDatesRefused_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : catalogWindowNames())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_WindowDates::impossibleDatesRefused()
{
    QFETCH(QString, window);
    QPointer<QWidget> opened = openCatalogWindow(window);
    QVERIFY2(opened, qPrintable(m_responder->texts().join(u'|')));
    const std::unique_ptr<QWidget> owner(opened.data());
    opened->show();
    QCoreApplication::processEvents(); // what the window says as it opens is not the boxes' concern
    for (QDateTimeEdit *box : opened->findChildren<QDateTimeEdit *>()) {
        const QString where = window + u'.' + box->objectName();
        QVERIFY2(dynamic_cast<DateBox *>(box), qPrintable(where + QStringLiteral(" is not the date box")));
        if (!box->isEnabled())
            continue; // nothing can be typed into it
        for (const QString &typed : {QStringLiteral("2026-02-30"), QStringLiteral("2026-11-31"), QStringLiteral("2025-02-29")}) {
            const QDate held = box->date();
            m_responder->clear();
            typeAndLeave(box, typed);
            QVERIFY2(box->date() == held, qPrintable(where + u' ' + typed + QStringLiteral(" became ") + box->date().toString(Qt::ISODate)));
            QCOMPARE(m_responder->texts(), QStringList{QStringLiteral("“%1”不是有效的日期，请重新输入。").arg(typed)});
        }
    }
}

QTEST_MAIN(tst_WindowDates)
#include "tst_windowdates.moc"
