#include "shell/ApplicationSetup.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

class tst_Application : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void standardTextsAreChinese_data();
    void standardTextsAreChinese();
    void windowsCarryTheProgramIcon();
    void datesSpeakChinese();
    void versionIsSaidWithoutAWindow();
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

void tst_Application::datesSpeakChinese()
{
    QCOMPARE(QLocale().language(), QLocale::Chinese);
    QCOMPARE(QLocale().territory(), QLocale::China);
    const QDate day(2026, 12, 15);
    QDateEdit picker(day);
    QCalendarWidget calendar;
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (const QString &text : {picker.text(), calendar.locale().monthName(12), QLocale().toString(day, QLocale::LongFormat),
                                QLocale().dayName(day.dayOfWeek())})
        QVERIFY2(!text.contains(latin), qPrintable(text));
}

void tst_Application::versionIsSaidWithoutAWindow()
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display at all: the program must not need one to say its version.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(FINORA_PROGRAM), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QStringLiteral("finora %1.%2.%3\n")
                                                  .arg(FINORA_VERSION_MAJOR)
                                                  .arg(FINORA_VERSION_MINOR)
                                                  .arg(FINORA_VERSION_PATCH)
                                                  .toUtf8());
}

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
