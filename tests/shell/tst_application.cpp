#include "shell/ApplicationSetup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

class tst_Application : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void standardTextsAreChinese_data();
    void standardTextsAreChinese();
    void windowsCarryTheProgramIcon();
};

void tst_Application::initTestCase()
{
    setUpApplication();
}

void tst_Application::standardTextsAreChinese_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK") << int(QDialogButtonBox::Ok) << QStringLiteral("确定");
    QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << QStringLiteral("是");
    QTest::newRow("No") << int(QDialogButtonBox::No) << QStringLiteral("否");
    QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << QStringLiteral("取消");
}

void tst_Application::standardTextsAreChinese()
{
    QFETCH(int, button);
    QFETCH(QString, text);
    QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
    QVERIFY(box.button(QDialogButtonBox::StandardButton(button))->text().startsWith(text));
}

void tst_Application::windowsCarryTheProgramIcon()
{
    QVERIFY(!QApplication::windowIcon().isNull());
    QWidget window;
    QCOMPARE(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QVERIFY(!QApplication::windowIcon().availableSizes().isEmpty());
}

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
