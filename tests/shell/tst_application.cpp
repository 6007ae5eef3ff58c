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
    void answersAloneWithoutAWindow_data();
    void answersAloneWithoutAWindow();
    void versionNamesTheCommit();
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

namespace {

// The program's standard output when run with `arguments` and no display at all, so that it
// cannot open a window; empty when it did not end at once with status 0.
QByteArray saidAlone(const QStringList &arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(FINORA_PROGRAM), arguments);
    if (!program.waitForFinished() || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {};
    return program.readAllStandardOutput();
}

// git's answer in the source folder, without its line end; empty when git cannot answer.
QString askGit(const QStringList &arguments)
{
    QProcess git;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC0"));
    git.setProcessEnvironment(environment);
    git.start(QStringLiteral("git"), QStringList{QStringLiteral("-C"), QStringLiteral(FINORA_SOURCE_DIR)} + arguments);
    if (!git.waitForFinished() || git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        return {};
    return QString::fromUtf8(git.readAllStandardOutput()).trimmed();
}

const QString kRelease =
    QStringLiteral("%1.%2.%3").arg(FINORA_VERSION_MAJOR).arg(FINORA_VERSION_MINOR).arg(FINORA_VERSION_PATCH);

} // namespace

void tst_Application::answersAloneWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said"); // a pattern of the whole output
    const QString version =
        QStringLiteral("finora %1(\\+git\\d{14}\\.\\d+\\.[0-9a-f]{7})?\n").arg(QRegularExpression::escape(kRelease));
    const QString usage = QStringLiteral("Usage: \\S*finora \\[options\\] \\[login\\]\n(.*\n)*");
    QTest::newRow("--version") << QStringList{"--version"} << version;
    QTest::newRow("-v") << QStringList{"-v"} << version;
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    QTest::newRow("--help-all") << QStringList{"--help-all"} << usage;
}

void tst_Application::answersAloneWithoutAWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    const QString output = QString::fromLocal8Bit(saidAlone(arguments));
    QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(said)).match(output).hasMatch(), qPrintable(output));
}

// Each build says the commit it was built from: a build after the release names the commit's
// time, its count and its hash; the release's own build is the commit of its tag.
void tst_Application::versionNamesTheCommit()
{
    const QString said = QString::fromLocal8Bit(saidAlone({QStringLiteral("--version")}));
    const QRegularExpressionMatch version =
        QRegularExpression(QStringLiteral("^finora (.+?)(\\+git(\\d{14})\\.(\\d+)\\.([0-9a-f]{7}))?\n$")).match(said);
    QVERIFY2(version.hasMatch(), qPrintable(said));
    QCOMPARE(version.captured(1), kRelease);
    if (askGit({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).isEmpty()) {
        QCOMPARE(version.captured(2), QString()); // a source without git
        return;
    }
    if (version.captured(2).isEmpty()) {
        QVERIFY(!askGit({QStringLiteral("rev-parse"), QStringLiteral("v") + kRelease}).isEmpty());
        return;
    }
    const QString commitTime = askGit({QStringLiteral("log"), QStringLiteral("-1"),
                                       QStringLiteral("--date=format-local:%Y%m%d%H%M%S"), QStringLiteral("--format=%cd"),
                                       version.captured(5)});
    QCOMPARE(version.captured(3), commitTime);
    QCOMPARE(version.captured(4), askGit({QStringLiteral("rev-list"), QStringLiteral("--count"), version.captured(5)}));
}

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
