#include "billwriteoff/frm票据税务注销记录.h"
#include "session/core/DbConnection.h"
#include "support/Controls.h"
#include "support/TestDatabase.h"
#include "support/TestResponder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class tst_TaxCancellationRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedDateIsSaidOnce();
    void activationListsAgain();
    void reversedRangeIsSaid();

private:
    void reactivate();
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TestResponder> m_responder;
    QPointer<frm票据税务注销记录> m_window;
};

void tst_TaxCancellationRecords::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->connect());
    m_responder = std::make_unique<TestResponder>();
    m_window = frm票据税务注销记录::open();
}

void tst_TaxCancellationRecords::cleanup()
{
    delete m_window;
    m_responder.reset();
    m_db.reset();
}

// The user comes back to the window from another one.
void tst_TaxCancellationRecords::reactivate()
{
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(m_window);
    QTest::qWait(20);
}

// Closing the refusal's box gives the window the activation back: that must not refuse again.
void tst_TaxCancellationRecords::refusedDateIsSaidOnce()
{
    control<QLineEdit>(m_window, "Text1", 0)->setText(QStringLiteral("abc"));
    control<QPushButton>(m_window, "Command1")->click();
    QCOMPARE(m_responder->texts(), QStringList{"日期范围请输入日期"});
    reactivate();
    reactivate();
    QCOMPARE(m_responder->texts(), QStringList{"日期范围请输入日期"});
    QVERIFY(m_window->isVisible());
}

void tst_TaxCancellationRecords::activationListsAgain()
{
    control<QLineEdit>(m_window, "Text1", 0)->setText(QStringLiteral("abc"));
    control<QPushButton>(m_window, "Command1")->click();
    control<QLineEdit>(m_window, "Text1", 0)->setText(QStringLiteral("2026/1/1"));
    control<QLineEdit>(m_window, "Text1", 1)->setText(QStringLiteral("2026/12/31"));
    control<QPushButton>(m_window, "Command1")->click();
    QVERIFY(m_window->document().records().isEmpty());
    m_db->exec(QStringLiteral("INSERT INTO [票据税务注销记录] ([注销记录编号], [注销日期], [流水号]) "
                              "VALUES ('X1', '2026-03-01 00:00:00', 1);"));
    reactivate();
    QCOMPARE(m_window->document().records().size(), 1);
    QCOMPARE(m_responder->texts(), QStringList{"日期范围请输入日期"});
}

// A range that ends before it begins is told, and what was listed stays.
void tst_TaxCancellationRecords::reversedRangeIsSaid()
{
    m_db->exec(QStringLiteral("INSERT INTO [票据税务注销记录] ([注销记录编号], [注销日期], [流水号]) "
                              "VALUES ('X1', '2026-03-01 00:00:00', 1);"));
    control<QLineEdit>(m_window, "Text1", 0)->setText(QStringLiteral("2026/1/1"));
    control<QLineEdit>(m_window, "Text1", 1)->setText(QStringLiteral("2026/12/31"));
    control<QPushButton>(m_window, "Command1")->click();
    QCOMPARE(m_window->document().records().size(), 1);
    control<QLineEdit>(m_window, "Text1", 0)->setText(QStringLiteral("2026/12/31"));
    control<QLineEdit>(m_window, "Text1", 1)->setText(QStringLiteral("2026/1/1"));
    control<QPushButton>(m_window, "Command1")->click();
    QCOMPARE(m_responder->texts(), QStringList{"注销日期的起始日期不能晚于终止日期"});
    QCOMPARE(m_window->document().records().size(), 1);
}

QTEST_MAIN(tst_TaxCancellationRecords)
#include "tst_taxcancellationrecords.moc"
